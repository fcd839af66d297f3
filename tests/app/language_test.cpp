// The windows in the user's language: English under an English one, Russian,
// letter for letter, under any other.
#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>

#include <map>

#include "apptest.h"
#include "chart.h"
#include "mapform.h"

namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// Every text that a window and the windows it owns show or give a screen
// reader: titles, captions, items, placeholders, tooltips, names and the
// descriptions of the results, menu commands; the chart's titles, series and
// notes. What the user types is left out.
QStringList WindowTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        texts << w->windowTitle() << w->accessibleName() << w->accessibleDescription()
              << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->placeholderText();
        if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    }
    for (QAction* action : window->findChildren<QAction*>()) texts << action->text();
    if (TChartForm* chart = LiveChartForm()) {
        texts << chart->Chart()->title();
        for (QAbstractAxis* axis : chart->Chart()->axes()) texts << axis->titleText();
        for (QAbstractSeries* series : chart->Chart()->series()) texts << series->name();
        for (QGraphicsItem* item : chart->Chart()->childItems())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts << text->text();
    }
    texts.removeAll(QString());
    return texts;
}

// The main window with its dialogs, the chart window and the map window open.
QStringList AllWindowTexts() {
    GenForm->mnuChart->trigger();
    GenForm->mnuMap->trigger();
    return WindowTexts(GenForm);
}

// The windows made after the translation for `locale` is installed; Russian
// again at the end, as the other tests expect.
class LanguageTest : public AppTest {
  protected:
    void Open(const QLocale& locale, const std::string& separator) {
        separator_ = separator;
        translator_ = LoadProgramTranslations(locale);
        AppTest::SetUp();
        Start();
    }
    void SetUp() override {}
    void TearDown() override {
        AppTest::TearDown();
        LoadProgramTranslations(kRussian);
    }
    std::string Separator() const override { return separator_; }

    QTranslator* translator_ = nullptr;

  private:
    std::string separator_ = ",";
};

// The letters that Alt takes to the controls of one window, with the texts
// that give them; a letter of two texts reaches only the first.
std::map<QChar, QStringList> Mnemonics(QWidget* window) {
    QStringList texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    }
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QAction* action : main->menuBar()->actions()) texts << action->text();
    std::map<QChar, QStringList> letters;
    for (const QString& text : texts) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) letters[text.at(at + 1).toLower()] << text;
    }
    return letters;
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

TEST_F(LanguageTest, UnderAnEnglishLocaleTheWindowsSpeakEnglish) {
    for (const QLocale& english : {QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        SCOPED_TRACE(english.name().toStdString());
        Open(english, ".");
        ASSERT_NE(translator_, nullptr);
        // The panel's numbers are the core's, with the locale's separator.
        EXPECT_EQ(Results(),
                  "Results of the calculation:\n\nRlos = 54 km\n\nERP = -10 dBkW\n\n"
                  "Ereal = 63.1 dBµV/m\n\nEfree = 76.9 dBµV/m");
        EXPECT_EQ(GenForm->Button2->text(), "calculate");
        EXPECT_EQ(GenForm->mnuMap->text(), "&Map");
        EXPECT_EQ(GenForm->ComboBox3->itemText(0), "flat");
        for (QDialog* dialog : std::initializer_list<QDialog*>{BlDnsForm, AttFidForm})
            EXPECT_EQ(dialog->findChild<QPushButton*>()->text(), "OK");
        EXPECT_EQ(AboutBox->windowTitle(), "About");
        EXPECT_EQ(QApplication::translate("TMapForm", "Зона обслуживания: нет карты"),
                  "Coverage area: no map");

        const QStringList texts = AllWindowTexts();
        EXPECT_TRUE(texts.contains("Field strength chart")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("Field strength map"));
        EXPECT_TRUE(texts.contains("distance, km"));  // an axis of the chart
        for (const QString& text : texts) {
            // The book of the formulas keeps its Russian title.
            if (text.contains(kCyrillic) &&
                !text.contains(QStringLiteral("Техника ОВЧ ЧМ вещания")))
                ADD_FAILURE() << "Russian under English: " << text.toStdString();
        }

        // Each window's Alt letters stay apart, as the Russian ones are.
        for (QWidget* window : {static_cast<QWidget*>(GenForm), LiveChartForm()->window(),
                                GenForm->findChild<TMapForm*>()->window()}) {
            for (const auto& [letter, owners] : Mnemonics(window))
                EXPECT_EQ(owners.size(), 1) << owners.join(", ").toStdString();
        }

        // The two messages that stand in the results' place, whole.
        GenForm->Edit1->setText(QStringLiteral("x"));
        EXPECT_EQ(Results(), "invalid\ninput data");
        GenForm->Edit1->setText(QStringLiteral("10"));
        GenForm->ComboBox1->setCurrentText(QStringLiteral("20"));
        EXPECT_EQ(Results(), "transmitting antenna\nheight too low");
        TearDown();
    }
}

// Russian is the windows' own language: under Russian, C and any language
// without a translation every text is the one the windows have untranslated.
TEST_F(LanguageTest, UnderAnyOtherLocaleEveryTextStaysRussian) {
    Open(QLocale::c(), ",");
    EXPECT_EQ(translator_, nullptr);
    EXPECT_EQ(Results(), kDefaultResults);
    const QStringList untranslated = AllWindowTexts();
    TearDown();
    EXPECT_TRUE(untranslated.contains(QStringLiteral("рассчитать")));

    for (const QLocale& locale : {kRussian, QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        Open(locale, ",");
        EXPECT_EQ(translator_ != nullptr, locale.language() == QLocale::Russian);
        EXPECT_EQ(Results(), kDefaultResults);
        EXPECT_EQ(AllWindowTexts(), untranslated);
        GenForm->Edit1->setText(QStringLiteral("x"));
        EXPECT_EQ(Results(), kInvalidInput);
        GenForm->Edit1->setText(QStringLiteral("10"));
        GenForm->ComboBox1->setCurrentText(QStringLiteral("20"));
        EXPECT_EQ(Results(), QString::fromUtf8("мала высота подвеса\nпередающей антенны"));
        TearDown();
    }
}

struct SystemLanguageCase {
    std::vector<std::pair<const char*, const char*>> environment;
    bool english;
};

TEST(SystemLanguageTest, TheEnvironmentsLanguagesChooseEnglishOrRussian) {
    const SystemLanguageCase cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, true},
        {{{"LANG", "en_GB.UTF-8"}}, true},
        {{{"LANG", "en"}}, true},
        {{{"LANGUAGE", "en_US:en"}, {"LANG", "ru_RU.UTF-8"}}, true},
        {{{"LANGUAGE", "de:en"}, {"LANG", "de_DE.UTF-8"}}, true},  // English the user's second
        {{{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, true},
        {{{"LANGUAGE", "en"}, {"LC_ALL", "C"}}, true},  // asked for, as Qt reads it
        {{{"LANG", "ru_RU.UTF-8"}}, false},
        {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, false},  // Russian before English
        {{{"LANGUAGE", "ru"}, {"LANG", "en_US.UTF-8"}}, false},
        {{{"LANG", "C"}}, false},
        {{{"LANG", "C.UTF-8"}}, false},
        {{{"LANG", "POSIX"}}, false},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false},
        {{{"LANG", "de_DE.UTF-8"}}, false},
        {{{"LANG", "uk_UA.UTF-8"}}, false},
        {{}, false},
    };
    for (const SystemLanguageCase& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys())
            if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_")) env.remove(name);
        std::string trace;
        for (const auto& [name, value] : c.environment) {
            env.insert(name, value);
            trace += std::string(name) + "=" + value + " ";
        }
        SCOPED_TRACE(trace);
        QProcess probe;
        probe.setProcessEnvironment(env);
        // The tests' program, started as the program starts, answers with
        // the panel's heading (see main.cpp).
        probe.start(QCoreApplication::applicationFilePath(), {"--results-heading"});
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitCode(), 0);
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_EQ(out, (c.english ? QStringLiteral("Results of the calculation:\n")
                                  : QStringLiteral("Результаты расчета:\n")));
    }
}

}  // namespace
