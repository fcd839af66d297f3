// polemer-terrain-gen: writes a synthetic elevation tile (and its sea mask) as
// GeoTIFF or as an SRTM .hgt file, for tests, benchmarks and pictures.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy.h"
#include "mapfile.h"
#include "quoted.h"
#include "synthetic.h"

namespace {

constexpr std::string_view kUsage = R"(Usage: polemer-terrain-gen [OPTION]... --output FILE
Writes a synthetic elevation tile: a GeoTIFF (Int16, EPSG:4326, nodata -32768),
or, for FILE ending in .hgt or naming a folder with --srtm, an SRTM .hgt file
named after its tile (N45E007.hgt); with --kind landcover, the tile's land
cover instead: a Byte GeoTIFF of ESA WorldCover classes on the tile's posts.

  --kind KIND          flat, ridge, cone, sealand, fractal, landcover or
                       population
                       (default flat)
  --centre LAT,LON     the tile's centre (default 45.5,7.5)
  --srtm LAT,LON       the 1-degree SRTM tile whose south-west corner is at the
                       whole degrees LAT,LON: 1201 posts at 3", or 3601 at 1"
                       with --resolution 1 (instead of --centre and --posts)
  --posts N            posts a side (default 1201)
  --resolution ARCSEC  post spacing (default 3)
  --base M             the height of the plain (default 100)
  --peak M             the height of the ridge, cone or hills above it (default 300)
  --at LAT,LON         where the ridge, cone or coast is laid out from (default
                       the tile's centre); tiles that name the same place
                       show one ridge, cone or coast between them
  --feature KM         ridge: its distance east of --at; cone: its radius;
                       fractal: the size of the largest hills (default 10);
                       landcover: of the largest patches (default 3)
  --seed N             the fractal landscape's or the land cover's seed
                       (default 1)
  --void LAT,LON,KM    a hole of void posts of KM radius around LAT,LON
  --sea-mask FILE      also write the sea mask (1 = sea) as a Byte GeoTIFF
  --help               this text

The ridge runs north-south with a triangular cross-section 4 km wide at its
foot; sealand is sea (0 m) west of the meridian of --at and land at the base
height east of it. A post's height depends on its place and the shape alone,
not on the tile: tiles side by side join at their shared edge, post for post
(N45E007.hgt and N45E008.hgt along 8 degrees east). The land cover is
patches of tree cover (10), grassland (30), cropland (40), built-up (50) and
water (80), a function of the place and the seed alone as the heights are;
its void (--void) is class 0, the raster's nodata. Exit status: 0 done, 2 a
bad option or an unwritable file.

--kind population writes people per cell instead, a Float32 GeoTIFF (nodata
-9999): --base people per km2 between towns, up to 100 times that in towns
about --feature km across, each cell's people a function of its place.
)";

struct UsageError {
    std::string message;
};

double Number(std::string_view option, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        throw UsageError{std::string(option) + " " + Quoted(text) + ": not a number"};
    }
    return value;
}

std::uint64_t Whole(std::string_view option, std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError{std::string(option) + " " + Quoted(text) + ": not a whole number"};
    }
    return value;
}

terrain::GeoPoint Place(std::string_view option, std::string_view text) {
    try {
        return terrain::ParseGeoPoint(text);
    } catch (const terrain::CoordinateError& error) {
        throw UsageError{std::string(option) + " " + Quoted(text) + ": " + error.why()};
    }
}

int Run(int argc, char** argv) {
    std::map<std::string, std::string, std::less<>> options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            std::cout << kUsage;
            return 0;
        }
        static const std::string_view kNames[] = {
            "--kind", "--centre",  "--srtm", "--posts", "--resolution", "--base",  "--peak",
            "--at",   "--feature", "--seed", "--void",  "--sea-mask",   "--output"};
        if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) {
            throw UsageError{"unknown option " + Quoted(name) + " (see --help)"};
        }
        if (i + 1 == argc) throw UsageError{std::string(name) + " wants a value"};
        options[std::string(name)] = argv[++i];
    }
    const auto find = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = options.find(name);
        return it == options.end() ? std::nullopt : std::optional(it->second);
    };
    const std::optional<std::string> output = find("--output");
    if (!output) throw UsageError{"--output FILE is required"};

    static const std::map<std::string, terrain::TerrainKind, std::less<>> kKinds = {
        {"flat", terrain::TerrainKind::Flat},
        {"ridge", terrain::TerrainKind::Ridge},
        {"cone", terrain::TerrainKind::Cone},
        {"sealand", terrain::TerrainKind::SeaLand},
        {"fractal", terrain::TerrainKind::Fractal}};
    terrain::TerrainKind kind = terrain::TerrainKind::Flat;
    const bool landCover = find("--kind") == "landcover";
    // A population raster instead of heights: the fractal's lattice over the place.
    const bool population = find("--kind").value_or("") == "population";
    if (const auto text = find("--kind"); text && !landCover && !population) {
        const auto it = kKinds.find(*text);
        if (it == kKinds.end()) {
            throw UsageError{"--kind " + Quoted(*text) +
                             ": flat, ridge, cone, sealand, fractal, landcover or population"};
        }
        kind = it->second;
    }

    terrain::SyntheticTerrain tile;
    const bool resolutionGiven = find("--resolution").has_value();
    const double resolution =
        resolutionGiven ? Number("--resolution", *find("--resolution")) : tile.resolution;
    if (const auto text = find("--srtm")) {
        const terrain::GeoPoint corner = Place("--srtm", *text);
        if (corner.lat != std::floor(corner.lat) || corner.lon != std::floor(corner.lon) ||
            corner.lat > 89 || corner.lon > 179) {
            throw UsageError{"--srtm " + Quoted(*text) + ": a south-west corner in whole degrees"};
        }
        if (resolution != 1 && resolution != 3) {
            throw UsageError{"--resolution with --srtm: 1 or 3 arcseconds"};
        }
        if (find("--centre") || find("--posts")) {
            throw UsageError{"--srtm places the tile: no --centre or --posts with it"};
        }
        tile = terrain::SrtmTile(kind, static_cast<int>(corner.lat), static_cast<int>(corner.lon),
                                 resolution == 1);
    } else {
        tile.kind = kind;
        if (const auto text = find("--centre")) {
            const terrain::GeoPoint centre = Place("--centre", *text);
            tile.lat = centre.lat;
            tile.lon = centre.lon;
        }
        if (const auto text = find("--posts")) {
            tile.posts = static_cast<std::size_t>(Whole("--posts", *text));
        }
        tile.resolution = resolution;
    }
    if (const auto text = find("--base")) tile.base = Number("--base", *text);
    if (const auto text = find("--peak")) tile.peak = Number("--peak", *text);
    if (landCover) tile.featureKm = 3;
    if (const auto text = find("--feature")) tile.featureKm = Number("--feature", *text);
    if (const auto text = find("--seed")) tile.seed = Whole("--seed", *text);
    if (const auto text = find("--at")) {
        const terrain::GeoPoint at = Place("--at", *text);
        tile.featureLat = at.lat;
        tile.featureLon = at.lon;
    }
    if (const auto text = find("--void")) {
        // LAT,LON,KM: the place is what stands before the last comma.
        const auto comma = text->rfind(',');
        const std::string wrong = "--void " + Quoted(*text) + ": ";
        if (comma == std::string::npos) throw UsageError{wrong + "LAT,LON,KM"};
        try {
            const terrain::GeoPoint at = terrain::ParseGeoPoint(text->substr(0, comma));
            tile.voidLat = at.lat;
            tile.voidLon = at.lon;
        } catch (const terrain::CoordinateError& error) {
            throw UsageError{wrong + "LAT,LON,KM; " + error.why()};
        }
        try {
            tile.voidRadiusKm = Number("--void", text->substr(comma + 1));
        } catch (const UsageError&) {
            throw UsageError{wrong + "the radius KM is not a number"};
        }
    }

    if (population) {
        if (find("--sea-mask") || find("--void")) {
            throw UsageError{"--kind population has no --sea-mask or --void"};
        }
        try {
            const terrain::Raster people = terrain::GeneratePopulation(tile);
            terrain::WriteGeoTiffBands(*output, {{"population", &people}},
                                       {{"POLEMER_SYNTHETIC", "population"}});
        } catch (const std::exception& error) {
            throw UsageError{error.what()};
        }
        return 0;
    }
    if (landCover) {
        if (find("--sea-mask")) throw UsageError{"--sea-mask: a land cover has no sea mask"};
        if (std::filesystem::path(*output).extension() == ".hgt" ||
            std::filesystem::is_directory(*output)) {
            throw UsageError{"--output " + Quoted(*output) +
                             ": a land cover is written as a GeoTIFF, not an .hgt file"};
        }
        try {
            terrain::WriteLandCoverGeoTiff(*output, terrain::GenerateLandCover(tile));
        } catch (const std::exception& error) {
            throw UsageError{error.what()};
        }
        return 0;
    }
    terrain::Raster heights;
    try {
        heights = terrain::GenerateTerrain(tile);
    } catch (const std::invalid_argument& error) {
        throw UsageError{error.what()};
    }
    std::string path = *output;
    const bool folder = std::filesystem::is_directory(path);
    const bool hgt = folder || std::filesystem::path(path).extension() == ".hgt";
    try {
        if (hgt) {
            if (folder) path = (std::filesystem::path(path) / terrain::HgtName(heights)).string();
            terrain::WriteHgt(path, heights);
        } else {
            terrain::WriteElevationGeoTiff(path, heights);
        }
        if (const auto mask = find("--sea-mask")) {
            terrain::WriteMaskGeoTiff(*mask, terrain::GenerateSeaMask(tile));
        }
    } catch (const std::exception& error) {
        throw UsageError{error.what()};
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "polemer-terrain-gen: " << error.message << "\n";
        return 2;
    }
}
