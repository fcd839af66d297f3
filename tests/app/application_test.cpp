/*
 * Checks what the program sets up for all its windows: the decimal separator taken from the
 * locale, Qt's own translations, the modal message box, and the built-in texts written with the
 * separator. The separator and the installed translators are shared by the whole process, so a
 * test that changes them puts them back before it ends. The message box test runs the real box,
 * while the window tests go through AppTest, which records reports instead of showing them.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include "apptest.h"

namespace {

TEST(DecimalSeparator, IsTheFirstCharacterOfTheLocalesDecimalSymbol) {
    EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::Russian, QLocale::Russia)), ",");
    EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::German, QLocale::Germany)), ",");
    EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::English, QLocale::UnitedStates)), ".");
    EXPECT_EQ(DecimalSeparatorOf(QLocale::c()), ".");
    // The expected symbol is asked of Qt rather than written out, so the check does not depend on
    // the locale data at hand.
    EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::Arabic, QLocale::Egypt)),
              QLocale(QLocale::Arabic, QLocale::Egypt).decimalPoint().toStdString());
}

TEST(DecimalSeparator, IsReadAgainWhenTheLocaleChanges) {
    // A mark that none of the locales above uses, so the comparison below cannot pass on a value
    // left from before. sendEvent delivers the event before it returns.
    SetDecimalSeparator("#");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(DecimalSeparator(), DecimalSeparatorOf(QLocale::system()));
    SetDecimalSeparator(",");
}

// The file dialogs speak the user's language: Qt's own translations are
// loaded for it, and a language Qt has none for leaves them in English.
TEST(QtTranslations, AreLoadedForTheLanguageOfTheLocale) {
    const auto translated = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    // The starting point must be English, or the comparisons below would prove nothing.
    ASSERT_EQ(translated(), "Look in:");
    QTranslator* russian = LoadQtTranslations(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_NE(russian, nullptr);
    EXPECT_NE(translated(), "Look in:");
    EXPECT_TRUE(translated().contains(QRegularExpression("[а-яА-Я]")))
        << translated().toStdString();
    // The caller owns the translator: it is taken out of the application and freed, and the text
    // must then be English again.
    QCoreApplication::removeTranslator(russian);
    delete russian;
    EXPECT_EQ(translated(), "Look in:");
    EXPECT_EQ(LoadQtTranslations(QLocale(QLocale::Zulu, QLocale::SouthAfrica)), nullptr);
}

TEST(MessageBox, IsModalForTheProgramWithItsIconTitleTextAndOneOk) {
    bool seen = false;
    // Queued before the box opens, because ShowModalMessageBox blocks; the box's own event loop
    // runs it, and the click at its end lets the call return.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "polemer");
        EXPECT_EQ(box->text(), "sqrt: DOMAIN error");
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        box->buttons().front()->click();
    });
    ShowModalMessageBox(QMessageBox::Critical, "polemer", "sqrt: DOMAIN error");
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag shows that the box
    // was really found.
    EXPECT_TRUE(seen);
}

// The built-in texts "37,5" and "0,01" follow the separator in force when the
// windows are created, so that under any settings they can be read.
class BuiltInTextsTest : public AppTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // AppTest::SetUp asks for this before it creates the windows, so their texts are built with
    // the parameter.
    std::string Separator() const override { return GetParam(); }
};

TEST_P(BuiltInTextsTest, AreWrittenWithTheSeparatorInForce) {
    const QString sep = GetParam();
    EXPECT_EQ(GenForm->ComboBox1->itemText(1), "37" + sep + "5");
    EXPECT_EQ(AttFidForm->Edit3->text(), "0" + sep + "01");

    Start();
    // The heading shows that the built-in text was read as a number, not refused as invalid input.
    GenForm->ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(Results().startsWith(kResultsHeading));
    AttFidForm->Edit2->setText("50");
    AttFidForm->show();
    EXPECT_EQ(GenForm->Edit6->text(), "1" + sep + "2");
    AttFidForm->hide();
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Separators, BuiltInTextsTest, ::testing::Values(",", "."),
                         [](const auto& info) {
                             // Test names may not hold punctuation, so "," becomes Comma and "."
                             // becomes Point.
                             return std::string(*info.param == ',' ? "Comma" : "Point");
                         });

}  // namespace
