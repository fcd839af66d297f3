// Equation numbers are those of P.1812-6 (see p1812.cpp).
#include "diffraction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace p1812 {

namespace {

constexpr double kLowest = -std::numeric_limits<double>::infinity();
constexpr int kH = static_cast<int>(Polarization::Horizontal);
constexpr int kV = static_cast<int>(Polarization::Vertical);

// The wavelength [m] at f [GHz], with the speed of light P.2001 takes.
double Wavelength(double f) {
    return 0.2998 / f;
}

// The knife-edge loss [dB]; nothing where the edge stands well below the ray.
double J(double nu) {  // §4.3.1, eq. (12)
    if (!(nu > -0.78)) return 0;
    const double v = nu - 0.1;
    return 6.9 + 20 * std::log10(std::sqrt(v * v + 1) + v);
}

// §4.3.1 over the heights z(i) of the intermediate points.
template <typename Height>
Bullington BullingtonOver(std::span<const ProfilePoint> profile, Height z, double at, double ar,
                          double ap, double lambda) {
    const std::size_t n = profile.size();
    const double d = profile[n - 1].d;
    const double Ce = 1 / ap;  // effective Earth curvature [1/km]
    Bullington b;
    b.Stim = kLowest;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double di = profile[i].d;
        b.Stim = std::max(b.Stim, (z(i) + 500 * Ce * di * (d - di) - at) / di);  // eq. (13)
    }
    b.Str = (ar - at) / d;  // eq. (14)
    b.obstructed = !(b.Stim < b.Str);
    if (!b.obstructed) {
        // Line of sight over the profile: the point that comes nearest the ray.
        b.nu = kLowest;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double di = profile[i].d;
            const double nu = (z(i) + 500 * Ce * di * (d - di) - (at * (d - di) + ar * di) / d) *
                              std::sqrt(0.002 * d / (lambda * di * (d - di)));
            b.nu = std::max(b.nu, nu);  // eq. (15)
        }
    } else {
        b.Srim = kLowest;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double di = profile[i].d;
            b.Srim =
                std::max(b.Srim, (z(i) + 500 * Ce * di * (d - di) - ar) / (d - di));  // eq. (17)
        }
        b.dbp = (ar - at + b.Srim * d) / (b.Stim + b.Srim);  // eq. (18)
        b.nu = (at + b.Stim * b.dbp - (at * (d - b.dbp) + ar * b.dbp) / d) *
               std::sqrt(0.002 * d / (lambda * b.dbp * (d - b.dbp)));  // eq. (19)
    }
    b.Luc = J(b.nu);                                                 // eq. (16), (20)
    b.Lbull = b.Luc + (1 - std::exp(-b.Luc / 6)) * (10 + 0.02 * d);  // eq. (21)
    return b;
}

// §4.3.3 for one ground, relative permittivity epsr and conductivity sigma [S/m].
void FirstTermOver(double d, double hte, double hre, double adft, double f, double epsr,
                   double sigma, double (&Ldft)[2]) {
    const double s = 18 * sigma / f;
    double K[2];
    K[kH] = 0.036 * std::pow(adft * f, -1.0 / 3) *
            std::pow((epsr - 1) * (epsr - 1) + s * s, -0.25);  // eq. (29a)
    K[kV] = K[kH] * std::sqrt(epsr * epsr + s * s);            // eq. (29b)
    for (int pol : {kH, kV}) {
        const double K2 = K[pol] * K[pol], K4 = K2 * K2;
        const double beta = (1 + 1.6 * K2 + 0.67 * K4) / (1 + 4.5 * K2 + 1.53 * K4);  // eq. (30)
        const double X = 21.88 * beta * std::cbrt(f / (adft * adft)) * d;             // eq. (31)
        const double Yfactor = 0.9575 * beta * std::cbrt(f * f / adft);               // eq. (32)
        const double F = X >= 1.6 ? 11 + 10 * std::log10(X) - 17.6 * X
                                  : -20 * std::log10(X) - 5.6488 * std::pow(X, 1.425);  // eq. (33)
        const double Gmin = 2 + 20 * std::log10(K[pol]);
        const auto G = [&](double Y) {
            const double B = beta * Y;  // eq. (35)
            const double g = B > 2 ? 17.6 * std::sqrt(B - 1.1) - 5 * std::log10(B - 1.1) - 8
                                   : 20 * std::log10(B + 0.1 * B * B * B);  // eq. (34)
            return std::max(g, Gmin);
        };
        Ldft[pol] = -F - G(Yfactor * hte) - G(Yfactor * hre);  // eq. (36)
    }
}

}  // namespace

LineOfSight LineOfSightLoss(double f, double d, double hts, double hrs, double dltPlusDlr, double p,
                            double beta0) {
    LineOfSight los;
    const double dh = (hts - hrs) / 1000;
    los.dfs = std::sqrt(d * d + dh * dh);                             // §4.2, eq. (8a)
    los.Lbfs = 92.4 + 20 * std::log10(f) + 20 * std::log10(los.dfs);  // eq. (8)
    const double multipath = 2.6 * (1 - std::exp(-0.1 * dltPlusDlr));
    los.Lb0p = los.Lbfs + multipath * std::log10(p / 50);      // eqs (9a), (10)
    los.Lb0b = los.Lbfs + multipath * std::log10(beta0 / 50);  // eqs (9b), (11)
    return los;
}

Bullington BullingtonLoss(std::span<const ProfilePoint> profile, Surface surface, double at,
                          double ar, double ap, double lambda) {
    switch (surface) {
        case Surface::Clutter: {
            // §3.2: the clutter stands on the intermediate points only; the
            // antennas stand on the ground.
            const auto g = [profile](std::size_t i) { return profile[i].h + profile[i].R; };
            return BullingtonOver(profile, g, at, ar, ap, lambda);
        }
        case Surface::Smooth:
            break;
    }
    return BullingtonOver(
        profile, [](std::size_t) { return 0.0; }, at, ar, ap, lambda);
}

void FirstTermLoss(double d, double hte, double hre, double adft, double f, double omega,
                   double (&Ldft)[2]) {
    double land[2], sea[2];
    FirstTermOver(d, hte, hre, adft, f, 22, 0.003, land);  // §4.3.3: land
    FirstTermOver(d, hte, hre, adft, f, 80, 5, sea);       // §4.3.3: sea
    for (int pol : {kH, kV}) Ldft[pol] = omega * sea[pol] + (1 - omega) * land[pol];  // eq. (28)
}

SphericalEarth SphericalEarthLoss(double d, double hte, double hre, double ap, double f,
                                  double omega) {
    SphericalEarth s;
    s.dlos = std::sqrt(2 * ap) * (std::sqrt(0.001 * hte) + std::sqrt(0.001 * hre));  // eq. (22)
    if (d >= s.dlos) {
        FirstTermLoss(d, hte, hre, ap, f, omega, s.Ldsph);  // §4.3.2: beyond the horizon
        return s;
    }
    // Within the marginal line of sight: the smallest clearance between the
    // curved Earth and the ray, against the clearance that gives no loss.
    const double c = (hte - hre) / (hte + hre);         // eq. (24d)
    const double m = 250 * d * d / (ap * (hte + hre));  // eq. (24e)
    const double q =
        std::clamp(1.5 * c * std::sqrt(3 * m / ((m + 1) * (m + 1) * (m + 1))), -1.0, 1.0);
    const double b = 2 * std::sqrt((m + 1) / (3 * m)) *
                     std::cos(std::numbers::pi / 3 + std::acos(q) / 3);  // eq. (24c)
    const double dse1 = d * (1 + b) / 2;                                 // eq. (24a)
    const double dse2 = d - dse1;                                        // eq. (24b)
    s.hse = ((hte - 500 * dse1 * dse1 / ap) * dse2 + (hre - 500 * dse2 * dse2 / ap) * dse1) /
            d;                                                     // eq. (23)
    s.hreq = 17.456 * std::sqrt(dse1 * dse2 * Wavelength(f) / d);  // eq. (25)
    if (s.hse > s.hreq) return s;
    const double root = d / (std::sqrt(hte) + std::sqrt(hre));
    const double aem = 500 * root * root;  // eq. (26)
    double Ldft[2];
    FirstTermLoss(d, hte, hre, aem, f, omega, Ldft);
    for (int pol : {kH, kV}) {
        // A negative first-term loss counts as none, polarization by polarization.
        s.Ldsph[pol] = (1 - s.hse / s.hreq) * std::max(Ldft[pol], 0.0);  // eq. (27)
    }
    return s;
}

DeltaBullington DeltaBullingtonLoss(std::span<const ProfilePoint> profile, double hts, double hrs,
                                    double hstd, double hsrd, double ap, double f, double omega) {
    const double lambda = Wavelength(f);
    const double d = profile.back().d;
    DeltaBullington db;
    db.actual = BullingtonLoss(profile, Surface::Clutter, hts, hrs, ap, lambda);  // §4.3.4
    // The smooth path, with the antennas above the smooth surface of §5.6.2.
    const double htep = hts - hstd;  // eq. (37a)
    const double hrep = hrs - hsrd;  // eq. (37b)
    db.smooth = BullingtonLoss(profile, Surface::Smooth, htep, hrep, ap, lambda);
    db.spherical = SphericalEarthLoss(d, htep, hrep, ap, f, omega);  // eq. (38a, b)
    for (int pol : {kH, kV}) {
        db.Ld[pol] =
            db.actual.Lbull + std::max(db.spherical.Ldsph[pol] - db.smooth.Lbull, 0.0);  // eq. (39)
    }
    return db;
}

}  // namespace p1812
