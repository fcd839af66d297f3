// The main window's answer to a keystroke: the time from a change of the
// distance in Edit1 to the new results in Label6, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <vector>

#include "application.h"
#include "mainform.h"

namespace {

// One repetition is 10,000 changes; its figure is their median, so that the
// event loop's occasional work between keystrokes does not weigh in.
constexpr int kChanges = 10000;

void BM_Keystroke(benchmark::State& state) {
    CreateWindows();
    GenForm->show();
    QApplication::processEvents();
    // Edit1 starts at "10": every change writes a new distance.
    const QString distances[] = {QStringLiteral("20"), QStringLiteral("10")};
    std::vector<double> seconds(kChanges);
    for (auto _ : state) {
        for (int i = 0; i < kChanges; ++i) {
            const QString before = GenForm->Label6->text();
            const auto start = std::chrono::steady_clock::now();
            GenForm->Edit1->setText(distances[i % 2]);
            const auto end = std::chrono::steady_clock::now();
            if (GenForm->Label6->text() == before) {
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
    DestroyWindows();
}

}  // namespace

BENCHMARK(BM_Keystroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitApplication(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
