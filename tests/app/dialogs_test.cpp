/*
 * Drives the density, feeder and about dialogs through their widgets and checks what reaches the
 * main window's fields, its results and the list of reports. The suites share one fixture,
 * AppTest, and differ in name only. Data runs from a dialog's widget through its signal to the
 * main window, which writes Edit4 or Edit6 and recalculates when that text changes. Tests that
 * need calculated results call Start() first; those that leave it out check the state before the
 * first calculation, where the frequency is still 0.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <iterator>
#include <vector>

#include "apptest.h"

namespace {

using DensityDialogTest = AppTest;
using FeederDialogTest = AppTest;
using AboutBoxTest = AppTest;

TEST_F(DensityDialogTest, StartsAtZeroWithoutRecalculating) {
    EXPECT_TRUE(BlDnsForm->RadioButton6->isChecked());
    EXPECT_EQ(GenForm->Edit4->text(), "0");
    // Start() is not called here, so the results still hold their initial text; anything else
    // would mean that setting up the dialog had triggered a calculation.
    EXPECT_EQ(Results(), "Label6");
    for (QLabel* image : {BlDnsForm->Image1, BlDnsForm->Image2, BlDnsForm->Image3,
                          BlDnsForm->Image4, BlDnsForm->Image5}) {
        SCOPED_TRACE(image->objectName().toStdString());
        EXPECT_FALSE(image->pixmap().isNull());
        EXPECT_TRUE(image->hasScaledContents());
        EXPECT_EQ(image->size(), QSize(57, 41));
    }
}

TEST_F(DensityDialogTest, WritesWhileOpenAndKeepsItsChoice) {
    Start();
    const auto open = [] { GenForm->Button1->click(); };

    WhileOpen(open, BlDnsForm, [] {
        BlDnsForm->RadioButton3->click();
        EXPECT_EQ(GenForm->Edit4->text(), "20");
        EXPECT_TRUE(BlDnsForm->isVisible());
        // The click has to recalculate at once, with the dialog still open, not when it closes.
        EXPECT_NE(Results(), kDefaultResults);
        EXPECT_TRUE(Results().startsWith(kResultsHeading));
        // The checked class again: nothing to write, nothing recalculated.
        MarkResults();
        BlDnsForm->RadioButton3->click();
        // The sentinel survives only if nothing has recalculated since MarkResults(), so it shows
        // a skipped recalculation that comparing equal results could not.
        EXPECT_EQ(Results(), kSentinel);
        // Only ОК closes the dialog.
        QTest::keyClick(BlDnsForm, Qt::Key_Escape);
        QTest::keyClick(BlDnsForm, Qt::Key_Return);
        QTest::keyClick(BlDnsForm->Button1, Qt::Key_Return);
        EXPECT_TRUE(BlDnsForm->isVisible());
        BlDnsForm->Button1->click();
    });

    // The second opening must find the class chosen in the first: the dialog object outlives its
    // closing and is not reset when shown.
    WhileOpen(open, BlDnsForm, [] {
        EXPECT_TRUE(BlDnsForm->RadioButton3->isChecked());
        EXPECT_EQ(GenForm->Edit4->text(), "20");
        BlDnsForm->RadioButton5->click();
        EXPECT_EQ(GenForm->Edit4->text(), "45");
        BlDnsForm->RadioButton6->click();
        EXPECT_EQ(GenForm->Edit4->text(), "0");
        BlDnsForm->Button1->click();
    });
    // Going 20, 45, 0 ends at the default results again, so they depend on the current density and
    // not on the path to it.
    EXPECT_EQ(Results(), kDefaultResults);
}

TEST_F(FeederDialogTest, WritesTheLossForTheBandOfTheMainWindow) {
    Start();
    for (const expected::FeederCase& c : expected::kFeederCases) {
        SCOPED_TRACE(std::string(c.band) + " " + c.length + " " + c.attenuation + " " +
                     c.atFrequency);
        GenForm->ComboBox4->setEditText(c.band);
        // The dialog computes on a change of its own fields: a new band alone
        // leaves the loss as it stands, so the length is typed afresh.
        AttFidForm->Edit2->clear();
        // QLineEdit emits textChanged only when the text differs. Two cases in a row with the same
        // length would emit nothing here without the clear() above, and the loss of the previous
        // band would remain.
        AttFidForm->Edit2->setText(c.length);
        AttFidForm->Edit3->setText(c.attenuation);
        AttFidForm->Edit4->setText(c.atFrequency);
        EXPECT_EQ(GenForm->Edit6->text(), c.loss);
    }
    EXPECT_TRUE(reports.empty());
}

// A dialog reports what was chosen and writes no control but its own: one made
// alone reports every class and leaves the main window's field as it stands;
// the main window's own dialog reports the same, and the window writes it.
TEST_F(DensityDialogTest, ReportsEachClassAndTheMainWindowWritesIt) {
    Start();
    // Pointers to members let one row pick the same button in both dialogs. The row for 0 has to
    // stay last: RadioButton6 is checked from the start, so checking it first would emit nothing
    // and the list of reported values would still be empty.
    const struct {
        QRadioButton* TBlDnsForm::*button;
        int32_t N;
    } classes[] = {
        {&TBlDnsForm::RadioButton1, 5},  {&TBlDnsForm::RadioButton2, 10},
        {&TBlDnsForm::RadioButton3, 20}, {&TBlDnsForm::RadioButton4, 30},
        {&TBlDnsForm::RadioButton5, 45}, {&TBlDnsForm::RadioButton6, 0},
    };
    TBlDnsForm alone;
    std::vector<int32_t> reported;
    QObject::connect(&alone, &TBlDnsForm::DensityChosen,
                     [&reported](int32_t N) { reported.push_back(N); });
    for (const auto& c : classes) {
        SCOPED_TRACE(c.N);
        // Before each step the field holds the previous class, for example 0 when 5 is chosen, so
        // a write by the separate dialog would show as a changed text.
        const QString before = GenForm->Edit4->text();
        (alone.*c.button)->setChecked(true);
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), c.N);
        EXPECT_EQ(alone.Density(), c.N);
        EXPECT_EQ(GenForm->Edit4->text(), before);
        (BlDnsForm->*c.button)->setChecked(true);
        EXPECT_EQ(GenForm->Edit4->text(), QString::number(c.N));
        EXPECT_EQ(BlDnsForm->Density(), c.N);
    }
    // Checking one radio button also unchecks another. Six choices must give exactly six reports,
    // so the button being switched off must not report.
    EXPECT_EQ(reported.size(), std::size(classes));
    EXPECT_TRUE(reports.empty());
}

// The feeder dialog computes for the frequency it is given and reports the
// loss; only the main window writes it into Edit6.
TEST_F(FeederDialogTest, ReportsTheLossAndTheMainWindowWritesIt) {
    Start();
    // The frequency comes through a callback and not as a value, so a band chosen after
    // construction is seen at the next computation.
    TAttFidForm alone(nullptr, [] { return GenForm->FrequencyMHz; });
    QStringList reported;
    QObject::connect(&alone, &TAttFidForm::FeederLossComputed,
                     [&reported](const QString& loss) { reported << loss; });
    for (const expected::FeederCase& c : expected::kFeederCases) {
        SCOPED_TRACE(std::string(c.band) + " " + c.length + " " + c.attenuation + " " +
                     c.atFrequency);
        GenForm->ComboBox4->setEditText(c.band);
        const QString before = GenForm->Edit6->text();
        // Emptied for each case, so that the last entry cannot be left over from the previous
        // band.
        reported.clear();
        alone.Edit2->clear();
        alone.Edit2->setText(c.length);
        alone.Edit3->setText(c.attenuation);
        alone.Edit4->setText(c.atFrequency);
        // An ASSERT, since last() must not be called on an empty list.
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_EQ(reported.last(), c.loss);
        // Has to be checked before the main window's own dialog is edited below, as that does
        // change Edit6.
        EXPECT_EQ(GenForm->Edit6->text(), before);
        AttFidForm->Edit2->clear();
        AttFidForm->Edit2->setText(c.length);
        AttFidForm->Edit3->setText(c.attenuation);
        AttFidForm->Edit4->setText(c.atFrequency);
        EXPECT_EQ(GenForm->Edit6->text(), c.loss);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(FeederDialogTest, ComputesWhenShownForTheBandChosenMeanwhile) {
    Start();
    // The defaults give "0", which Edit6 already holds: no recalculation.
    MarkResults();
    AttFidForm->show();
    EXPECT_EQ(GenForm->Edit6->text(), "0");
    EXPECT_EQ(Results(), kSentinel);

    AttFidForm->Edit2->setText("50");
    EXPECT_EQ(GenForm->Edit6->text(), "1,2");
    EXPECT_NE(Results(), kSentinel);
    AttFidForm->hide();
    // A hidden dialog does not follow the band: the loss stays at 1,2 until show() computes it
    // again and gives 1,4.
    GenForm->ComboBox4->setEditText("V");
    EXPECT_EQ(GenForm->Edit6->text(), "1,2");
    AttFidForm->show();
    EXPECT_EQ(GenForm->Edit6->text(), "1,4");
    AttFidForm->hide();
}

TEST_F(FeederDialogTest, ShowsErrorWhileAFieldHoldsNoNumber) {
    Start();
    AttFidForm->Edit2->setText("50");
    // Empty text and a lone minus are unfinished input, 0.01 has a point where the field takes a
    // comma, and 1e400 is beyond the range of a double.
    for (const char* text : {"", "-", "0.01", "1e400"}) {
        SCOPED_TRACE(text);
        AttFidForm->Edit3->setText(text);
        EXPECT_EQ(GenForm->Edit6->text(), QString::fromStdString(expected::kFeederError));
        EXPECT_EQ(Results(), kInvalidInput);
    }
    AttFidForm->Edit3->setText("0,01");
    EXPECT_EQ(GenForm->Edit6->text(), "1,2");
    EXPECT_TRUE(Results().startsWith(kResultsHeading));
    // Unreadable input is shown in the fields alone; the report is kept for failures of the
    // arithmetic itself.
    EXPECT_TRUE(reports.empty());
}

struct FeederFailure {
    bool afterFirstResults;  // FrequencyMHz is 0 before the first calculation
    const char* atFrequency;
    const char* report;
    // Selects the expected title of the report: the test program's name when true, the
    // application's title when false.
    bool mathsReport;
    const char* edit6;  // "" when Edit6 keeps its text
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; otherwise
// it would dump the struct's bytes.
void PrintTo(const FeederFailure& f, std::ostream* os) {
    *os << f.atFrequency << " MHz";
}

class FeederFailureTest : public AppTest, public ::testing::WithParamInterface<FeederFailure> {};

// Whether Start() has run decides which failure "0" gives: a nonzero frequency divided by 0 is a
// division by zero, while 0 divided by 0 is an invalid operation. A negative value reaches the
// square root and yields NAN.
TEST_P(FeederFailureTest, IsReportedThroughTheInjectedReport) {
    const FeederFailure& f = GetParam();
    if (f.afterFirstResults) Start();
    AttFidForm->Edit2->setText("50");
    // Saved after the length is set and before the failing edit, as the text that Edit6 must keep
    // when the computation is abandoned.
    const QString loss = GenForm->Edit6->text();
    AttFidForm->Edit4->setText(f.atFrequency);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, f.report);
    EXPECT_EQ(reports[0].icon, QMessageBox::Critical);
    EXPECT_EQ(reports[0].title, f.mathsReport ? "polemer_app_tests" : "Полемер");
    EXPECT_EQ(GenForm->Edit6->text(), *f.edit6 != 0 ? QString(f.edit6) : loss);
    // Only a failure that writes to Edit6 makes the results invalid, and only once there are
    // results.
    if (*f.edit6 != 0 && f.afterFirstResults) {
        EXPECT_EQ(Results(), kInvalidInput);
    }

    // Shown, the dialog computes once; getting the focus back from the report
    // box does not compute again.
    reports.clear();
    // The failing value is still in Edit4, so the computation done on showing fails again and adds
    // one report.
    AttFidForm->show();
    EXPECT_EQ(reports.size(), 1u);
    QEvent activate(QEvent::WindowActivate);
    // sendEvent() delivers the event before it returns, so the count can be checked straight away.
    QCoreApplication::sendEvent(AttFidForm, &activate);
    EXPECT_EQ(reports.size(), 1u);
    AttFidForm->hide();
}

// Names are looked up by position: keep one entry per case, in the order of the Values list below,
// or the index runs past the array.
std::string FailureName(const ::testing::TestParamInfo<FeederFailure>& info) {
    static const char* const names[] = {"ZeroDivide", "ZeroByZeroBeforeFirstResults",
                                        "NegativeFrequency"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeederFailureTest,
    ::testing::Values(FeederFailure{true, "0", "Floating point division by zero", false, ""},
                      FeederFailure{false, "0", "Invalid floating point operation", false, ""},
                      FeederFailure{true, "-100", "sqrt: DOMAIN error", true, "NAN"}),
    FailureName);

TEST_F(FeederDialogTest, OnlyItsOkButtonClosesIt) {
    Start();
    WhileOpen([] { GenForm->Button2->click(); }, AttFidForm,
              [] {
                  QTest::keyClick(AttFidForm, Qt::Key_Escape);
                  QTest::keyClick(AttFidForm->Edit2, Qt::Key_Return);
                  QTest::keyClick(AttFidForm->Button1, Qt::Key_Return);
                  EXPECT_TRUE(AttFidForm->isVisible());
                  // Marked just before the click, so that the check after closing covers the
                  // closing alone.
                  MarkResults();
                  AttFidForm->Button1->click();
              });
    EXPECT_EQ(Results(), kSentinel);  // closing writes nothing
}

TEST_F(AboutBoxTest, CentredFirstThenWhereTheUserLeftIt) {
    Start();
    // With the main window in the corner, centring on the screen can be told from centring over
    // that window.
    GenForm->move(0, 0);
    WhileOpen([] { GenForm->mnuAbout->trigger(); }, AboutBox,
              [] {
                  const QPoint centre = AboutBox->screen()->availableGeometry().center();
                  // Centred before its frame was known: off by the frame's thickness at most.
                  const QSize frame = AboutBox->frameGeometry().size() - AboutBox->size();
                  // manhattanLength() adds the horizontal and vertical offsets, hence the sum of
                  // both frame sizes. A frame adding 2 by 30 pixels allows 34.
                  EXPECT_LE((AboutBox->geometry().center() - centre).manhattanLength(),
                            frame.width() + frame.height() + 2);
                  QTest::keyClick(AboutBox, Qt::Key_Escape);
                  EXPECT_TRUE(AboutBox->isVisible());
                  AboutBox->move(40, 50);
                  QTest::keyClick(AboutBox, Qt::Key_Return);  // OK is the default button
              });
    EXPECT_EQ(AboutBox->result(), QDialog::Accepted);
    WhileOpen([] { GenForm->mnuAbout->trigger(); }, AboutBox,
              [] {
                  // Centring happens at the first showing only; repeated here, it would undo the
                  // move to (40, 50).
                  EXPECT_EQ(AboutBox->pos(), QPoint(40, 50));
                  AboutBox->OKButton->click();
              });
}

}  // namespace
