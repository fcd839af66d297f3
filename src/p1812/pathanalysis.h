// §3.8 and Attachment 1 §§4-5: what the profile's terrain gives the method:
// the horizons and the path type, the angular distance, the smooth-Earth
// surface and the effective heights. Everything here uses the terrain
// heights h_i (the clutter enters only the Bullington part of the
// diffraction) and the median effective Earth radius ae.
#pragma once

#include <cstddef>
#include <span>

#include "p1812.h"

namespace p1812 {

struct PathGeometry {
    bool transHorizon = false;
    double thetaMax = 0;                  // largest elevation of a profile point from the Tx [mrad]
    double thetaTd = 0, thetaRd = 0;      // elevation of each antenna from the other [mrad]
    double thetaT = 0, thetaR = 0;        // horizon elevation angles [mrad]
    double theta = 0;                     // angular distance [mrad]
    double dlt = 0, dlr = 0;              // horizon distances [km]
    std::size_t ilt = 0, ilr = 0;         // the horizon points' indices (both the
                                          // Bullington point on a line-of-sight path)
    double hst = 0, hsr = 0;              // least-squares smooth surface at the terminals [m amsl]
    double hobs = 0, aobt = 0, aobr = 0;  // the highest obstruction and its slopes
    double hstd = 0, hsrd = 0;            // the smooth surface for the diffraction model [m amsl]
    double hstDuct = 0, hsrDuct = 0;      // ... for the ducting model [m amsl]
    double m = 0;                         // slope of that surface [m/km]
    double hte = 0, hre = 0;              // effective antenna heights for ducting [m]
    double hm = 0;                        // terrain roughness [m]
};

// For antennas hts and hrs [m amsl], the radius ae [km] and the wavelength
// lambda [m]. The profile has been checked (CheckProfile).
PathGeometry AnalysePath(std::span<const ProfilePoint> profile, double hts, double hrs, double ae,
                         double lambda);

}  // namespace p1812
