// polemer-cli profile: the path profile between two places on an elevation model.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "options.h"

// The options of profile besides --separator.
const std::vector<std::string_view>& ProfileOptions();

// The profile from --from to --to on the model of --dem, written as
// p1546 --profile reads it.
int RunProfile(const Options& options, std::ostream& out, std::ostream& err);
