// Annex 6: the steps of a prediction, one to a function, in the order the
// reference takes them; Predict (p1546.cpp) runs them one after another.
#pragma once

#include <cstdint>

#include "p1546.h"

namespace p1546 {

// The path as the steps read it (Annex 6 Step 1).
struct PathParts {
    // The lengths of the parts by zone [km], in the order the reference lists
    // them: land, sea, cold sea, warm sea. Beside warm sea, cold sea counts as
    // warm (the note to Step 11).
    double lengths[4] = {0, 0, 0, 0};
    double d = 0;          // the path length: the sum of the parts [km]
    bool mixed = false;    // parts of more than one zone
    bool seaPath = false;  // one zone, and not land

    double Land() const { return lengths[0]; }
    double Sea() const { return lengths[1] + lengths[2] + lengths[3]; }
};

// The zone of each entry of PathParts::lengths.
inline constexpr Zone kZoneOrder[4] = {Zone::Land, Zone::Sea, Zone::ColdSea, Zone::WarmSea};

// Annex 6 Step 1 and the ranges of the method, checked as the reference checks
// them: the path the inputs describe, or an InputError naming the quantity at
// fault. Sets the warning of a frequency the curves are extrapolated to.
PathParts ValidateInputs(const Inputs& in, std::uint32_t& warnings);

// Annex 5 §3: the transmitting height h1 [m] the curves are read at, limited
// as the method limits it (each limit a warning). Throws an InputError for a
// mixed path without a positive h1.
double TransmittingHeight(const Inputs& in, const PathParts& path, std::uint32_t& warnings);

// Annex 6 Steps 2-11: the field for 1 kW [dB(µV/m)] read from the curves for
// each zone over the whole path (at 1 km for a shorter one) and combined over
// a mixed path. Traces the curves read and the field of each zone.
double CurvesField(const Inputs& in, const PathParts& path, double h1, double Emax, Trace& trace);

// Annex 6 Steps 12-19: the corrections to the curves' field E for 1 kW, each
// traced with what it derived; dh is the antennas' difference in height above
// sea level [m] (0 without ha). Returns the corrected field, at most Emax.
double Corrections(const Inputs& in, const PathParts& path, double h1, double Emax, double dh,
                   double E, std::uint32_t& warnings, Trace& trace);

}  // namespace p1546
