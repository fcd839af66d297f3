// polemer-cli p1546: the field strength by Recommendation ITU-R P.1546-6 at
// one distance, over a grid of distances, for a threshold, or along a path
// profile. (Named apart from the library's p1546.h, which is on the same
// include path.)
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "p1546.h"

// The inputs of a prediction that the options give besides the path: the
// frequency (--frequency, --band), --time, --locations, the antennas'
// heights, the surroundings, the clutter heights, --area-width and --erp.
// Usage errors for texts that are not numbers or names.
p1546::Inputs ReadP1546Inputs(const Options& options);

// The option of ReadP1546Inputs that sets an input, for an input error about
// it; nothing for a quantity of the path, which each command has its own
// options for.
std::optional<std::string_view> P1546InputOption(p1546::Quantity quantity);

// The options of p1546 besides --separator.
const std::vector<std::string_view>& P1546Options();

// A tab-separated header and one row per distance: the field strength and the
// basic transmission loss, or why the row has none; with --threshold, the
// coverage radius and the farther stretches instead.
int RunP1546(const Options& options, std::ostream& out, std::ostream& err);
