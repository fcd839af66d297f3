// polemer-cli network: several stations on one grid, on the network library.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

const std::vector<std::string_view>& NetworkOptions();

// The bands composite, best_server and (with --wanted) ci written to --output,
// and per station its served area on stdout.
int RunNetwork(const Options& options, std::ostream& out, std::ostream& err);
