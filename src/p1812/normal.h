// Attachment 2: the inverse complementary cumulative normal distribution, by
// the Recommendation's rational approximation (its error is below 4.5·10⁻⁴;
// the method's results were fitted with it, so it is kept rather than an
// exact inverse). Inline: a prediction calls it a few times.
#pragma once

#include <cmath>

namespace p1812 {

// I(x): the value exceeded with probability x, 0 < x < 1; x is first held
// within [10⁻⁶, 1 − 10⁻⁶], as the references hold it.
inline double InverseNormal(double x) {
    constexpr double C0 = 2.515516698, C1 = 0.802853, C2 = 0.010328;
    constexpr double D1 = 1.432788, D2 = 0.189269, D3 = 0.001308;
    if (x < 1e-6) x = 1e-6;
    if (x > 1 - 1e-6) x = 1 - 1e-6;
    const auto upper = [](double y) {
        const double T = std::sqrt(-2.0 * std::log(y));                                    // (97a)
        const double C = ((C2 * T + C1) * T + C0) / (((D3 * T + D2) * T + D1) * T + 1.0);  // (97b)
        return T - C;
    };
    return x <= 0.5 ? upper(x) : -upper(1.0 - x);  // Att. 2, eq. (96a, b)
}

}  // namespace p1812
