// The exact, checked calculation against its floor, and the number texts
// against the standard conversions.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "baseline.h"
#include "extfunc.h"
#include "fieldstrength.h"
#include "resultstext.h"

namespace {

// 64 realistic input sets: every band, distances from 1 to 300 km, the listed
// heights, terrain categories, percentages and densities, some loss and gain.
std::vector<FieldStrengthInputs> RealisticInputs() {
    const char* bands[] = {"I", "II", "III", "IV", "V"};
    const char* distances[] = {"1",  "2.5", "7",   "10",  "15",  "23.5", "40", "55",
                               "84", "100", "130", "180", "250", "300",  "12", "60"};
    const char* txHeights[] = {"37.5", "50", "100", "150", "200", "300", "450"};
    const char* rxHeights[] = {"2", "10", "20", "40"};
    const char* terrains[] = {"15", "50", "110", "275"};
    const char* percents[] = {"10", "50", "90", "99", "70"};
    const char* densities[] = {"0", "5", "20", "45"};
    const char* powers[] = {"50000", "1000"};
    const char* losses[] = {"0", "1.5", "1.5"};
    const char* gains[] = {"0", "6", "6", "6"};
    std::vector<FieldStrengthInputs> sets;
    for (int i = 0; i < 64; ++i) {
        FieldStrengthInputs in;
        in.band = bands[i % 5];
        in.distance = distances[i % 16];
        in.txHeight = txHeights[(i * 3) % 7];
        in.rxHeight = rxHeights[(i / 3) % 4];
        in.terrain = terrains[(i / 5) % 4];
        in.locations = percents[i % 5];
        in.time = percents[(i / 2) % 5];
        in.density = densities[(i / 7) % 4];
        in.power = powers[i % 2];
        in.feederLoss = losses[i % 3];
        in.gain = gains[i % 4];
        sets.push_back(in);
    }
    return sets;
}

template <class Calculate>
void RunDefaults(benchmark::State& state, Calculate calculate) {
    SetDecimalSeparator(".");
    const FieldStrengthInputs in;
    for (auto _ : state) benchmark::DoNotOptimize(calculate(in));
}

template <class Calculate>
void RunRotating(benchmark::State& state, Calculate calculate) {
    SetDecimalSeparator(".");
    const auto sets = RealisticInputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculate(sets[i]));
        i = (i + 1) % sets.size();
    }
}

std::string Exact(const FieldStrengthInputs& in) {
    return ResultsText(CalculateFieldStrengthResult(in));
}

void BM_Calculation_Defaults(benchmark::State& s) {
    RunDefaults(s, Exact);
}
void BM_Baseline_Defaults(benchmark::State& s) {
    RunDefaults(s, BaselineFieldStrength);
}
void BM_Calculation_Rotating64(benchmark::State& s) {
    RunRotating(s, Exact);
}
void BM_Baseline_Rotating64(benchmark::State& s) {
    RunRotating(s, BaselineFieldStrength);
}

const std::vector<std::string> kTexts = {"10",  "100",    "37.5", "0.01", "535.25", "-3",
                                         "1e3", "12.345", "99.9", "0",    "2.5e-7", "275"};

void BM_TextToReal(benchmark::State& state) {
    SetDecimalSeparator(".");
    for (auto _ : state)
        for (const auto& t : kTexts) benchmark::DoNotOptimize(TextToReal(t));
}

void BM_FromChars(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& t : kTexts) {
            double v;
            std::from_chars(t.data(), t.data() + t.size(), v);
            benchmark::DoNotOptimize(v);
        }
}

const double kValues[] = {54,      -10,    63.1, 76.9, 104.6, 0.05, 1234567890123456.0,
                          -2.5e-7, 535.25, 0.1,  96.9, 12.3};

void BM_RealToText(benchmark::State& state) {
    SetDecimalSeparator(".");
    for (auto _ : state)
        for (double v : kValues) benchmark::DoNotOptimize(RealToText(v));
}

void BM_ToChars(benchmark::State& state) {
    for (auto _ : state)
        for (double v : kValues) {
            char buffer[32];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
            benchmark::DoNotOptimize(std::string(buffer, r.ptr));
        }
}

}  // namespace

BENCHMARK(BM_Calculation_Defaults);
BENCHMARK(BM_Baseline_Defaults);
BENCHMARK(BM_Calculation_Rotating64);
BENCHMARK(BM_Baseline_Rotating64);
BENCHMARK(BM_TextToReal);
BENCHMARK(BM_FromChars);
BENCHMARK(BM_RealToText);
BENCHMARK(BM_ToChars);

BENCHMARK_MAIN();
