/*
 * Drives the main window as a user would, by typed keys, edited texts, list picks, menu and mouse,
 * and checks the results panel, the error reports and the clipboard. The AppTest fixture supplies
 * the windows, the recorded reports and Start(), which shows the window and so brings the first
 * results; a test that needs results calls it before anything else. To tell a new calculation from
 * an unchanged panel, a test marks the panel with a sentinel and looks whether it is gone. Steps
 * within a test build on the state the last one left, so their order matters. The copy tests
 * extend the fixture with an active window and a marked clipboard.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "apptest.h"
#include "feederloss.h"
#include "fieldstrength.h"

namespace {

using MainFormTest = AppTest;

// Types through key events, so that a list's completion gets its chance to interfere, as setText
// would not allow. Clearing first is a change of its own: the window sees an empty text before the
// first letter.
void Retype(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Checks the state before Start() and then after it, as the first calculation belongs to the
// showing of the window and not to its making.
TEST_F(MainFormTest, StartsWithTheDefaultsAndGivesTheFirstResultsWhenShown) {
    struct Field {
        const char* name;
        QString text;
        bool enabled;
    };
    // The window starts with the inputs that the core and polemer-cli take by default.
    const FieldStrengthInputs in;
    const auto text = [](const std::string& t) { return QString::fromStdString(t); };
    const Field fields[] = {
        {"Edit1", text(in.distance), true},
        {"Edit4", text(in.density), false},
        {"ComboBox3", "среднепересеченный", true},
        {"Edit8", text(in.terrain), false},
        {"ComboBox1", text(in.txHeight), true},
        {"ComboBox2", text(in.rxHeight), true},
        {"ComboBox5", text(in.locations), true},
        {"ComboBox6", text(in.time), true},
        {"ComboBox4", text(in.band), true},
        {"Edit5", text(in.power), true},
        {"Edit7", text(in.gain), true},
        {"Edit6", text(in.feederLoss), true},
    };
    // The names are object names, looked up at run time; a name that finds nothing stops the test
    // before the pointer is used. An edit box takes the first branch below, a combo box the
    // second.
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
    // The feeder dialog has defaults of its own in the core, apart from the feeder loss that the
    // main window starts with.
    const FeederLossInputs feeder;
    EXPECT_EQ(AttFidForm->Edit2->text(), text(feeder.length));
    EXPECT_EQ(AttFidForm->Edit3->text(), text(feeder.attenuation));
    EXPECT_EQ(AttFidForm->Edit4->text(), text(feeder.atFrequency));
    EXPECT_EQ(GenForm->windowTitle(), "Полемер");
    for (QWidget* window :
         std::initializer_list<QWidget*>{GenForm, BlDnsForm, AttFidForm, AboutBox})
        EXPECT_FALSE(window->windowIcon().pixmap(32).isNull())
            << window->objectName().toStdString();
    EXPECT_EQ(GenForm->mnuAbout->text(), "&О программе");
    // The third entry of the menu bar. value() gives null for a missing index, so a shorter menu
    // fails the comparison and does not crash.
    EXPECT_EQ(GenForm->menuBar()->actions().value(2), GenForm->mnuAbout);
    EXPECT_EQ(GenForm->pos(), QPoint(233, 83));
    EXPECT_EQ(BlDnsForm->pos(), QPoint(593, 103));
    EXPECT_EQ(AttFidForm->pos(), QPoint(343, 263));

    // The panel still holds its placeholder text and the frequency is zero, which shows that
    // nothing has been calculated yet. After Start() the default band IV gives 535.25 MHz.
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
    const QStringList expected = {"Edit1",     "Button1",   "ComboBox3", "ComboBox1", "ComboBox2",
                                  "ComboBox5", "ComboBox6", "ComboBox4", "Edit5",     "Edit7",
                                  "Edit6",     "Button2",   "Label6"};
    // The focus chain is a ring, so the walk ends when it comes back to Edit1. Edit4 and Edit8 are
    // disabled at the start and are therefore missing from the expected list.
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
    // Puts the cursor after the "10" with nothing selected, so that the first Backspace takes only
    // the zero and leaves "1".
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);  // R = 1 km
    const QString atOneKm = Results();
    EXPECT_NE(atOneKm, kDefaultResults);
    EXPECT_TRUE(atOneKm.startsWith(kResultsHeading));
    QTest::keyClick(edit, Qt::Key_Backspace);  // empty
    EXPECT_EQ(Results(), kInvalidInput);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_TRUE(Results().startsWith(kResultsHeading));
    EXPECT_NE(Results(), atOneKm);
    QTest::keyClick(edit, Qt::Key_0);  // 20 km
    EXPECT_TRUE(Results().startsWith(kResultsHeading));
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The two Backspaces take "20" down to nothing, and typing "10" must then give the very text
    // of the start: no result depends on what was typed in between.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "10");
    EXPECT_EQ(Results(), kDefaultResults);

    // The lists only suggest: a typed height stays as typed, not completed to "20".
    GenForm->activateWindow();
    // Completion belongs to a field that has the focus, and the focus needs an active window;
    // without this the check below could pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(GenForm));
    GenForm->ComboBox1->setFocus();
    Retype(GenForm->ComboBox1->lineEdit(), "2");
    EXPECT_EQ(GenForm->ComboBox1->currentText(), "2");
    // Back to the default height, so that the band checks below start from valid input.
    GenForm->ComboBox1->setEditText("100");

    // A typed band outside the list is band I's frequency, without a message.
    QLineEdit* band = GenForm->ComboBox4->lineEdit();
    Retype(band, "V");
    EXPECT_EQ(GenForm->FrequencyMHz, 731.25);
    EXPECT_TRUE(Results().startsWith(kResultsHeading));
    // The results before this key begin with the same heading; only with the panel marked does the
    // heading below prove a new calculation.
    MarkResults();
    // Appended to the "V" already there, which makes "VI", a band outside the list: the frequency
    // drops from 731.25 to 54.5.
    QTest::keyClicks(band, "I");
    EXPECT_EQ(GenForm->ComboBox4->currentText(), "VI");
    EXPECT_EQ(GenForm->FrequencyMHz, 54.5);
    EXPECT_TRUE(Results().startsWith(kResultsHeading));
}

TEST_F(MainFormTest, TerrainCategoryFillsAndLocksTheTerrainField) {
    Start();
    const QColor windowColour = QApplication::palette().color(QPalette::Window);
    const QColor editColour = QApplication::palette().color(QPalette::Base);
    // With equal colours the check of the field's background in each step would prove nothing.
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
    // Recalculation follows the value of Edit8, not the category's text: 50 to 275 counts, while
    // 50 kept under another category leaves the mark in the panel. The exact value sets 50 each
    // time it is chosen here, also after 275 and 110, and does not keep the number before it.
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
    // The last step left 50 in the field, the starting value, so the results are the defaults
    // again although the category is another. Opening the field also moved the focus into it.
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
    // Item 3 is picked by index this time, not typed, and must fill in 275 over the typed 80.
    GenForm->ComboBox3->setCurrentIndex(3);
    EXPECT_EQ(GenForm->Edit8->text(), "275");
    EXPECT_FALSE(GenForm->Edit8->isEnabled());
}

// The last entry of the first height list is a single space and that of the second is empty. Both
// must count as bad input, and neither may be read as zero or leave the old results standing.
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
        // Restoring the text brings the default results back, so the second list is tried from the
        // same state as the first.
        box->setEditText(before);
        EXPECT_EQ(Results(), kDefaultResults);
    }
}

TEST_F(MainFormTest, FailureOfACalculationIsReportedAndLeavesTheResults) {
    Start();
    GenForm->ComboBox3->setEditText("точное значение");
    GenForm->Edit8->setText("-2");
    // Taken after the roughness is already -2, which alone raises no report; the failure below
    // must leave exactly this text.
    const QString before = Results();
    ASSERT_TRUE(reports.empty());

    // h1 = -1 passes the height check (dh/2 = h1) and reaches sqrt: the maths
    // report comes first, then the NaN fails a comparison.
    GenForm->ComboBox1->setEditText("-1");
    // Only the first and the last report are pinned down, so there may be others between them. The
    // maths report carries the program's name as its title, the final one the window's title.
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
    // Sent straight to the window, so its handler has finished before the count is compared.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(GenForm, &activate);
    EXPECT_EQ(reports.size(), count);
    EXPECT_EQ(Results(), before);
}

TEST_F(MainFormTest, PowerReportComesBeforeTheMessageOfALaterText) {
    Start();
    // The percentage is spoiled first, so that both faults are present when the power changes.
    // 9.3e18 is beyond the signed 64-bit range too, which ends near 9.22e18.
    GenForm->ComboBox5->setEditText("9,3e18");
    ASSERT_EQ(Results(), kInvalidInput);
    ASSERT_TRUE(reports.empty());
    // Pk = 10*lg(0.001*P) is taken right after P is read: its report, then
    // the message of the percentage that no 32-bit number holds.
    GenForm->Edit5->setText("1e-310");
    // 1e-310 is a readable number but lies under the smallest normal double, about 2.2e-308.
    // Exactly one report is expected: the calculation goes on after it and ends with the message.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().text, "log10: SING error");
    EXPECT_EQ(Results(), kInvalidInput);
}

// A screen reader tells the fields apart by these names alone, so within one window they must be
// present and distinct; the same name may occur in both windows.
TEST_F(MainFormTest, EveryInputCarriesTheNameOfItsLabel) {
    for (QWidget* window : std::initializer_list<QWidget*>{GenForm, AttFidForm}) {
        SCOPED_TRACE(window->objectName().toStdString());
        QStringList names;
        int inputs = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // An editable combo box holds a line edit as its child. That one is left out, or the
            // box would be counted twice.
            const bool input =
                qobject_cast<QComboBox*>(w) != nullptr ||
                (qobject_cast<QLineEdit*>(w) != nullptr && !qobject_cast<QComboBox*>(w->parent()));
            if (!input) continue;
            ++inputs;
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            EXPECT_FALSE(names.contains(w->accessibleName())) << w->accessibleName().toStdString();
            names << w->accessibleName();
        }
        // Without any inputs found the loop would pass without checking a thing.
        EXPECT_GT(inputs, 0);
    }
}

// Closing a list normally returns the focus to its combo box, so the move to Edit8 has to outlast
// that. Setting the text from code, as other tests do, would not show it.
TEST_F(MainFormTest, ExactValuePickedFromTheListTakesTheFocus) {
    Start();
    GenForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(GenForm));
    QComboBox* box = GenForm->ComboBox3;
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // Row 4 is the exact value. The rectangle is in the viewport's coordinates, which is why the
    // click goes to the viewport and not to the list.
    const QRect item = list->visualRect(box->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // Waits up to about a second, 100 times 10 ms, and goes on as soon as the list has closed.
    for (int i = 0; i < 100 && list->isVisible(); ++i) QTest::qWait(10);
    ASSERT_FALSE(list->isVisible());
    QTest::qWait(20);  // the list hands the focus back after it hid
    EXPECT_EQ(box->currentText(), "точное значение");
    EXPECT_TRUE(GenForm->Edit8->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), GenForm->Edit8);
}

// The panel's text as painted: how many pixels are lime, and how many are
// grey, bright enough to be read on the black.
struct PanelInk {
    int lime = 0;
    int grey = 0;
};

// Counts by colour ranges, since smoothed letters have many shades. Pure lime (0, 255, 0) counts
// as lime; a grey of (128, 128, 128) counts as grey, its channels being within 16 of each other;
// black and a dim green edge such as (0, 120, 0) count as neither.
PanelInk InkOfPanel() {
    const QImage image = GenForm->Label6->grab().toImage();
    PanelInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 160 && c.red() < 80 && c.blue() < 80) ++ink.lime;
            if (c.red() > 60 && qAbs(c.red() - c.green()) < 16 && qAbs(c.green() - c.blue()) < 16)
                ++ink.grey;
        }
    }
    return ink;
}

// The dimming shows in three places that must agree: the ResultsCurrent() flag, the painted colour
// and the description given to a screen reader.
TEST_F(MainFormTest, ResultsOfEarlierInputsAreDimmedUntilACalculationSucceeds) {
    Start();
    PanelInk ink = InkOfPanel();
    EXPECT_GT(ink.lime, 20);
    EXPECT_EQ(ink.grey, 0);
    EXPECT_TRUE(GenForm->ResultsCurrent());
    EXPECT_TRUE(GenForm->Label6->accessibleDescription().isEmpty());

    // h1 = -1 with dh = -2 fails the calculation (see the test above).
    GenForm->ComboBox3->setEditText("точное значение");
    GenForm->Edit8->setText("-2");
    GenForm->ComboBox1->setEditText("-1");
    // Makes sure that the calculation did fail, so that the checks below look at kept results and
    // not at new ones.
    ASSERT_FALSE(reports.empty());
    const QString earlier = Results();
    EXPECT_TRUE(earlier.startsWith("Результаты расчета:"));
    EXPECT_FALSE(GenForm->ResultsCurrent());
    ink = InkOfPanel();
    EXPECT_EQ(ink.lime, 0);
    EXPECT_GT(ink.grey, 20);
    EXPECT_EQ(GenForm->Label6->accessibleDescription(), "результаты для прежних данных");

    // Another failure keeps them dimmed; a message of the calculation is a
    // current answer, and so are results.
    GenForm->ComboBox1->setEditText("-1,0");
    // "-1,0" is the same height in another spelling; the changed text starts another calculation,
    // which fails as well.
    EXPECT_FALSE(GenForm->ResultsCurrent());
    EXPECT_EQ(Results(), earlier);
    GenForm->ComboBox1->setEditText("");
    EXPECT_EQ(Results(), kInvalidInput);
    EXPECT_TRUE(GenForm->ResultsCurrent());
    EXPECT_GT(InkOfPanel().lime, 20);
    EXPECT_TRUE(GenForm->Label6->accessibleDescription().isEmpty());
    // A failure straight after a message must clear the flag too, not only one that follows
    // results.
    GenForm->ComboBox1->setEditText("-1");
    EXPECT_FALSE(GenForm->ResultsCurrent());
    // The roughness is still -2; a valid height is enough for the calculation to succeed.
    GenForm->ComboBox1->setEditText("100");
    EXPECT_TRUE(GenForm->ResultsCurrent());
    EXPECT_GT(InkOfPanel().lime, 20);
}

// Line by line, counted from 0: the eleven inputs are 0 to 10, the heading is 11 and the four
// results are 12 to 15. The tests below pick lines by these indexes, so a line added here shifts
// them. Unlike the panel, the copy has no blank lines between the results.
const QString kDefaultReport = QStringLiteral(
    "расстояние, км: 10\n"
    "плотность застройки, %: 0\n"
    "неровность рельефа, м: 50\n"
    "высота подвеса передающей антенны, м: 100\n"
    "высота подвеса приемной антенны, м: 10\n"
    "% мест: 50\n"
    "% времени: 50\n"
    "диапазон: IV\n"
    "мощность, Вт: 100\n"
    "усиление антенны, дБ: 0\n"
    "затухание в фидере, дБ: 0\n"
    "Результаты расчета:\n"
    "Rпрям.вид. = 54 км\n"
    "Pэфф. = -10 дБкВт\n"
    "Eреальн. = 63,1 дБмкВ/м\n"
    "Eсвоб. = 76,9 дБмкВ/м\n");

// The clipboard is shared by the whole program and outlives a test, so it is marked before each
// one: an old copy cannot pass for a new one. The window has to be active for setFocus() to take
// effect.
class CopyTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        Start();
        GenForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(GenForm));
        QApplication::clipboard()->setText(kSentinel);
    }
    static QString Clipboard() { return QApplication::clipboard()->text(); }
    // Focus given from code does not select an edit box's text, as Tab would, so a field without a
    // selection stays so and Ctrl+C reaches the window's own copying.
    static void PressCopy(QWidget* focus) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    }
};

TEST_F(CopyTest, CtrlCCopiesTheInputsAndTheResultsUnlessTextIsSelected) {
    // From an edit box, a combo box or a button, with nothing selected.
    for (QWidget* focus : std::initializer_list<QWidget*>{
             GenForm->Edit1, GenForm->ComboBox1->lineEdit(), GenForm->Button2}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        QApplication::clipboard()->setText(kSentinel);
        PressCopy(focus);
        EXPECT_EQ(Clipboard(), kDefaultReport);
    }
    // Text selected in an edit box is copied as usual.
    GenForm->Edit5->setFocus();
    GenForm->Edit5->selectAll();
    QTest::keyClick(GenForm->Edit5, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "100");
    GenForm->ComboBox4->lineEdit()->selectAll();
    PressCopy(GenForm->ComboBox4->lineEdit());
    EXPECT_EQ(Clipboard(), "IV");
}

// The distance is changed first, which shows that the menu copies the inputs as they are now and
// not a text made at the start.
TEST_F(CopyTest, PanelsMenuHasKopirovatAndCopiesTheSame) {
    GenForm->Edit1->setText("25");
    for (QWidget* target : std::initializer_list<QWidget*>{GenForm->Label6, GenForm->Panel1}) {
        SCOPED_TRACE(target->objectName().toStdString());
        QApplication::clipboard()->setText(kSentinel);
        QStringList items;
        // Queued before the menu opens: the items are read right after sendEvent() returns, so
        // this has to run inside the menu's own event loop, while it is the active popup. It also
        // closes the menu, which ends that loop. A failed ASSERT leaves only the lambda; the check
        // of the items then fails outside.
        QTimer::singleShot(0, [&items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) items << action->text();
            menu->actions().value(0)->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        EXPECT_EQ(items, QStringList{"Копировать"});
        const QStringList lines = Clipboard().split('\n');
        EXPECT_EQ(lines.value(0), "расстояние, км: 25");
        EXPECT_EQ(lines.value(12), "Rпрям.вид. = 54 км");
        EXPECT_EQ(lines.size(), 17);  // 16 lines, each ended
    }
}

TEST_F(CopyTest, AMessageIsOneLineAndEarlierResultsComeWithTheirInputs) {
    // A power of 0 gives a message in place of results. The copy then has the eleven inputs and
    // the message, without the heading: 12 ended lines, which split into 13 parts, the last one
    // empty.
    GenForm->Edit5->setText("0");
    PressCopy(GenForm->Edit1);
    QStringList lines = Clipboard().split('\n');
    EXPECT_EQ(lines.value(8), "мощность, Вт: 0");
    EXPECT_EQ(lines.value(11), "неправильный ввод данных");
    EXPECT_EQ(lines.size(), 13);

    GenForm->Edit5->setText("100");
    GenForm->ComboBox3->setEditText("точное значение");
    GenForm->Edit8->setText("-2");
    const QString earlier = Results();
    GenForm->ComboBox1->setEditText("-1");  // fails; the results stay
    ASSERT_FALSE(GenForm->ResultsCurrent());
    PressCopy(GenForm->Edit1);
    lines = Clipboard().split('\n');
    EXPECT_EQ(lines.value(2), "неровность рельефа, м: -2");
    // The box shows -1 by now, but the copy gives 100, the height that the results standing in the
    // panel were calculated from.
    EXPECT_EQ(lines.value(3), "высота подвеса передающей антенны, м: 100");
    // The heading and the four results, joined again with the panel's blank lines, must be the
    // text that was kept.
    EXPECT_EQ(lines.mid(11, 5).join("\n\n"), earlier);
}

TEST_F(CopyTest, PanelIsSelectableByMouseAndKeyboard) {
    QLabel* panel = GenForm->Label6;
    // By mouse: a drag along the first line.
    const int y = panel->fontMetrics().height() / 2;
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(panel, QPoint(panel->width() - 1, y));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(panel->width() - 1, y));
    EXPECT_EQ(panel->selectedText(), "Результаты расчета:");
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "Результаты расчета:");

    // By keyboard: Tab from the last field reaches the panel; Shift and the
    // arrows select.
    GenForm->Button2->setFocus();
    QTest::keyClick(GenForm->Button2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), panel);
    // From the start of the text, three steps down cover the heading, the blank line and the first
    // result with its line end.
    QTest::keyClick(panel, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(panel, Qt::Key_Down, Qt::ShiftModifier);
    // A label gives its line breaks as paragraph separators, which are turned into newlines for
    // the comparison; the clipboard has plain newlines already.
    EXPECT_EQ(panel->selectedText().replace(QChar::ParagraphSeparator, '\n'),
              "Результаты расчета:\n\nRпрям.вид. = 54 км\n");
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "Результаты расчета:\n\nRпрям.вид. = 54 км\n");

    // The focus elsewhere, the selection goes and the panel still follows the inputs.
    QTest::keyClick(panel, Qt::Key_Tab);
    EXPECT_FALSE(panel->hasSelectedText());
    GenForm->Edit1->setText("20");
    EXPECT_NE(Results(), kDefaultResults);
    // With the selection gone, Ctrl+C in a field copies the whole report again, now for 20 km.
    PressCopy(GenForm->Edit1);
    EXPECT_TRUE(Clipboard().startsWith("расстояние, км: 20\n"));
}

}  // namespace
