// The names of the zones and of the receiver's surroundings, as profiles, the
// command line, map metadata and the Python module write them.
#pragma once

#include <string>
#include <string_view>

#include "p1546.h"

namespace p1546 {

// The zone named by a text: "land", "sea", "warm-sea" or "cold-sea".
bool ZoneFromName(std::string_view name, Zone& zone);
std::string_view ZoneName(Zone zone);

// The surroundings named by a text: "rural", "suburban", "urban",
// "dense-urban" or "sea".
bool EnvironmentFromName(std::string_view name, Environment& environment);
std::string_view EnvironmentName(Environment environment);

// Every name of the surroundings, in that order, for a message:
// "rural, suburban, urban, dense-urban, sea".
std::string EnvironmentNames();

}  // namespace p1546
