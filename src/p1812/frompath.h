// The terrain's method-neutral profile read as this method's (§3.2): the
// distances and terrain heights as they are, each point's representative
// clutter height R from its land cover (0 at sea), and its radio-climatic zone
// B at sea, A2 on land.
#pragma once

#include <span>
#include <vector>

#include "p1812.h"
#include "pathprofile.h"

namespace p1812 {

// Every point keeps its own R, the terminals' too: the method adds R to the
// intermediate points only (g_i = h_i + R_i) and takes the receiver's R for
// the location variability (§4.7). A sea point has R = 0, whatever its land
// cover says. Coastal land (A1) is not told apart from inland here.
std::vector<ProfilePoint> ProfileFromPath(std::span<const PathPoint> path);

}  // namespace p1812
