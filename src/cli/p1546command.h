// polemer-cli p1546: the field strength by Recommendation ITU-R P.1546-6 at
// one distance, over a grid of distances, for a threshold, or along a path
// profile. (Named apart from the library's p1546.h, which is on the same
// include path.)
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

// The options of p1546 besides --separator.
const std::vector<std::string_view>& P1546Options();

// A tab-separated header and one row per distance: the field strength and the
// basic transmission loss, or why the row has none; with --threshold, the
// coverage radius and the farther stretches instead.
int RunP1546(const Options& options, std::ostream& out, std::ostream& err);
