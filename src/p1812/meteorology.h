// §3.3-§3.7: what the path's place and its zones give the method: the path
// centre, the sea fraction and the longest land sections, the incidence of
// ducting β0 and the effective Earth radii.
#pragma once

#include <span>

#include "p1812.h"

namespace p1812 {

// A point on the Earth [deg].
struct GeoPoint {
    double phi = 0;  // latitude, north positive
    double psi = 0;  // longitude, east positive
};

// §3.5 (by P.2001 Attachment H): the point d/2 km from the transmitter along
// the great circle towards the receiver, on a sphere of 6371 km. d is the
// profile's length, not the distance between the coordinates.
GeoPoint PathCentre(GeoPoint tx, GeoPoint rx, double d);

// §3.6 and §4.1: the sea fraction and the longest continuous sections. Each
// point owns the stretch between the midpoints with its neighbours (the end
// points the half-stretch on their inner side).
struct ZoneSections {
    double omega = 0;  // fraction of the path over sea (zone B)
    double dtm = 0;    // longest continuous land section, zones A1 and A2 [km]
    double dlm = 0;    // longest continuous inland section, zone A2 [km]
};
ZoneSections ZoneSectionsOf(std::span<const ProfilePoint> profile);

// §3.6: the time percentage β0 for which refractivity lapse rates exceeding
// 100 N-units/km can be expected in the first 100 m of the atmosphere.
struct DuctingIncidence {
    double tau = 0;
    double mu1 = 0;
    double mu4 = 0;
    double beta0 = 0;  // [%]
};
DuctingIncidence DuctingIncidenceOf(const ZoneSections& zones, double phiCentre);

// §3.7: the median effective Earth radius ae for ΔN [km], and the radius
// exceeded for β0 % of the time.
double MedianEarthRadius(double deltaN);
inline constexpr double kEarthRadius = 6371;          // [km]
inline constexpr double kBetaEarthRadius = 6371 * 3;  // aβ [km], kβ = 3, eq. (7b)

}  // namespace p1812
