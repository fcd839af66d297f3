// Equation numbers are those of P.1812-6 (see p1812.cpp).
#include "pathanalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace p1812 {

PathGeometry AnalysePath(std::span<const ProfilePoint> profile, double hts, double hrs, double ae,
                         double lambda) {
    const std::size_t n = profile.size();
    const double d = profile[n - 1].d;
    const double h1 = profile[0].h, hn = profile[n - 1].h;
    constexpr double kLowest = -std::numeric_limits<double>::infinity();
    PathGeometry g;

    // Att. 1 §4: the elevation of each intermediate point seen from the
    // transmitting antenna, the Earth's curvature taken off (eq. (77)); the
    // highest (eq. (76)), the first of equals giving the horizon.
    g.thetaMax = kLowest;
    std::size_t iMax = 1;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double di = profile[i].d;
        const double thetaI = 1000 * std::atan((profile[i].h - hts) / (1000 * di) - di / (2 * ae));
        if (thetaI > g.thetaMax) {
            g.thetaMax = thetaI;
            iMax = i;
        }
    }
    g.thetaTd = 1000 * std::atan((hrs - hts) / (1000 * d) - d / (2 * ae));  // eq. (78)
    g.thetaRd = 1000 * std::atan((hts - hrs) / (1000 * d) - d / (2 * ae));  // eq. (81)
    g.transHorizon = g.thetaMax > g.thetaTd;
    g.thetaT = std::max(g.thetaMax, g.thetaTd);  // eq. (79)

    if (g.transHorizon) {
        g.ilt = iMax;
        g.dlt = profile[iMax].d;  // eq. (80)
        // The receiver's horizon: the last of equals, the one nearest the receiver.
        g.thetaR = kLowest;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double dr = d - profile[i].d;
            const double thetaJ =
                1000 * std::atan((profile[i].h - hrs) / (1000 * dr) - dr / (2 * ae));  // eq. (82a)
            if (thetaJ >= g.thetaR) {
                g.thetaR = thetaJ;
                g.ilr = i;
            }
        }
        g.dlr = d - profile[g.ilr].d;  // eq. (83)
    } else {
        g.thetaR = g.thetaRd;
        // Both horizons at the Bullington point of the terrain for ae (§4.3.1,
        // line-of-sight case, with h_i): the largest ν, the last of equals.
        double nuMax = kLowest;
        std::size_t iB = 1;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double di = profile[i].d;
            const double nu =
                (profile[i].h + 500 * di * (d - di) / ae - (hts * (d - di) + hrs * di) / d) *
                std::sqrt(0.002 * d / (lambda * di * (d - di)));
            if (nu >= nuMax) {
                nuMax = nu;
                iB = i;
            }
        }
        g.ilt = g.ilr = iB;
        g.dlt = profile[iB].d;  // eq. (80)
        g.dlr = d - g.dlt;      // eq. (83a)
    }
    g.theta = 1000 * d / ae + g.thetaT + g.thetaR;  // eq. (84)

    // Att. 1 §5.6.1: the least-squares straight line through the terrain.
    double v1 = 0, v2 = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double di = profile[i].d, dj = profile[i - 1].d;
        const double hi = profile[i].h, hj = profile[i - 1].h;
        v1 += (di - dj) * (hi + hj);                                  // eq. (85)
        v2 += (di - dj) * (hi * (2 * di + dj) + hj * (di + 2 * dj));  // eq. (86)
    }
    g.hst = (2 * v1 * d - v2) / (d * d);  // eq. (87)
    g.hsr = (v2 - v1 * d) / (d * d);      // eq. (88)

    // Att. 1 §5.6.2: the surface lowered under the highest obstruction above
    // the line between the antennas, shared out by the slopes towards it.
    g.hobs = g.aobt = g.aobr = kLowest;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double di = profile[i].d;
        const double Hi = profile[i].h - (hts * (d - di) + hrs * di) / d;  // eq. (89d)
        g.hobs = std::max(g.hobs, Hi);                                     // eq. (89a)
        g.aobt = std::max(g.aobt, Hi / di);                                // eq. (89b)
        g.aobr = std::max(g.aobr, Hi / (d - di));                          // eq. (89c)
    }
    double hstp = g.hst, hsrp = g.hsr;  // eq. (90a, b)
    if (g.hobs > 0) {
        const double gt = g.aobt / (g.aobt + g.aobr);  // eq. (90e)
        const double gr = g.aobr / (g.aobt + g.aobr);  // eq. (90f)
        hstp = g.hst - g.hobs * gt;                    // eq. (90c)
        hsrp = g.hsr - g.hobs * gr;                    // eq. (90d)
    }
    // The surface may not lie above the ground at a terminal.
    g.hstd = std::min(hstp, h1);  // eq. (91a, b)
    g.hsrd = std::min(hsrp, hn);  // eq. (91c, d)

    // Att. 1 §5.6.3: the surface, effective heights and roughness for ducting.
    g.hstDuct = std::min(g.hst, h1);    // eq. (92a)
    g.hsrDuct = std::min(g.hsr, hn);    // eq. (92b)
    g.m = (g.hsrDuct - g.hstDuct) / d;  // eq. (93)
    g.hte = hts - g.hstDuct;            // eq. (94a): htg + h1 − hst,d
    g.hre = hrs - g.hsrDuct;            // eq. (94b)
    g.hm = kLowest;
    for (std::size_t i = g.ilt; i <= g.ilr; ++i) {
        g.hm = std::max(g.hm, profile[i].h - (g.hstDuct + g.m * profile[i].d));  // eq. (95)
    }
    // Horizons that cross (the receiver's before the transmitter's) bound no section.
    if (g.ilt > g.ilr) g.hm = 0;
    return g;
}

}  // namespace p1812
