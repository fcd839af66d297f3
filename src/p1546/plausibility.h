// What no real station has: inputs refused before the method sees them, by
// every front end alike. Inside these bounds a value outside the method's
// range stands, with the method's own warning.
#pragma once

#include <optional>
#include <string_view>

#include "p1546.h"

namespace p1546 {

// The input a bound is about.
enum class PlausibleInput {
    Frequency,      // f
    TxHeight,       // heff
    TxMastHeight,   // ha
    RxHeight,       // h2
    Erp,            // the e.r.p.
    LocationSigma,  // sigmaL
};

// An input beyond its bound: which, its quantity, and the rule it breaks
// (an English sentence without the input's name before it).
struct Implausible {
    PlausibleInput input;
    Quantity quantity;
    std::string_view rule;
};

// The first input beyond its bound, in the order f, heff, ha, h2, e.r.p.,
// sigmaL; none when all are within. A frequency at or below 0 MHz is left to
// the method, whose own message says why.
std::optional<Implausible> CheckPlausible(const Inputs& in);

// The heights of a path's terrain a profile may hold [m]: below the Dead
// Sea's shore and above Everest's summit there is no ground.
inline constexpr double kLowestTerrainHeight = -500;
inline constexpr double kHighestTerrainHeight = 9000;

}  // namespace p1546
