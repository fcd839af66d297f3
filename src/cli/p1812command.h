// polemer-cli p1812: the basic transmission loss and the field strength of one
// path profile by Recommendation ITU-R P.1812-8. (Named apart from the
// library's p1812.h, which is on the same include path.)
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

// The options of p1812 besides --separator.
const std::vector<std::string_view>& P1812Options();

// A tab-separated header and one row: the path length, Lb and Ep, or why the
// row has none.
int RunP1812(const Options& options, std::ostream& out, std::ostream& err);
