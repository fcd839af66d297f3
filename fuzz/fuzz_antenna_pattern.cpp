// An antenna pattern read from arbitrary text: an error naming a line of the
// text, or a pattern whose attenuation toward any azimuth, turned any way,
// lies between its smallest and largest tabulated attenuation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    terrain::AntennaPattern pattern;
    try {
        pattern = terrain::ParseAntennaPattern(text, "fuzz");
    } catch (const terrain::PatternError& error) {
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        if (error.line() > lines + 1 || error.file() != "fuzz") std::abort();
        return 0;
    }
    const auto& points = pattern.Points();
    if (points.empty()) std::abort();
    double low = points[0].attenuation, high = low;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        if (!(p.angle >= 0 && p.angle < 360) || !std::isfinite(p.attenuation) ||
            p.attenuation < 0) {
            std::abort();
        }
        if (i > 0 && !(p.angle > points[i - 1].angle)) std::abort();
        low = std::min(low, p.attenuation);
        high = std::max(high, p.attenuation);
    }
    // Azimuths and turns from the input's own bytes, wide of 0-360 both ways.
    for (std::size_t i = 0; i + 1 < std::min<std::size_t>(size, 16); i += 2) {
        const double turn = (data[i] - 128) * 7.3;
        const double azimuth = (data[i + 1] - 128) * 3.1;
        const double a = pattern.Turned(turn).AttenuationDb(azimuth);
        if (!(a >= low && a <= high)) std::abort();
    }
    return 0;
}
