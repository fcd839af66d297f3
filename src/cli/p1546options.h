// The inputs of a P.1546 prediction that p1546, map and network read alike
// from their options: the frequency, the percentages, the antennas' heights,
// the surroundings and the e.r.p.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "options.h"
#include "p1546.h"
#include "plausibility.h"

// The inputs of a prediction that the options give besides the path: the
// frequency (--frequency, --band), --time, --locations, the antennas'
// heights, the surroundings, the clutter heights, --area-width,
// --location-sigma and --erp. Usage errors for texts that are not numbers or
// names.
p1546::Inputs ReadP1546Inputs(const Options& options);

// The option of ReadP1546Inputs that sets an input, for an input error about
// it; nothing for a quantity of the path, which each command has its own
// options for.
std::optional<std::string_view> P1546InputOption(p1546::Quantity quantity);

// The option of an input that the library bounds (plausibility.h).
std::string_view PlausibleOption(p1546::PlausibleInput input);

// The warning that --area-width goes unused beside --location-sigma, which
// gives the standard deviation the width would; nothing otherwise.
std::optional<std::string> IgnoredAreaWidth(const p1546::Inputs& in, const Options& options);

// The warning that --location-sigma goes unused at 50 % of locations, where
// there is no location correction; nothing when it is used or not given.
std::optional<std::string> IgnoredLocationSigma(const p1546::Inputs& in, const Options& options);
