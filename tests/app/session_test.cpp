// A long random session: the main window, its dialogs and the chart window
// driven through thousands of steps as a user would drive them, with what the
// windows show checked against the core after every step. Every field also
// meets numbers no station has (huge, tiny, beyond a double, negative), and a
// watchdog fails the session when a step stalls the event loop.
//
// The session is seeded; POLEMER_SESSION_SEED replays another one, and
// POLEMER_SESSION_STEPS runs a longer one by hand.
#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "apptest.h"
#include "chart.h"
#include "feederloss.h"
#include "fieldstrength.h"
#include "resultstext.h"
#include "watchdog.h"

namespace {

constexpr uint64_t kDefaultSeed = 7;
constexpr long kDefaultSteps = 10000;

const QString kExactValue = QStringLiteral("точное значение");

// Numbers that no station has, pasted into every field: huge, tiny, beyond
// what a double holds either way, and negative.
const std::vector<QString> kExtremes = {"1e308",   "-1e308", "1e-308", "1e400",
                                        "-1e-400", "1e7",    "-1e7",   "-0"};

std::vector<QString> WithExtremes(std::vector<QString> values) {
    values.insert(values.end(), kExtremes.begin(), kExtremes.end());
    return values;
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const QByteArray text = qgetenv(name);
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok) ADD_FAILURE() << name << " is not a number: " << text.toStdString();
    return ok ? value : fallback;
}

// What one calculation of the core gives: its text, or the message of a
// declared failure; and the maths reports raised on the way, in order.
struct Computed {
    std::optional<QString> text;
    QString failure;
    std::vector<std::string> mathsReports;
    double frequencyMHz = 0;
};

// Runs a calculation of the core with its maths reports recorded here instead
// of shown, then gives the window's report back.
template <class Calculate>
Computed Expected(Calculate calculate) {
    Computed outcome;
    struct Restore {
        ~Restore() { SetMathErrorReport(ReportMathError); }
    } restore;
    SetMathErrorReport([&outcome](const char* function, const char* kind) {
        outcome.mathsReports.push_back(MathErrorText(function, kind));
    });
    try {
        outcome.text = QString::fromStdString(calculate(outcome.frequencyMHz));
    } catch (const EInvalidOp& failure) {
        outcome.failure = QString::fromUtf8(failure.what());
    } catch (const EZeroDivide& failure) {
        outcome.failure = QString::fromUtf8(failure.what());
    } catch (const EOverflow& failure) {
        outcome.failure = QString::fromUtf8(failure.what());
    }
    return outcome;
}

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}
std::string Text(const QComboBox* box) {
    return box->currentText().toStdString();
}

// The eleven texts that the main results depend on, read off the controls.
FieldStrengthInputs MainInputs() {
    FieldStrengthInputs in;
    in.band = Text(GenForm->ComboBox4);
    in.power = Text(GenForm->Edit5);
    in.feederLoss = Text(GenForm->Edit6);
    in.gain = Text(GenForm->Edit7);
    in.terrain = Text(GenForm->Edit8);
    in.txHeight = Text(GenForm->ComboBox1);
    in.rxHeight = Text(GenForm->ComboBox2);
    in.distance = Text(GenForm->Edit1);
    in.locations = Text(GenForm->ComboBox5);
    in.time = Text(GenForm->ComboBox6);
    in.density = Text(GenForm->Edit4);
    return in;
}

auto Key(const FieldStrengthInputs& in) {
    return std::tie(in.band, in.power, in.feederLoss, in.gain, in.terrain, in.txHeight, in.rxHeight,
                    in.distance, in.locations, in.time, in.density);
}

FeederLossInputs FeederInputs() {
    FeederLossInputs in;
    in.length = Text(AttFidForm->Edit2);
    in.attenuation = Text(AttFidForm->Edit3);
    in.atFrequency = Text(AttFidForm->Edit4);
    return in;
}

auto Key(const FeederLossInputs& in) {
    return std::tie(in.length, in.attenuation, in.atFrequency);
}

// A field the user types into, with values that a user would paste there.
struct Field {
    QLineEdit* edit;
    std::vector<QString> values;
};

class Session {
  public:
    Session(uint64_t seed, long steps, const std::vector<Report>& reports)
        : seed_(seed), steps_(steps), reports_(reports), random_(seed) {
        mainFields_ = {
            {GenForm->Edit1, WithExtremes({"1", "5", "10", "20", "50", "100", "300", "0,5", "1000",
                                           "-5", "1e300"})},
            {GenForm->Edit5, WithExtremes({"1", "100", "1000", "50000", "0,5", "0", "1e5"})},
            {GenForm->Edit6, WithExtremes({"0", "1,2", "3", "-1", "20"})},
            {GenForm->Edit7, WithExtremes({"0", "3", "10", "-3", "6"})},
            {GenForm->Edit8,
             WithExtremes({"15", "50", "80", "110", "275", "0", "-2", "-200", "600", "1e300"})},
            {GenForm->ComboBox1->lineEdit(),
             WithExtremes({"37,5", "1", "3", "3000", "-1", "-50", "0"})},
            {GenForm->ComboBox2->lineEdit(), WithExtremes({"1", "3", "10", "100", "0", "-10"})},
            {GenForm->ComboBox4->lineEdit(), {"I", "II", "III", "IV", "V", "VI", "iv", ""}},
            {GenForm->ComboBox5->lineEdit(),
             WithExtremes({"1", "10", "50", "99", "100", "5", "1e10"})},
            {GenForm->ComboBox6->lineEdit(),
             WithExtremes({"1", "10", "50", "99", "100", "5", "-50"})},
            {GenForm->ComboBox3->lineEdit(),
             {"равнинный", "гористый", kExactValue, "холмистый", "Равнинный"}},
        };
        feederFields_ = {
            {AttFidForm->Edit2, WithExtremes({"0", "10", "50", "100", "-50", "1e308"})},
            {AttFidForm->Edit3, WithExtremes({"0,01", "0,05", "0,1", "0", "1e300"})},
            {AttFidForm->Edit4,
             WithExtremes({"100", "200", "54,5", "0", "-100", "1e400", "1e-320"})},
        };
        densities_ = {{BlDnsForm->RadioButton6, 0},  {BlDnsForm->RadioButton1, 5},
                      {BlDnsForm->RadioButton2, 10}, {BlDnsForm->RadioButton3, 20},
                      {BlDnsForm->RadioButton4, 30}, {BlDnsForm->RadioButton5, 45}};
    }

    // Shows the main window, checks its first results and runs the session.
    void Run() {
        Do("show the main window", [] { GenForm->show(); });
        RunIn(nullptr);
    }

    // Tells, when the session ends, that every kind of outcome was met, so that
    // a change of the weights cannot quietly leave a path unvisited.
    void ExpectEveryOutcomeMet() const {
        std::cout << "[ session  ] seed " << seed_ << ", " << done_ << " steps:";
        for (const auto& [what, count] : met_) std::cout << " " << what << " " << count << ";";
        std::cout << "\n";
        for (const char* what :
             {"results", "invalid input", "low antenna", "failure", "maths report", "feeder loss",
              "feeder error", "feeder failure", "density dialog", "feeder dialog", "about box",
              "chart window", "chart step"})
            EXPECT_GT(met_.count(what), 0u) << "never met: " << what << " (seed " << seed_ << ")";
    }

  private:
    using Action = std::function<void()>;
    struct Step {
        std::string what;
        Action act;
    };

    // Runs steps in the main window (dialog null) or in an open modal dialog,
    // until the dialog closes or the session ends.
    void RunIn(QDialog* dialog) {
        std::deque<Step> queued;
        while (!Over() && (dialog == nullptr || dialog->isVisible())) {
            if (queued.empty()) queued = Plan(dialog);
            Step step = std::move(queued.front());
            queued.pop_front();
            Do(step.what, step.act);
        }
        if (dialog != nullptr && dialog->isVisible() && !stopped_) {
            if (dialog == BlDnsForm) Do("close", [] { BlDnsForm->Button1->click(); });
            if (dialog == AttFidForm) Do("close", [] { AttFidForm->Button1->click(); });
            if (dialog == AboutBox) Do("close", [] { AboutBox->OKButton->click(); });
        }
    }

    bool Over() const { return stopped_ || done_ >= steps_; }

    // The next step or steps, in the window that has the user's attention.
    std::deque<Step> Plan(QDialog* dialog) {
        if (dialog == BlDnsForm) return PlanDensity();
        if (dialog == AttFidForm) return PlanFeeder();
        if (dialog == AboutBox) return PlanAbout();
        return PlanMain();
    }

    std::deque<Step> PlanMain() {
        // The chart window, beside the main window, takes some of the steps
        // while it is open.
        if (ChartOpen()) {
            if (Pick(100) < 30) return PlanChart();
        } else if (Pick(100) < 2) {
            return {{"open the chart", [this] {
                         met_["chart window"]++;
                         GenForm->mnuChart->trigger();
                     }}};
        }
        const int roll = Pick(100);
        if (roll < 4)
            return {Open(BlDnsForm, "open the density dialog", [] { GenForm->Button1->click(); })};
        if (roll < 8)
            return {Open(AttFidForm, "open the feeder dialog", [] { GenForm->Button2->click(); })};
        if (roll < 9)
            return {Open(AboutBox, "open the about box", [] { GenForm->mnuAbout->trigger(); })};
        if (roll < 19) {
            QComboBox* boxes[] = {GenForm->ComboBox1, GenForm->ComboBox2, GenForm->ComboBox3,
                                  GenForm->ComboBox4, GenForm->ComboBox5, GenForm->ComboBox6};
            QComboBox* box = boxes[Pick(6)];
            const int index = Pick(box->count());
            return {{"pick entry " + std::to_string(index) + " of " + Name(box),
                     [box, index] { box->setCurrentIndex(index); }}};
        }
        if (roll < 22) {
            QComboBox* box = Pick(2) == 0 ? GenForm->ComboBox4 : GenForm->ComboBox3;
            const Qt::Key key = Pick(2) == 0 ? Qt::Key_Down : Qt::Key_Up;
            return {{std::string(key == Qt::Key_Down ? "down" : "up") + " in " + Name(box),
                     [box, key] { QTest::keyClick(box->lineEdit(), key); }}};
        }
        if (roll < 28) {
            // A band or a terrain category typed letter by letter.
            const Field& field = mainFields_[Pick(2) == 0 ? 7 : 10];
            return TypeWord(field.edit, OneOf(field.values));
        }
        if (roll < 40) {
            // The user mends a field that holds no number, as users do: without
            // this the session would spend most of its steps on one message.
            std::vector<Field> broken;
            for (const Field& f : MainFields())
                if (!ReadsAsNumber(f.edit->text()) && f.edit != GenForm->ComboBox4->lineEdit() &&
                    f.edit != GenForm->ComboBox3->lineEdit())
                    broken.push_back(f);
            if (!broken.empty()) return EditSomeField(broken, /*paste=*/true);
        }
        return EditSomeField(MainFields());
    }

    static bool ChartOpen() { return LiveChartForm() != nullptr && LiveChartForm()->isVisible(); }

    std::deque<Step> PlanChart() {
        met_["chart step"]++;
        const int roll = Pick(100);
        if (roll < 4) return {{"close the chart", [] { LiveChartForm()->close(); }}};
        if (roll < 14) {
            const int index = Pick(LiveChartForm()->ComboMaxDistance->count());
            return {{"pick distance " + std::to_string(index) + " of the chart",
                     [index] { LiveChartForm()->ComboMaxDistance->setCurrentIndex(index); }}};
        }
        if (roll < 20) {
            const int index = Pick(LiveChartForm()->ComboEnvironment->count());
            return {{"pick surroundings " + std::to_string(index) + " of the chart",
                     [index] { LiveChartForm()->ComboEnvironment->setCurrentIndex(index); }}};
        }
        if (roll < 25)
            return {{"toggle the logarithmic scale",
                     [] { LiveChartForm()->CheckLogarithmic->click(); }}};
        if (roll < 40) {
            static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
            const Qt::Key key = kKeys[Pick(4)];
            return {{"key " + std::to_string(key) + " on the chart",
                     [key] { QTest::keyClick(LiveChartForm()->ChartView, key); }}};
        }
        return EditSomeField(
            {{LiveChartForm()->EditThreshold,
              WithExtremes({"65", "40", "54,5", "0", "-20", "120", "1000"})},
             {LiveChartForm()->EditSigma, WithExtremes({"", "5,5", "0", "12", "x"})}});
    }

    static bool ReadsAsNumber(const QString& text) {
        try {
            TextToReal(text.toStdString());
            return true;
        } catch (const EFailure&) {
            return false;
        }
    }

    std::deque<Step> PlanDensity() {
        const int roll = Pick(100);
        if (roll < 15) return {{"close", [] { BlDnsForm->Button1->click(); }}};
        if (roll < 20) return {{"escape", [] { QTest::keyClick(BlDnsForm, Qt::Key_Escape); }}};
        const auto& [button, N] = densities_[Pick(static_cast<int>(densities_.size()))];
        QRadioButton* radio = button;
        const int value = N;
        return {{"choose " + radio->text().toStdString(), [this, radio, value] {
                     radio->click();
                     density_ = value;
                 }}};
    }

    std::deque<Step> PlanFeeder() {
        const int roll = Pick(100);
        if (roll < 12) return {{"close", [] { AttFidForm->Button1->click(); }}};
        if (roll < 15) return {{"escape", [] { QTest::keyClick(AttFidForm, Qt::Key_Escape); }}};
        return EditSomeField(feederFields_);
    }

    std::deque<Step> PlanAbout() {
        switch (Pick(3)) {
            case 0:
                return {{"escape", [] { QTest::keyClick(AboutBox, Qt::Key_Escape); }}};
            case 1:
                return {{"return", [] { QTest::keyClick(AboutBox, Qt::Key_Return); }}};
            default:
                return {{"close", [] { AboutBox->OKButton->click(); }}};
        }
    }

    // The main window's fields that take typing now: the terrain field only
    // while it is open.
    std::vector<Field> MainFields() const {
        std::vector<Field> fields;
        for (const Field& f : mainFields_)
            if (f.edit->isEnabled()) fields.push_back(f);
        return fields;
    }

    // Typing, deleting, moving the cursor or pasting, in one of the fields.
    std::deque<Step> EditSomeField(const std::vector<Field>& fields, bool paste = false) {
        const Field& field = fields[Pick(static_cast<int>(fields.size()))];
        QLineEdit* edit = field.edit;
        const std::string where = " in " + Name(edit);
        const int roll = paste ? 100 : Pick(100);
        if (roll < 35) {
            // Mostly digits, so that a number typed on stays a number more
            // often than not.
            static const std::string kChars = "01234567890123456789012345678901234,,--.eEIV a";
            const char c = kChars[Pick(static_cast<int>(kChars.size()))];
            return {{std::string("type '") + c + "'" + where,
                     Typed(edit, [edit, c] { QTest::keyClick(edit, c); })}};
        }
        if (roll < 55) {
            static const struct {
                Qt::Key key;
                const char* name;
            } kKeys[] = {{Qt::Key_Backspace, "backspace"},
                         {Qt::Key_Backspace, "backspace"},
                         {Qt::Key_Delete, "delete"},
                         {Qt::Key_Left, "left"},
                         {Qt::Key_Right, "right"},
                         {Qt::Key_Home, "home"},
                         {Qt::Key_End, "end"}};
            const auto& k = kKeys[Pick(7)];
            const Qt::Key key = k.key;
            return {{std::string(k.name) + where,
                     Typed(edit, [edit, key] { QTest::keyClick(edit, key); })}};
        }
        if (roll < 60) {
            return {{"clear" + where, Typed(edit, [edit] {
                         edit->selectAll();
                         QTest::keyClick(edit, Qt::Key_Backspace);
                     })}};
        }
        const QString value = OneOf(field.values);
        return {{"paste \"" + value.toStdString() + "\"" + where,
                 Typed(edit, [edit, value] { edit->setText(value); })}};
    }

    // Clears the field, then types the word one key at a time, each key a step.
    std::deque<Step> TypeWord(QLineEdit* edit, const QString& word) {
        std::deque<Step> steps;
        steps.push_back({"clear " + Name(edit), Typed(edit, [edit] {
                             edit->selectAll();
                             QTest::keyClick(edit, Qt::Key_Backspace);
                         })});
        for (const QChar c : word)
            steps.push_back(
                {"type '" + QString(c).toStdString() + "' in " + Name(edit), Typed(edit, [edit, c] {
                     QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                         Qt::NoModifier);
                 })});
        return steps;
    }

    // The user's own typing into the main window's feeder-loss field is what
    // that field holds from then on.
    Action Typed(QLineEdit* edit, Action act) {
        return [this, edit, act = std::move(act)] {
            act();
            if (edit == GenForm->Edit6) edit6_ = edit->text();
        };
    }

    // Opens a modal dialog and runs the session inside it until it closes.
    Step Open(QDialog* dialog, const std::string& what, Action open) {
        return {what, [this, dialog, what, open = std::move(open)] {
                    met_[dialog == BlDnsForm    ? "density dialog"
                         : dialog == AttFidForm ? "feeder dialog"
                                                : "about box"]++;
                    bool entered = false;
                    QTimer inside;
                    inside.setSingleShot(true);
                    QObject::connect(&inside, &QTimer::timeout, dialog, [this, dialog, &entered] {
                        entered = true;
                        // Showing the feeder dialog computes; the others write nothing.
                        if (!Verify(dialog == AttFidForm, dialog)) return dialog->done(0);
                        RunIn(dialog);
                        // A failed check stops the session: the dialog must not
                        // stay open and block.
                        if (dialog->isVisible()) dialog->done(0);
                    });
                    inside.start(0);
                    open();
                    // The main window is activated again as the dialog closes.
                    Activate(nullptr);
                    EXPECT_TRUE(entered) << what << " showed no modal dialog";
                    EXPECT_FALSE(dialog->isVisible());
                    if (!entered) stopped_ = true;
                }};
    }

    void Do(const std::string& what, const Action& act) {
        ++done_;
        watchdog_.Beat(std::to_string(done_) + ": " + what);
        history_.push_back(std::to_string(done_) + ": " + what);
        if (history_.size() > 12) history_.pop_front();
        const QDialog* before = OpenDialog();
        const FeederLossInputs feeder = FeederInputs();
        act();
        if (stopped_) return;
        // The chart lays itself out and paints as on a screen.
        if (ChartOpen()) QApplication::processEvents();
        // Closing a report box hands the activation back to the window in front.
        if (reports_.size() > reportsSeen_) Activate(OpenDialog());
        // A step that opened a dialog was checked inside it, step by step.
        if (before == nullptr && OpenDialog() == nullptr && what.rfind("open ", 0) == 0) {
            Verify(false, nullptr);
            return;
        }
        const bool feederComputed = before == AttFidForm && Key(FeederInputs()) != Key(feeder);
        Verify(feederComputed, OpenDialog());
    }

    // What a window manager tells a window that comes to the front again; the
    // offscreen platform tells nobody.
    static void Activate(QWidget* window) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window != nullptr ? window : GenForm, &activate);
    }

    // The modal dialog that is open, if any.
    static QDialog* OpenDialog() {
        for (QDialog* d : std::initializer_list<QDialog*>{BlDnsForm, AttFidForm, AboutBox})
            if (d->isVisible()) return d;
        return nullptr;
    }

    // Checks the windows against the model after a step; stops the session
    // on the first mismatch.
    bool Verify(bool feederComputed, const QDialog* open) {
        std::vector<std::string> expectedReports;
        if (feederComputed) {
            const FeederLossInputs in = FeederInputs();
            const double f = frequencyMHz_;
            bool readable = false;
            const Computed loss = Expected([&in, f, &readable](double&) {
                const std::optional<double> Lf = FeederLoss(in, f);
                readable = Lf.has_value();
                return FeederLossText(Lf);
            });
            Add(expectedReports, loss, "feeder");
            if (loss.text) {
                edit6_ = *loss.text;
                met_[readable ? "feeder loss" : "feeder error"]++;
            }
        }
        const FieldStrengthInputs in = MainInputs();
        if (!inputs_ || Key(*inputs_) != Key(in)) {
            // Every change of an input recalculates.
            Outcome outcome = Outcome::Results;
            const Computed results = Expected([&in, &outcome](double& frequencyMHz) {
                frequencyMHz = BandFrequency(ParseBand(in.band));
                const FieldStrengthResult result = CalculateFieldStrengthResult(in);
                outcome = result.outcome;
                return ResultsText(result);
            });
            Add(expectedReports, results, "");
            if (results.text) {
                label_ = *results.text;
                met_[outcome == Outcome::InvalidInput      ? "invalid input"
                     : outcome == Outcome::TxAntennaTooLow ? "low antenna"
                                                           : "results"]++;
            }
            frequencyMHz_ = results.frequencyMHz;
            inputs_ = in;
        }

        std::vector<std::string> recorded;
        for (size_t i = reportsSeen_; i < reports_.size(); ++i) {
            EXPECT_EQ(reports_[i].icon, QMessageBox::Critical);
            recorded.push_back(reports_[i].title.toStdString() + ": " +
                               reports_[i].text.toStdString());
        }
        reportsSeen_ = reports_.size();

        EXPECT_EQ(recorded, expectedReports);
        EXPECT_EQ(GenForm->Label6->text(), label_);
        EXPECT_EQ(GenForm->FrequencyMHz, frequencyMHz_);
        EXPECT_EQ(GenForm->Edit4->text(), QString::number(density_));
        for (const auto& [button, N] : densities_)
            EXPECT_EQ(button->isChecked(), N == density_) << button->text().toStdString();
        EXPECT_EQ(GenForm->Edit6->text(), edit6_);
        EXPECT_EQ(GenForm->Edit8->isEnabled(), GenForm->ComboBox3->currentText() == kExactValue);
        EXPECT_EQ(OpenDialog(), open);
        if (ChartOpen()) {
            // Whatever the inputs, the field strength axis stays within reach.
            for (QAbstractAxis* axis : LiveChartForm()->Chart()->axes(Qt::Vertical)) {
                const auto* E = qobject_cast<QValueAxis*>(axis);
                if (E == nullptr) {
                    ADD_FAILURE() << "the E axis is not a value axis";
                    continue;
                }
                EXPECT_GE(E->min(), kEAxisFloor);
                EXPECT_LE(E->max(), kEAxisCeiling);
            }
            EXPECT_TRUE(LiveChartForm()->LabelRadius->text().startsWith("Радиус зоны: "));
        }

        if (::testing::Test::HasFailure()) {
            std::string trail;
            for (const std::string& line : history_) trail += "\n  " + line;
            ADD_FAILURE() << "session stopped at step " << done_
                          << " (POLEMER_SESSION_SEED=" << seed_ << "), the last steps:" << trail;
            stopped_ = true;
            return false;
        }
        return true;
    }

    // The reports a calculation raises in the window: its maths reports under
    // the program's file name, then its failure under the program's title.
    void Add(std::vector<std::string>& reports, const Computed& outcome, const std::string& kind) {
        for (const std::string& text : outcome.mathsReports) {
            reports.push_back("polemer_app_tests: " + text);
            met_["maths report"]++;
        }
        if (!outcome.text) {
            reports.push_back("Полемер: " + outcome.failure.toStdString());
            met_[kind.empty() ? "failure" : "feeder failure"]++;
        }
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    template <class T>
    const T& OneOf(const std::vector<T>& items) {
        return items[Pick(static_cast<int>(items.size()))];
    }
    static std::string Name(const QWidget* w) {
        const QWidget* named =
            qobject_cast<const QComboBox*>(w->parentWidget()) != nullptr ? w->parentWidget() : w;
        return named->objectName().toStdString();
    }

    const uint64_t seed_;
    const long steps_;
    const std::vector<Report>& reports_;
    std::mt19937_64 random_;
    std::vector<Field> mainFields_;
    std::vector<Field> feederFields_;
    std::vector<std::pair<QRadioButton*, int>> densities_;

    long done_ = 0;
    bool stopped_ = false;
    std::deque<std::string> history_;
    std::map<std::string, long> met_;
    Watchdog watchdog_;

    // The model: what the windows must show.
    std::optional<FieldStrengthInputs> inputs_;  // of the latest recalculation
    QString label_ = QStringLiteral("Label6");
    double frequencyMHz_ = 0;
    QString edit6_ = QStringLiteral("0");
    int density_ = 0;
    size_t reportsSeen_ = 0;
};

using SessionTest = AppTest;

TEST_F(SessionTest, TenThousandRandomStepsShowWhatTheCoreGives) {
    const uint64_t seed = EnvNumber("POLEMER_SESSION_SEED", kDefaultSeed);
    const long steps = static_cast<long>(EnvNumber("POLEMER_SESSION_STEPS", kDefaultSteps));
    SCOPED_TRACE("POLEMER_SESSION_SEED=" + std::to_string(seed));
    Session session(seed, steps, reports);
    session.Run();
    if (!HasFailure()) session.ExpectEveryOutcomeMet();
}

}  // namespace
