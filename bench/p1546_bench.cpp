// One ITU-R P.1546-6 prediction without a profile, against its floor: the bare
// interpolation of one table in distance and height.
#include <benchmark/benchmark.h>

#include <vector>

#include "interpolation.h"
#include "p1546.h"

namespace {

// 64 realistic points: the five band centres, times, heights, receivers and
// distances from 1 to 1000 km.
std::vector<p1546::Inputs> RealisticInputs() {
    const double frequencies[] = {54.5, 85.25, 199.25, 535.25, 731.25};
    const double times[] = {50, 10, 1, 5, 50, 20, 50};
    const double heights[] = {37.5, 100, 150, 300, 450, 600, 1200, 75, 20};
    const double distances[] = {1,  2.5, 7,   10,  15,  23.5, 40,  55,
                                84, 100, 130, 180, 250, 300,  650, 1000};
    const p1546::Environment environments[] = {
        p1546::Environment::Rural, p1546::Environment::Suburban, p1546::Environment::Urban,
        p1546::Environment::DenseUrban};
    std::vector<p1546::Inputs> sets;
    for (int i = 0; i < 64; ++i) {
        p1546::Inputs in;
        in.f = frequencies[i % 5];
        in.t = times[i % 7];
        in.heff = heights[i % 9];
        in.d = distances[i % 16];
        in.environment = environments[(i / 3) % 4];
        in.h2 = (i % 3) ? 10 : 1.5;
        in.q = (i % 4) ? 50 : 90;
        in.erp = 10;
        sets.push_back(in);
    }
    return sets;
}

void BM_P1546Point(benchmark::State& state) {
    const auto sets = RealisticInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1546::Predict(sets[i]).E);
        i = (i + 1) % sets.size();
    }
}
BENCHMARK(BM_P1546Point);

// The floor: the same points read from one table (land, 50 %, 600 MHz),
// bracketed and interpolated in log distance and log height, nothing else.
void BM_P1546TableInterpolation(benchmark::State& state) {
    const auto sets = RealisticInputs();
    const p1546::Table& table = p1546::SelectTable(p1546::Zone::Land, 50, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        const p1546::Inputs& in = sets[i];
        const p1546::Bracket h =
            p1546::LogBracket(p1546::kNominalHeights, p1546::kHeightCount, in.heff);
        const p1546::Bracket d = p1546::DistanceBracket(in.d);
        benchmark::DoNotOptimize(p1546::FieldAboveTenMetres(table, h, d, 200));
        i = (i + 1) % sets.size();
    }
}
BENCHMARK(BM_P1546TableInterpolation);

// A grid of 999,001 distances (1 to 1000 km by 1 m) on one core, as a sweep
// computes it: the same inputs, one distance after another.
void BM_P1546Grid1M(benchmark::State& state) {
    p1546::Inputs in;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k <= 999000; ++k) {
            in.d = 1 + k * 0.001;
            sum += p1546::Predict(in).E;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 999001);
}
BENCHMARK(BM_P1546Grid1M)->Unit(benchmark::kMillisecond);

// The floor of the Python module's array call: the library's own loop over a
// million points (1 to 1000 km, nine heights in turn), on one core.
void BM_P1546Array1M(benchmark::State& state) {
    constexpr int n = 1000000;
    const double heights[] = {37.5, 100, 150, 300, 450, 600, 1200, 75, 20};
    std::vector<double> E(n), Lb(n);
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            p1546::Inputs in;
            in.d = 1 + k * (999.0 / (n - 1));
            in.heff = heights[k % 9];
            const p1546::Result r = p1546::Predict(in);
            E[k] = r.E;
            Lb[k] = r.Lb;
        }
        benchmark::DoNotOptimize(E.data());
        benchmark::DoNotOptimize(Lb.data());
    }
}
BENCHMARK(BM_P1546Array1M)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
