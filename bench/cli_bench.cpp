// A sweep of 100,000 distances through the command-line tool's own code,
// against the same rows from the plain-double floor.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "baseline.h"
#include "cli.h"
#include "extfunc.h"

namespace {

const char* NoEnvironment(const char*) {
    return nullptr;
}

void BM_Sweep100k(benchmark::State& state) {
    const std::vector<std::string> args = {"sweep", "--from", "1", "--to", "100000", "--step", "1"};
    for (auto _ : state) {
        std::ostringstream out, err;
        benchmark::DoNotOptimize(RunCli(args, out, err, NoEnvironment));
        benchmark::DoNotOptimize(out.str().size());
    }
}

void BM_Baseline_Sweep100k(benchmark::State& state) {
    SetDecimalSeparator(".");
    for (auto _ : state) {
        std::ostringstream out;
        FieldStrengthInputs in;
        for (int i = 0; i < 100000; ++i) {
            in.distance = std::to_string(1 + i);
            out << in.distance << '\t' << BaselineFieldStrength(in) << '\n';
        }
        benchmark::DoNotOptimize(out.str().size());
    }
}

}  // namespace

BENCHMARK(BM_Sweep100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_Sweep100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
