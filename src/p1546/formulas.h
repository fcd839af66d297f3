// The small functions of Annex 5 that several steps share: the free-space and
// maximum field strengths, the knife-edge loss, the inverse complementary
// normal distribution, the 0.6 Fresnel clearance distance and the slope
// distance. Inline: a prediction calls them many times.
#pragma once

#include <cmath>
#include <numbers>

namespace p1546 {

// Degrees from a tangent: arctan in radians times 180/π.
inline double Atand(double x) {
    return std::atan(x) * (180.0 / std::numbers::pi);
}

// Free-space field strength for 1 kW e.r.p. at x km [dB(µV/m)].
inline double Efs(double x) {
    return 106.9 - 20.0 * std::log10(x);
}  // Annex 5 §2, eq. (2)

// Sea enhancement at x km for t % of time [dB]; zero at 50 %.
inline double Ese(double x, double t) {  // Annex 5 §2, eq. (3)
    return 2.38 * (1.0 - std::exp(-x / 8.94)) * std::log10(50.0 / t);
}

// Knife-edge diffraction loss [dB].
inline double J(double nu) {  // Annex 5 §4.3, eq. (12a)
    const double v = nu - 0.1;
    return 6.9 + 20.0 * std::log10(std::sqrt(v * v + 1.0) + v);
}

// The loss J where the Recommendation counts it only above ν = -0.7806.
inline double JAboveLimit(double nu) {
    return nu > -0.7806 ? J(nu) : 0.0;
}  // eq. (12a)

// Inverse complementary cumulative normal distribution, the Recommendation's
// rational approximation (not an exact inverse: the curves were fitted with it).
// 0 < x < 1.
inline double Qi(double x) {  // Annex 5 §16
    constexpr double C0 = 2.515517, C1 = 0.802853, C2 = 0.010328;
    constexpr double D1 = 1.432788, D2 = 0.189269, D3 = 0.001308;
    const auto upper = [](double y) {
        const double T = std::sqrt(-2.0 * std::log(y));
        const double C = ((C2 * T + C1) * T + C0) / (((D3 * T + D2) * T + D1) * T + 1.0);
        return T - C;
    };
    return x <= 0.5 ? upper(x) : -upper(1.0 - x);
}

// Distance [km] at which 0.6 of the first Fresnel zone just clears a smooth
// Earth, for f [MHz] and the two antenna heights [m]; h1 below 0 counts as 0.
inline double D06(double f, double h1, double h2) {  // Annex 5 §18
    if (h1 < 0) h1 = 0;
    const double Df = 0.0000389 * f * h1 * h2;
    const double Dh = 4.1 * (std::sqrt(h1) + std::sqrt(h2));
    const double d = Df * Dh / (Df + Dh);
    return d < 0.001 ? 0.001 : d;
}

// Slope distance [km] between the two antennas at horizontal distance x [km]:
// dh is the difference of their heights above sea level [m].
inline double Dslope(double x, double dh) {  // Annex 5 §14
    return std::sqrt(x * x + 1e-6 * dh * dh);
}

}  // namespace p1546
