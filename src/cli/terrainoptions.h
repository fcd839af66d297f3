// The options of the commands on an elevation model: --dem, --sea-mask, the
// places (--tx, --rx, --from, --to) and the checks of a place against the
// model; and the profile between two places that p1546 --dem, p1812 --dem and
// profile compute along.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "dem.h"
#include "geodesy.h"
#include "landcover.h"
#include "options.h"
#include "p1546.h"
#include "pathprofile.h"

// The place of an option such as --tx, read as every subcommand reads a place
// (terrain::ParseGeoPoint); a missing or unreadable text is a usage error
// naming the option and the text.
terrain::GeoPoint ReadPlaceOption(const Options& options, std::string_view name);

// The model of every --dem, and the mask of --sea-mask; usage errors name the file.
terrain::ElevationModel ReadDemOptions(const Options& options);
std::optional<terrain::ElevationModel> ReadSeaMaskOption(const Options& options);

// The land cover of every --clutter, with the class table of --clutter-table
// (ESA WorldCover's without one); nothing without --clutter. Usage errors
// name the file (and the table's line); --clutter-table alone is one.
std::optional<terrain::LandCover> ReadLandCoverOptions(const Options& options);

// The option an input error of a prediction on the terrain is about: the
// path's quantities come from the terrain around the transmitter, --tx.
std::string_view TerrainInputOption(p1546::Quantity quantity);

// The profile between the places of the options fromName and toName on the
// model of --dem (and --sea-mask), a point every `step` metres (0: the
// model's post spacing), with the land cover of --clutter when given. Usage
// errors name the option or the place at fault.
std::vector<PathPoint> PathProfile(const Options& options, std::string_view fromName,
                                   std::string_view toName, double step);

// The profile from --tx to --rx at the model's post spacing: what p1546 --dem
// and p1812 --dem compute along.
std::vector<PathPoint> TerrainProfile(const Options& options);

// For p1546 --dem: the profile from --tx to --rx at the model's post spacing
// analysed for in.ha and in.h2 and put into the inputs, as a map's pixel puts
// it; returns the receiver's distance [km]. Usage errors for every fault.
double ApplyTerrainProfile(const Options& options, p1546::Inputs& in);
