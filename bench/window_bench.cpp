// The main window's answer to a keystroke: the time from a change of the
// distance in Edit1 to the new results in Label6, offscreen; and with the chart
// window open, from a change of the power to the chart painted anew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "application.h"
#include "chart.h"
#include "chartdata.h"
#include "mainform.h"

namespace {

// One repetition is 10,000 changes; its figure is their median, so that the
// event loop's occasional work between keystrokes does not weigh in.
constexpr int kChanges = 10000;

// clearVectorState: as the program runs, or with the application leaving the
// vector registers as painting left them, to show what the clearing saves.
void Keystroke(benchmark::State& state, bool clearVectorState) {
    Application::SetClearVectorState(clearVectorState);
    const auto mainWindow = std::make_unique<TGenForm>();
    mainWindow->show();
    QApplication::processEvents();
    // Edit1 starts at "10": every change writes a new distance.
    const QString distances[] = {QStringLiteral("20"), QStringLiteral("10")};
    std::vector<double> seconds(kChanges);
    for (auto _ : state) {
        for (int i = 0; i < kChanges; ++i) {
            const QString before = mainWindow->Label6->text();
            const auto start = std::chrono::steady_clock::now();
            mainWindow->Edit1->setText(distances[i % 2]);
            const auto end = std::chrono::steady_clock::now();
            if (mainWindow->Label6->text() == before) {
                state.SkipWithError("Label6 did not change");
                break;
            }
            seconds[i] = std::chrono::duration<double>(end - start).count();
            // The window repaints between keystrokes, as it does for a user.
            QApplication::processEvents();
        }
        std::nth_element(seconds.begin(), seconds.begin() + kChanges / 2, seconds.end());
        state.SetIterationTime(seconds[kChanges / 2]);
    }
    Application::SetClearVectorState(true);
}

void BM_Keystroke(benchmark::State& state) {
    Keystroke(state, true);
}

void BM_Keystroke_VectorStateLeft(benchmark::State& state) {
    Keystroke(state, false);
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

// With the chart open, a keystroke in the main window recomputes both curves
// over the whole grid (9,991 distances each, for the radius), the radius, the
// points drawn (about 1,000 per curve) and paints the chart. One repetition is
// 100 changes of the power between 100 W and 1000 W; its figure is their median.
void ChartKeystroke(benchmark::State& state, bool clearVectorState) {
    Application::SetClearVectorState(clearVectorState);
    constexpr int kChartChanges = 100;
    const auto mainWindow = std::make_unique<TGenForm>();
    mainWindow->show();
    mainWindow->Chart().Show();
    QApplication::processEvents();
    PaintCounter counter;
    ChartForm->ChartView->viewport()->installEventFilter(&counter);
    const QString powers[] = {QStringLiteral("1000"), QStringLiteral("100")};
    std::vector<double> seconds(kChartChanges);
    for (auto _ : state) {
        for (int i = 0; i < kChartChanges; ++i) {
            const double before = ChartForm->Curves().Ereal.at(100);
            const int paints = counter.paints;
            const auto start = std::chrono::steady_clock::now();
            mainWindow->Edit5->setText(powers[i % 2]);
            // The painting follows through the event loop, as for a user.
            for (int k = 0; k < 100 && counter.paints == paints; ++k) QApplication::processEvents();
            const auto end = std::chrono::steady_clock::now();
            if (ChartForm->Curves().Ereal.at(100) == before || counter.paints == paints) {
                state.SkipWithError("the chart did not follow");
                break;
            }
            seconds[i] = std::chrono::duration<double>(end - start).count();
        }
        std::nth_element(seconds.begin(), seconds.begin() + kChartChanges / 2, seconds.end());
        state.SetIterationTime(seconds[kChartChanges / 2]);
    }
    Application::SetClearVectorState(true);
}

void BM_ChartKeystroke(benchmark::State& state) {
    ChartKeystroke(state, true);
}

void BM_ChartKeystroke_VectorStateLeft(benchmark::State& state) {
    ChartKeystroke(state, false);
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
BENCHMARK(BM_ChartKeystroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartKeystroke_VectorStateLeft)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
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
