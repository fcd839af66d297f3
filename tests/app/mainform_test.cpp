#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "apptest.h"

namespace {

using MainFormTest = AppTest;

void Retype(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

TEST_F(MainFormTest, StartsWithTheDefaultsAndGivesTheFirstResultsWhenShown) {
    struct Field {
        const char* name;
        QString text;
        bool enabled;
    };
    const Field fields[] = {
        {"Edit1", "10", true},
        {"Edit4", "0", false},
        {"ComboBox3", "среднепересеченный", true},
        {"Edit8", "50", false},
        {"ComboBox1", "100", true},
        {"ComboBox2", "10", true},
        {"ComboBox5", "50", true},
        {"ComboBox6", "50", true},
        {"ComboBox4", "IV", true},
        {"Edit5", "100", true},
        {"Edit7", "0", true},
        {"Edit6", "0", true},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        QWidget* w = GenForm->findChild<QWidget*>(f.name);
        ASSERT_NE(w, nullptr);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->text(), f.text);
        }
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(box->currentText(), f.text);
            EXPECT_TRUE(box->isEditable());
        }
        EXPECT_EQ(w->isEnabled(), f.enabled);
    }
    EXPECT_EQ(GenForm->windowTitle(), "Полемер");
    for (QWidget* window :
         std::initializer_list<QWidget*>{GenForm, BlDnsForm, AttFidForm, AboutBox})
        EXPECT_FALSE(window->windowIcon().pixmap(32).isNull())
            << window->objectName().toStdString();
    EXPECT_EQ(GenForm->mnuAbout->text(), "&О программе");
    EXPECT_EQ(GenForm->menuBar()->actions().value(1), GenForm->mnuAbout);
    EXPECT_EQ(GenForm->pos(), QPoint(233, 83));
    EXPECT_EQ(BlDnsForm->pos(), QPoint(593, 103));
    EXPECT_EQ(AttFidForm->pos(), QPoint(343, 263));

    EXPECT_EQ(Results(), "Label6");
    EXPECT_EQ(GenForm->FrequencyMHz, 0.0);
    Start();
    EXPECT_EQ(Results(), kDefaultResults);
    EXPECT_EQ(GenForm->FrequencyMHz, 535.25);
    EXPECT_FALSE(BlDnsForm->isVisible());
    EXPECT_FALSE(AttFidForm->isVisible());
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_EQ(GenForm->focusWidget(), GenForm->Edit1);
}

TEST_F(MainFormTest, TabOrderRunsDownTheLeftColumnThenTheRight) {
    const QStringList expected = {"Edit1",     "Button1",   "ComboBox3", "ComboBox1",
                                  "ComboBox2", "ComboBox5", "ComboBox6", "ComboBox4",
                                  "Edit5",     "Edit7",     "Edit6",     "Button2"};
    QStringList order;
    QWidget* w = GenForm->Edit1;
    do {
        // Disabled fields are skipped; a combo box's own line edit is part of it.
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith("qt_"))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != GenForm->Edit1);
    EXPECT_EQ(order, expected);
}

TEST_F(MainFormTest, RecalculatesAtEveryKeystroke) {
    Start();
    QLineEdit* edit = GenForm->Edit1;
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);  // R = 1 km
    const QString atOneKm = Results();
    EXPECT_NE(atOneKm, kDefaultResults);
    EXPECT_TRUE(atOneKm.startsWith("Результаты расчета:"));
    QTest::keyClick(edit, Qt::Key_Backspace);  // empty
    EXPECT_EQ(Results(), kInvalidInput);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_TRUE(Results().startsWith("Результаты расчета:"));
    EXPECT_NE(Results(), atOneKm);
    QTest::keyClick(edit, Qt::Key_0);  // 20 km
    EXPECT_TRUE(Results().startsWith("Результаты расчета:"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "10");
    EXPECT_EQ(Results(), kDefaultResults);

    // The lists only suggest: a typed height stays as typed, not completed to "20".
    GenForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(GenForm));
    GenForm->ComboBox1->setFocus();
    Retype(GenForm->ComboBox1->lineEdit(), "2");
    EXPECT_EQ(GenForm->ComboBox1->currentText(), "2");
    GenForm->ComboBox1->setEditText("100");

    // A typed band outside the list is band I's frequency, without a message.
    QLineEdit* band = GenForm->ComboBox4->lineEdit();
    Retype(band, "V");
    EXPECT_EQ(GenForm->FrequencyMHz, 731.25);
    EXPECT_TRUE(Results().startsWith("Результаты расчета:"));
    MarkResults();
    QTest::keyClicks(band, "I");
    EXPECT_EQ(GenForm->ComboBox4->currentText(), "VI");
    EXPECT_EQ(GenForm->FrequencyMHz, 54.5);
    EXPECT_TRUE(Results().startsWith("Результаты расчета:"));
}

TEST_F(MainFormTest, TerrainCategoryFillsAndLocksTheTerrainField) {
    Start();
    const QColor windowColour = QApplication::palette().color(QPalette::Window);
    const QColor editColour = QApplication::palette().color(QPalette::Base);
    ASSERT_NE(windowColour, editColour);
    struct Step {
        const char* category;
        const char* dh;
        bool open;
        bool recalculated;
    };
    // One sequence, each step starting where the last one left the window.
    const Step steps[] = {
        {"гористый", "275", false, true},
        {"точное значение", "50", true, true},
        {"холмистый", "50", false, false},           // no category: locked, value kept
        {"среднепересеченный", "50", false, false},  // the same value: nothing to redo
        {"равнинный", "15", false, true},
        {"Равнинный", "15", false, false},  // compared case by case
        {"сильнопересеченный", "110", false, true},
        {"точное значение", "50", true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.category);
        MarkResults();
        GenForm->ComboBox3->setEditText(s.category);
        EXPECT_EQ(GenForm->Edit8->text(), s.dh);
        EXPECT_EQ(GenForm->Edit8->isEnabled(), s.open);
        EXPECT_EQ(GenForm->Edit8->palette().color(QPalette::Base),
                  s.open ? editColour : windowColour);
        EXPECT_EQ(Results() != kSentinel, s.recalculated);
    }
    EXPECT_EQ(Results(), kDefaultResults);
    EXPECT_EQ(GenForm->focusWidget(), GenForm->Edit8);

    // The opened field recalculates while the user types into it; another
    // category locks it again and overwrites the typed value.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_8, Qt::Key_0}) {
        MarkResults();
        QTest::keyClick(GenForm->Edit8, key);
        EXPECT_NE(Results(), kSentinel);
    }
    EXPECT_EQ(GenForm->Edit8->text(), "80");
    GenForm->ComboBox3->setCurrentIndex(3);
    EXPECT_EQ(GenForm->Edit8->text(), "275");
    EXPECT_FALSE(GenForm->Edit8->isEnabled());
}

TEST_F(MainFormTest, BlankLastListEntriesAreInvalidInput) {
    Start();
    QComboBox* heights[] = {GenForm->ComboBox1, GenForm->ComboBox2};
    const QString lastItems[] = {" ", ""};
    for (int i = 0; i < 2; ++i) {
        QComboBox* box = heights[i];
        SCOPED_TRACE(box->objectName().toStdString());
        const QString before = box->currentText();
        ASSERT_EQ(box->itemText(box->count() - 1), lastItems[i]);
        box->setCurrentIndex(box->count() - 1);
        EXPECT_EQ(box->currentText(), lastItems[i]);
        EXPECT_EQ(Results(), kInvalidInput);
        box->setEditText(before);
        EXPECT_EQ(Results(), kDefaultResults);
    }
}

TEST_F(MainFormTest, FailureOfACalculationIsReportedAndLeavesTheResults) {
    Start();
    GenForm->ComboBox3->setEditText("точное значение");
    GenForm->Edit8->setText("-2");
    const QString before = Results();
    ASSERT_TRUE(reports.empty());

    // h1 = -1 passes the height check (dh/2 = h1) and reaches sqrt: the maths
    // report comes first, then the NaN fails a comparison.
    GenForm->ComboBox1->setEditText("-1");
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().text, "sqrt: DOMAIN error");
    EXPECT_EQ(reports.front().title, "polemer_app_tests");
    EXPECT_EQ(reports.front().icon, QMessageBox::Critical);
    EXPECT_EQ(reports.back().text, "Invalid floating point operation");
    EXPECT_EQ(reports.back().title, "Полемер");
    EXPECT_EQ(reports.back().icon, QMessageBox::Critical);
    EXPECT_EQ(Results(), before);

    // Closing a report activates the window again; that must not bring the
    // reports back, or they would never end.
    const size_t count = reports.size();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(GenForm, &activate);
    EXPECT_EQ(reports.size(), count);
    EXPECT_EQ(Results(), before);
}

TEST_F(MainFormTest, EveryInputCarriesTheNameOfItsLabel) {
    for (QWidget* window : std::initializer_list<QWidget*>{GenForm, AttFidForm}) {
        SCOPED_TRACE(window->objectName().toStdString());
        QStringList names;
        int inputs = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool input =
                qobject_cast<QComboBox*>(w) != nullptr ||
                (qobject_cast<QLineEdit*>(w) != nullptr && !qobject_cast<QComboBox*>(w->parent()));
            if (!input) continue;
            ++inputs;
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            EXPECT_FALSE(names.contains(w->accessibleName())) << w->accessibleName().toStdString();
            names << w->accessibleName();
        }
        EXPECT_GT(inputs, 0);
    }
}

TEST_F(MainFormTest, ExactValuePickedFromTheListTakesTheFocus) {
    Start();
    GenForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(GenForm));
    QComboBox* box = GenForm->ComboBox3;
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QRect item = list->visualRect(box->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    for (int i = 0; i < 100 && list->isVisible(); ++i) QTest::qWait(10);
    ASSERT_FALSE(list->isVisible());
    QTest::qWait(20);  // the list hands the focus back after it hid
    EXPECT_EQ(box->currentText(), "точное значение");
    EXPECT_TRUE(GenForm->Edit8->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), GenForm->Edit8);
}

}  // namespace
