#include "meteorology.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace p1812 {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

bool IsLand(Zone zone) {
    return zone != Zone::Sea;
}

}  // namespace

GeoPoint PathCentre(GeoPoint tx, GeoPoint rx, double d) {
    const double phiT = tx.phi * kDegree, phiR = rx.phi * kDegree;
    const double dPsi = (rx.psi - tx.psi) * kDegree;
    // P.2001 Attachment H: the bearing from the transmitter, then the point
    // d/2 along that bearing.
    const double r =
        std::sin(phiT) * std::sin(phiR) + std::cos(phiT) * std::cos(phiR) * std::cos(dPsi);
    const double x1 = std::sin(phiR) - r * std::sin(phiT);
    const double y1 = std::cos(phiT) * std::cos(phiR) * std::sin(dPsi);
    // Coincident or antipodal terminals leave the bearing open; any value does,
    // the receiver's longitude as the references take it.
    const double bearing =
        std::abs(x1) < 1e-9 && std::abs(y1) < 1e-9 ? rx.psi * kDegree : std::atan2(y1, x1);
    const double delta = d / 2 / kEarthRadius;
    const double s = std::clamp(
        std::sin(phiT) * std::cos(delta) + std::cos(phiT) * std::sin(delta) * std::cos(bearing),
        -1.0, 1.0);
    const double x2 = std::cos(delta) - s * std::sin(phiT);
    const double y2 = std::cos(phiT) * std::sin(delta) * std::sin(bearing);
    return {std::asin(s) / kDegree, tx.psi + std::atan2(y2, x2) / kDegree};
}

ZoneSections ZoneSectionsOf(std::span<const ProfilePoint> profile) {
    const std::size_t n = profile.size();
    ZoneSections z;
    double sea = 0, land = 0, inland = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double owned = (profile[std::min(i + 1, n - 1)].d - profile[i > 0 ? i - 1 : 0].d) / 2;
        const Zone zone = profile[i].zone;
        if (zone == Zone::Sea) sea += owned;
        // A run of one kind grows while its points follow one another.
        land = IsLand(zone) ? land + owned : 0;
        inland = zone == Zone::Inland ? inland + owned : 0;
        z.dtm = std::max(z.dtm, land);
        z.dlm = std::max(z.dlm, inland);
    }
    z.omega = sea / profile[n - 1].d;
    return z;
}

DuctingIncidence DuctingIncidenceOf(const ZoneSections& zones, double phiCentre) {
    DuctingIncidence b;
    b.tau = 1 - std::exp(-4.12e-4 * std::pow(zones.dlm, 2.41));  // §3.6, eq. (3)
    b.mu1 = std::min(std::pow(std::pow(10.0, -zones.dtm / (16 - 6.6 * b.tau)) +
                                  std::pow(10.0, -5 * (0.496 + 0.354 * b.tau)),
                              0.2),
                     1.0);  // §3.6, eq. (2)
    const double phi = std::abs(phiCentre);
    if (phi <= 70) {
        b.mu4 = std::pow(b.mu1, -0.935 + 0.0176 * phi);                 // §3.6, eq. (4)
        b.beta0 = std::pow(10.0, -0.015 * phi + 1.67) * b.mu1 * b.mu4;  // §3.6, eq. (5)
    } else {
        b.mu4 = std::pow(b.mu1, 0.3);    // §3.6, eq. (4)
        b.beta0 = 4.17 * b.mu1 * b.mu4;  // §3.6, eq. (5)
    }
    return b;
}

double MedianEarthRadius(double deltaN) {
    const double k50 = 157 / (157 - deltaN);  // §3.7, eq. (6)
    return kEarthRadius * k50;                // §3.7, eq. (7a)
}

}  // namespace p1812
