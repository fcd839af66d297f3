/*
 * Turns the command line's terrain options into elevation models, land cover, places and path
 * profiles for the commands. The readers take texts from Options and hand them to the terrain
 * library; PathProfile runs them, checks both ends against the model and has MakeProfile sample
 * the path. TerrainProfile fixes the ends to --tx and --rx, and ApplyTerrainProfile carries that
 * profile on into the p1546 inputs. The library exceptions caught on the way are rethrown as
 * UsageError with the option in front, so the message points at what was typed. No state is kept
 * between calls.
 */
#include "terrainoptions.h"

#include <string>

#include "fixednumber.h"
#include "p1546options.h"
#include "profile.h"

namespace {

using terrain::ElevationModel;
using terrain::GeoPoint;

// A terminal of a path must have a height of its own.
void CheckInModel(const ElevationModel& dem, GeoPoint place, const Options& options,
                  std::string_view name) {
    try {
        (void)dem.Height(place);
    } catch (const terrain::NoHeightError& error) {
        // Find is dereferenced unchecked, so ReadPlaceOption must already have accepted the same
        // name, as it has in PathProfile.
        throw UsageError{std::string(name) + " " + Quoted(*Find(options, name)) + ": " +
                         error.what()};
    }
}

}  // namespace

GeoPoint ReadPlaceOption(const Options& options, std::string_view name) {
    const auto text = Find(options, name);
    if (!text) throw UsageError{std::string(name) + " is required: LAT,LON"};
    try {
        return terrain::ParseGeoPoint(*text);
    } catch (const terrain::CoordinateError& error) {
        throw UsageError{std::string(name) + " " + Quoted(*text) + ": " + error.why()};
    }
}

ElevationModel ReadDemOptions(const Options& options) {
    const std::vector<std::string> paths = FindAll(options, "--dem");
    if (paths.empty()) {
        throw UsageError{"--dem is required: an elevation file or a folder of them"};
    }
    ElevationModel dem;
    // The paths gather in one model; the first that raises RasterFileError ends the reading, and
    // no partial model is returned.
    for (const std::string& path : paths) {
        try {
            dem.Add(path);
        } catch (const terrain::RasterFileError& error) {
            throw UsageError{"--dem " + std::string(error.what())};
        }
    }
    return dem;
}

std::optional<ElevationModel> ReadSeaMaskOption(const Options& options) {
    const auto path = Find(options, "--sea-mask");
    if (!path) return std::nullopt;
    ElevationModel mask;
    try {
        // A single path is taken here, where --dem and --clutter gather theirs with FindAll.
        mask.Add(std::string(*path));
    } catch (const terrain::RasterFileError& error) {
        throw UsageError{"--sea-mask " + std::string(error.what())};
    }
    return mask;
}

std::optional<terrain::LandCover> ReadLandCoverOptions(const Options& options) {
    const std::vector<std::string> paths = FindAll(options, "--clutter");
    const auto tablePath = Find(options, "--clutter-table");
    if (paths.empty()) {
        if (tablePath) {
            throw UsageError{"--clutter-table needs --clutter, the land cover it gives heights to"};
        }
        return std::nullopt;
    }
    ElevationModel raster;
    for (const std::string& path : paths) {
        try {
            raster.Add(path);
        } catch (const terrain::RasterFileError& error) {
            throw UsageError{"--clutter " + std::string(error.what())};
        }
    }
    // A table that is read replaces this default as a whole; the two are not merged.
    terrain::ClutterTable table = terrain::ClutterTable::WorldCover();
    if (tablePath) {
        const std::string where = "--clutter-table " + std::string(*tablePath);
        try {
            table = terrain::ClutterTable::Read(ReadFile(std::string(*tablePath), where));
        } catch (const terrain::ClutterTableError& error) {
            throw UsageError{where + ", line " + std::to_string(error.line()) + ": " +
                             error.what()};
        }
    }
    return terrain::LandCover(std::move(raster), std::move(table));
}

std::string_view TerrainInputOption(p1546::Quantity quantity) {
    return P1546InputOption(quantity).value_or("--tx");
}

std::vector<PathPoint> PathProfile(const Options& options, std::string_view fromName,
                                   std::string_view toName, double step) {
    const ElevationModel dem = ReadDemOptions(options);
    const std::optional<ElevationModel> mask = ReadSeaMaskOption(options);
    const std::optional<terrain::LandCover> cover = ReadLandCoverOptions(options);
    const GeoPoint from = ReadPlaceOption(options, fromName);
    const GeoPoint to = ReadPlaceOption(options, toName);
    // Checked before the profile is made, so that an end without a height is reported under its
    // own option and text rather than as a fault of the path.
    CheckInModel(dem, from, options, fromName);
    CheckInModel(dem, to, options, toName);
    // TerrainProfile passes 0 to get here; the spacing is known only once the model has been read.
    if (step == 0) step = dem.PostSpacingMetres();
    try {
        // An absent mask or cover goes in as a null pointer; the others point into locals that
        // outlive the call.
        return terrain::MakeProfile(dem, mask ? &*mask : nullptr, from, to, step,
                                    cover ? &*cover : nullptr);
    } catch (const terrain::ProfileMakingError& error) {
        switch (error.fault()) {
            case terrain::ProfileFault::SamePlace:
                throw UsageError{std::string(fromName) + " and " + std::string(toName) +
                                 " name the same place: there is no path"};
            // A step of 0 was replaced above and --step may be absent, hence the empty fallback.
            case terrain::ProfileFault::BadStep:
                throw UsageError{"--step " + Quoted(Find(options, "--step").value_or("")) + ": " +
                                 error.what()};
            // These faults share the message after the switch. Listing them instead of using a
            // default lets a compiler warn when a new fault is left unhandled.
            case terrain::ProfileFault::None:
            case terrain::ProfileFault::LandCover:
            case terrain::ProfileFault::Outside:
            case terrain::ProfileFault::Void:
                break;
        }
        throw UsageError{"the path from " + std::string(fromName) + " to " + std::string(toName) +
                         ": " + error.what()};
    }
}

std::vector<PathPoint> TerrainProfile(const Options& options) {
    return PathProfile(options, "--tx", "--rx", 0);
}

double ApplyTerrainProfile(const Options& options, p1546::Inputs& in) {
    const std::vector<PathPoint> profile = TerrainProfile(options);
    try {
        // The caller must have set in.ha, which is dereferenced here. The analysis finishes before
        // ApplyProfile starts, so a profile that fails it leaves the inputs as they were.
        p1546::ApplyProfile(p1546::AnalyseProfile(profile, *in.ha, in.h2), in);
    } catch (const p1546::ProfileError& error) {
        throw UsageError{"the path from --tx to --rx: " + std::string(error.what())};
    } catch (const p1546::InputError& error) {
        throw UsageError{std::string(TerrainInputOption(error.quantity())) + ": " + error.what()};
    }
    return profile.back().distance;
}
