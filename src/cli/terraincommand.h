// polemer-cli profile and map, and the terrain options of p1546 (--dem, --tx,
// --rx, --sea-mask): elevation models, places, path profiles and coverage
// maps on the terrain library.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "p1546.h"

// The options of profile and of map besides --separator.
const std::vector<std::string_view>& ProfileOptions();
const std::vector<std::string_view>& MapOptions();

// The profile from --from to --to on the model of --dem, written as
// p1546 --profile reads it.
int RunProfile(const Options& options, std::ostream& out, std::ostream& err);

// The coverage map of the transmitter at --tx, written to --output (GeoTIFF)
// and --kml.
int RunMap(const Options& options, std::ostream& out, std::ostream& err);

// For p1546 --dem: the profile from --tx to --rx at the model's post spacing
// analysed for in.ha and in.h2 and put into the inputs, as a map's pixel puts
// it; returns the receiver's distance [km]. Usage errors for every fault.
double ApplyTerrainProfile(const Options& options, p1546::Inputs& in);

// The part of --help about profile and map.
std::string TerrainUsage();
