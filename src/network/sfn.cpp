#include "sfn.h"

#include <array>
#include <cmath>
#include <limits>

namespace network {

namespace {

// DVB-T and DVB-T2 in 8 MHz channels: the elementary period 7/64 µs, the
// useful time the FFT's size of periods. DVB-T2's guard intervals as each
// FFT size allows them.
constexpr double kDvbPeriod = 7.0 / 64;
// DAB's elementary period 1/2.048 µs; each mode's useful time and guard interval.
constexpr double kDabPeriod = 1 / 2.048;

struct Fraction {
    const char* name;
    double value;
};
constexpr std::array<Fraction, 7> kGuards = {{{"1/128", 1.0 / 128},
                                              {"1/32", 1.0 / 32},
                                              {"1/16", 1.0 / 16},
                                              {"19/256", 19.0 / 256},
                                              {"1/8", 1.0 / 8},
                                              {"19/128", 19.0 / 128},
                                              {"1/4", 1.0 / 4}}};

struct System {
    std::string name;
    SfnTiming timing;
};

const std::vector<System>& Systems() {
    static const std::vector<System> systems = [] {
        std::vector<System> out;
        for (const auto& [fft, size] : {std::pair{"2k", 2048}, std::pair{"8k", 8192}}) {
            for (const char* guard : {"1/4", "1/8", "1/16", "1/32"}) {
                for (const Fraction& g : kGuards) {
                    if (std::string_view(g.name) != guard) continue;
                    const double tu = size * kDvbPeriod;
                    out.push_back({std::string("dvbt-") + fft + "-" + g.name, {tu, tu * g.value}});
                }
            }
        }
        // DVB-T2: which guard intervals each FFT size has.
        const struct {
            const char* fft;
            int size;
            const char* guards;
        } t2[] = {
            {"1k", 1024, "1/16 1/8 1/4"},
            {"2k", 2048, "1/32 1/16 1/8 1/4"},
            {"4k", 4096, "1/32 1/16 1/8 1/4"},
            {"8k", 8192, "1/128 1/32 1/16 19/256 1/8 19/128 1/4"},
            {"16k", 16384, "1/128 1/32 1/16 19/256 1/8 19/128 1/4"},
            {"32k", 32768, "1/128 1/32 1/16 19/256 1/8 19/128"},
        };
        for (const auto& mode : t2) {
            const std::string guards = std::string(" ") + mode.guards + " ";
            for (const Fraction& g : kGuards) {
                if (guards.find(std::string(" ") + g.name + " ") == std::string::npos) continue;
                const double tu = mode.size * kDvbPeriod;
                out.push_back(
                    {std::string("dvbt2-") + mode.fft + "-" + g.name, {tu, tu * g.value}});
            }
        }
        const struct {
            const char* mode;
            int useful, guard;  // elementary periods
        } dab[] = {{"i", 2048, 504}, {"ii", 512, 126}, {"iii", 256, 63}, {"iv", 1024, 252}};
        for (const auto& mode : dab) {
            out.push_back({std::string("dab-") + mode.mode,
                           {mode.useful * kDabPeriod, mode.guard * kDabPeriod}});
        }
        return out;
    }();
    return systems;
}

}  // namespace

std::optional<SfnTiming> SystemTiming(std::string_view name) {
    for (const System& system : Systems()) {
        if (system.name == name) return system.timing;
    }
    return std::nullopt;
}

std::vector<std::string> SystemNames() {
    std::vector<std::string> names;
    for (const System& system : Systems()) names.push_back(system.name);
    return names;
}

double SfnWeight(double dt, const SfnTiming& timing) {
    const double tu = timing.usefulTime, tg = timing.guardInterval;
    if (dt < -tu) return 0;
    if (dt < 0) return (tu + dt) / tu * ((tu + dt) / tu);
    if (dt <= tg) return 1;
    if (dt <= tu + tg) return (tu + tg - dt) / tu * ((tu + tg - dt) / tu);
    return 0;
}

SfnPowers SfnAt(const SfnOptions& options, terrain::GeoPoint place,
                const std::vector<std::optional<float>>& fields, const LocationSpread* spread) {
    const std::size_t n = options.members.size();
    std::vector<double> arrival(n, 0);
    // The window's start: the strongest signal's arrival (the first of
    // equals), or the earliest of those that reach the minimum field, the
    // strongest's when none does.
    std::optional<std::size_t> strongest, first;
    for (std::size_t m = 0; m < n; ++m) {
        if (!fields[m]) continue;
        arrival[m] = terrain::Inverse(options.places[m], place).distance / 1000 / kLightKmPerUs +
                     options.delays[m];
        if (!strongest || *fields[m] > *fields[*strongest]) strongest = m;
        if (*fields[m] >= options.minField && (!first || arrival[m] < arrival[*first])) first = m;
    }
    SfnPowers powers;
    if (!strongest) return powers;
    const std::size_t at = options.window == FftWindow::First && first ? *first : *strongest;
    for (std::size_t m = 0; m < n; ++m) {
        if (!fields[m]) continue;
        const double dt = arrival[m] - arrival[at];
        double w = SfnWeight(dt, options.timing);
        if (options.echoLimit && std::abs(dt) > *options.echoLimit) w = 0;
        if (spread) {
            const double p = spread->MedianPower(*fields[m]);
            powers.wanted += w * p;
            powers.interference += (1 - w) * p;
            powers.wantedSquares += w * p * (w * p);
            powers.interferenceSquares += (1 - w) * p * ((1 - w) * p);
            continue;
        }
        const double p = std::pow(10.0, *fields[m] / 10.0);
        powers.wanted += w * p;
        powers.interference += (1 - w) * p;
    }
    return powers;
}

}  // namespace network
