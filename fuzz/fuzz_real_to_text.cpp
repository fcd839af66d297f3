// RealToText then TextToReal gives back the same double for every double of
// up to 15 significant digits, under either separator. The one exception is
// the reading's double rounding: when the decimal rounds to extended precision
// exactly halfway between two doubles, the even one is read back.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extfunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double)) return 0;
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    if (!std::isfinite(raw)) return 0;
    // The double nearest to raw written with 15 significant digits.
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, raw, std::chars_format::scientific, 14);
    double value = 0;
    std::from_chars(buffer, written.ptr, value);
    if (!std::isfinite(value)) return 0;
    SetDecimalSeparator(",");
    const double backWithComma = TextToReal(RealToText(value));
    SetDecimalSeparator(".");
    const std::string text = RealToText(value);
    const double back = TextToReal(text);
    if (std::memcmp(&back, &backWithComma, sizeof back) != 0) std::abort();
    if (back != value) {
        long double extended = 0;
        std::from_chars(text.data(), text.data() + text.size(), extended);
        const long double midpoint = (static_cast<long double>(back) + value) / 2;
        if (std::nextafter(back, value) != value || extended != midpoint) std::abort();
    }
    return 0;
}
