// The main window's answer to a keystroke: the time from a key typed into
// Edit1 to the new results in Label6 painted, offscreen; and with the chart
// window open, from a key typed into the power to the chart painted anew. Each
// beside its floor: the same widgets showing the same new texts and points with
// no calculation.
#include <benchmark/benchmark.h>

#include <QAbstractAxis>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "application.h"
#include "chart.h"
#include "chartdata.h"
#include "mainform.h"

namespace {

// One repetition is 10,000 changes; its figure is their median, so that the
// event loop's occasional work between keystrokes does not weigh in.
constexpr int kChanges = 10000;

// The median of one repetition's changes.
double Median(std::vector<double>& seconds) {
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    return seconds[seconds.size() / 2];
}

// A key typed into a field, as the window receives it from the keyboard.
void Type(QWidget* field, Qt::Key key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// The i-th of a series of keystrokes that turn a field's text back and forth
// between its own and that text with a "0" added at the end: a distance of
// 10 km and 100 km, a power of 100 W and 1000 W.
void TypeChange(QLineEdit* field, int i) {
    field->end(false);
    if (i % 2 == 0)
        Type(field, Qt::Key_0, QStringLiteral("0"));
    else
        Type(field, Qt::Key_Backspace);
}

// A keystroke as the user sees it: from the key to the new text of Edit1 and
// the new results in Label6 painted. `change(window, i)` makes the i-th change.
template <typename Change>
void TimeKeystrokes(benchmark::State& state, bool clearVectorState, Change change) {
    Application::SetClearVectorState(clearVectorState);
    const auto mainWindow = std::make_unique<TGenForm>();
    mainWindow->show();
    QApplication::processEvents();
    std::vector<double> seconds(kChanges);
    for (auto _ : state) {
        for (int i = 0; i < kChanges; ++i) {
            const QString before = mainWindow->Label6->text();
            const auto start = std::chrono::steady_clock::now();
            change(*mainWindow, i);
            // The painting of both follows through the event loop.
            QApplication::processEvents();
            const auto end = std::chrono::steady_clock::now();
            if (mainWindow->Label6->text() == before) {
                state.SkipWithError("Label6 did not change");
                break;
            }
            seconds[i] = std::chrono::duration<double>(end - start).count();
        }
        state.SetIterationTime(Median(seconds));
    }
    Application::SetClearVectorState(true);
}

void Keystroke(benchmark::State& state, bool clearVectorState) {
    TimeKeystrokes(state, clearVectorState,
                   [](TGenForm& window, int i) { TypeChange(window.Edit1, i); });
}

// clearVectorState: as the program runs, or with the application leaving the
// vector registers as painting left them, to show what the clearing saves.
void BM_Keystroke(benchmark::State& state) {
    Keystroke(state, true);
}

void BM_Keystroke_VectorStateLeft(benchmark::State& state) {
    Keystroke(state, false);
}

// The keystroke's floor: the same edit box and the same results panel (the
// same widget, font, palette and selection settings) take the same key and the
// same new results and repaint, with no calculation and no reading of inputs:
// Edit1's change reaches no handler, and Label6 takes the results written
// beforehand, the way the window writes them.
void BM_KeystrokeFloor(benchmark::State& state) {
    QString results[2];
    {
        TGenForm window;
        for (int k = 0; k < 2; ++k) {
            TypeChange(window.Edit1, k);
            results[k] = window.Label6->text();
        }
    }
    TimeKeystrokes(state, true, [&results](TGenForm& window, int i) {
        {
            const QSignalBlocker quiet(window.Edit1);
            TypeChange(window.Edit1, i);
        }
        QLabel* panel = window.Label6;
        // Without a document while the panel does not have the focus.
        panel->setFocusPolicy(Qt::NoFocus);
        panel->setText(results[i % 2]);
        panel->adjustSize();
        panel->setFocusPolicy(Qt::StrongFocus);
    });
}

// Counts the paintings of a widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Opens the chart beside the main window; `prepare(window)` runs once, then
// `change(window, prepared, i)` makes the i-th of 100 changes, each timed to
// the chart's next painting. One repetition's figure is their median.
template <typename Prepare, typename Change>
void TimeChartChanges(benchmark::State& state, bool clearVectorState, Prepare prepare,
                      Change change) {
    Application::SetClearVectorState(clearVectorState);
    constexpr int kChartChanges = 100;
    const auto mainWindow = std::make_unique<TGenForm>();
    mainWindow->show();
    mainWindow->Chart().Show();
    QApplication::processEvents();
    const auto prepared = prepare(*mainWindow);
    PaintCounter counter;
    LiveChartForm()->ChartView->viewport()->installEventFilter(&counter);
    std::vector<double> seconds(kChartChanges);
    for (auto _ : state) {
        for (int i = 0; i < kChartChanges; ++i) {
            const int paints = counter.paints;
            const auto start = std::chrono::steady_clock::now();
            const bool changed = change(*mainWindow, prepared, i);
            // The painting follows through the event loop, as for a user.
            for (int k = 0; k < 100 && counter.paints == paints; ++k) QApplication::processEvents();
            const auto end = std::chrono::steady_clock::now();
            if (!changed || counter.paints == paints) {
                state.SkipWithError("the chart did not follow");
                break;
            }
            seconds[i] = std::chrono::duration<double>(end - start).count();
        }
        state.SetIterationTime(Median(seconds));
    }
    Application::SetClearVectorState(true);
}

// With the chart open, a keystroke in the main window recomputes both curves
// over the whole grid (9,991 distances each, for the radius), the radius, the
// points drawn (about 1,000 per curve) and paints the chart. The changes are
// of the power, between 100 W and 1000 W.
void ChartKeystroke(benchmark::State& state, bool clearVectorState) {
    TimeChartChanges(
        state, clearVectorState, [](TGenForm&) { return 0; },
        [](TGenForm& window, int, int i) {
            const double before = LiveChartForm()->Curves().Ereal.at(100);
            TypeChange(window.Edit5, i);
            return LiveChartForm()->Curves().Ereal.at(100) != before;
        });
}

void BM_ChartKeystroke(benchmark::State& state) {
    ChartKeystroke(state, true);
}

void BM_ChartKeystroke_VectorStateLeft(benchmark::State& state) {
    ChartKeystroke(state, false);
}

// What the chart shows for one power: every line's points and every axis's range.
struct ChartState {
    std::vector<std::pair<QXYSeries*, QList<QPointF>>> lines;
    std::vector<std::pair<QAbstractAxis*, std::pair<double, double>>> ranges;
};

ChartState StateOf(QChart* chart) {
    ChartState state;
    for (QAbstractSeries* series : chart->series()) {
        if (auto* line = qobject_cast<QXYSeries*>(series))
            state.lines.emplace_back(line, line->points());
        if (auto* area = qobject_cast<QAreaSeries*>(series)) {
            for (QXYSeries* bound : {static_cast<QXYSeries*>(area->upperSeries()),
                                     static_cast<QXYSeries*>(area->lowerSeries())})
                if (bound != nullptr) state.lines.emplace_back(bound, bound->points());
        }
    }
    for (QAbstractAxis* axis : chart->axes()) {
        if (auto* value = qobject_cast<QValueAxis*>(axis))
            state.ranges.push_back({axis, {value->min(), value->max()}});
        else if (auto* log = qobject_cast<QLogValueAxis*>(axis))
            state.ranges.push_back({axis, {log->min(), log->max()}});
    }
    return state;
}

// The chart keystroke's floor: Qt Charts draws the very series of the chart
// window (the same types, pens and numbers of points) with the points and axis
// ranges that the two powers give, taken beforehand; the key still reaches the
// edit box, but no calculation runs and none of the window's code is called.
void BM_ChartKeystrokeFloor(benchmark::State& state) {
    TimeChartChanges(
        state, true,
        [](TGenForm& window) {
            std::vector<ChartState> states;
            for (int k = 0; k < 2; ++k) {
                TypeChange(window.Edit5, k);
                QApplication::processEvents();
                states.push_back(StateOf(LiveChartForm()->ChartView->chart()));
            }
            return states;
        },
        [](TGenForm& window, const std::vector<ChartState>& states, int i) {
            {
                const QSignalBlocker quiet(window.Edit5);
                TypeChange(window.Edit5, i);
            }
            const ChartState& next = states[i % 2];
            for (const auto& [line, points] : next.lines) line->replace(points);
            for (const auto& [axis, range] : next.ranges) axis->setRange(range.first, range.second);
            return !next.lines.empty();
        });
}

// The chart's data alone: both curves over the grid.
void BM_ChartCurves(benchmark::State& state) {
    const FieldStrengthInputs in;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeChartCurves(in, p1546::Environment::Rural));
}

// The same with P.1546-6 at 50 %, 10 % and 1 % of time as well: against
// BM_ChartCurves of the same run, the price of the three more curves.
void BM_ChartCurvesWithTimes(benchmark::State& state) {
    const FieldStrengthInputs in;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ComputeChartCurves(in, p1546::Environment::Rural, std::nullopt, true));
}

}  // namespace

BENCHMARK(BM_Keystroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_VectorStateLeft)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartKeystroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartKeystroke_VectorStateLeft)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartKeystrokeFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartCurvesWithTimes)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    InitApplication(app);
    SetChartFactory(CreateChartWindow);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
