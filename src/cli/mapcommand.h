// polemer-cli map: the coverage map of one transmitter on an elevation model,
// on the coverage engine.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "options.h"

// The options of map besides --separator.
const std::vector<std::string_view>& MapOptions();

// The coverage map of the transmitter at --tx, written to --output (GeoTIFF)
// and --kml.
int RunMap(const Options& options, std::ostream& out, std::ostream& err);
