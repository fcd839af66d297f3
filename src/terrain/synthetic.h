// Synthetic elevation tiles, for tests, benchmarks and pictures where no real
// terrain data may be shipped. Each kind is a simple shape whose effect on a
// path is easy to foresee, and the fractal landscape is a rough terrain that is
// the same for the same seed on every machine.
//
// A tile is a square of posts (heights at points) around a centre, as SRTM
// lays them out: post (row, column) stands at the pixel centre of the raster,
// row 0 the northernmost; heights in whole metres. A post's height depends on
// its place and on the shape alone, never on the tile it falls in: tiles side
// by side join at their shared edge, post for post, and tiles that overlap
// agree where their posts meet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "raster.h"

namespace terrain {

enum class TerrainKind {
    Flat,     // `base` everywhere
    Ridge,    // a north-south ridge `peak` above `base`, `featureKm` east of the
              // feature's place, its cross-section a triangle 4 km wide at the foot
    Cone,     // a cone `peak` above `base` at the feature's place, `featureKm` in radius
    SeaLand,  // sea (0 m) west of the feature's meridian, land at `base` east of it
    Fractal,  // hills from `base` up to `base` + `peak`, the largest about `featureKm`
              // across; the same hills at the same places for every tile of a seed
};

struct SyntheticTerrain {
    TerrainKind kind = TerrainKind::Flat;
    double lat = 45.5;         // centre [deg]
    double lon = 7.5;          // centre [deg]
    std::size_t posts = 1201;  // posts per side (the tile spans posts-1 intervals)
    double resolution = 3;     // post spacing [arcsec], in latitude and longitude
    double base = 100;         // [m]
    double peak = 300;         // [m]
    double featureKm = 10;     // [km]; at least 0.001 for the fractal
    std::uint64_t seed = 1;    // of the fractal landscape

    // The feature's place [deg], from which the ridge, the cone and the coast
    // are laid out: the tile's centre unless given. Tiles that are to show one
    // ridge, cone or coast between them give the same place.
    std::optional<double> featureLat, featureLon;

    // A hole of void posts (no data) of this radius [km] around a point, to
    // try how a reader meets voids.
    std::optional<double> voidLat, voidLon;
    double voidRadiusKm = 0;
};

// The heights [m]; voids hold Raster::kNodata. Throws std::invalid_argument for
// a tile, feature or void outside -90..90 / -180..180, fewer than 2 posts, or a
// resolution <= 0.
Raster GenerateTerrain(const SyntheticTerrain& tile);

// The sea mask of a tile: 1 where a post is sea, 0 elsewhere (sea is where a
// SeaLand tile lies at 0 m; other kinds have none).
Raster GenerateSeaMask(const SyntheticTerrain& tile);

// The land cover of a tile, in ESA WorldCover's classes: patches of tree cover
// (10), grassland (30), cropland (40), built-up (50) and water (80), about
// `featureKm` across at the largest, the same for the same seed and a
// function of the place alone as the heights are; water (80) where the tile
// is sea; kLandCoverVoid in the void. The raster's cells are the tile's posts.
inline constexpr float kLandCoverVoid = 0;  // WorldCover's "no data"
Raster GenerateLandCover(const SyntheticTerrain& tile);

// A tile laid out as an SRTM .hgt file: the 1° square whose south-west corner
// is (lat, lon), 1201 posts a side at 3" (srtm1 false) or 3601 at 1".
SyntheticTerrain SrtmTile(TerrainKind kind, int lat, int lon, bool srtm1 = false);

// The SRTM file name of the 1° square whose south-west corner is the tile's
// south-west post: "N45E007.hgt". Throws std::invalid_argument when the tile
// is not such a square.
std::string HgtName(const Raster& tile);

// Writes heights as a GeoTIFF (Int16, EPSG:4326, nodata -32768) or as an SRTM
// .hgt file (big-endian Int16, -32768 for voids; the tile must be a 1201 or
// 3601-post 1° square with its file name as the path's). Through a temporary
// file in the same folder and a rename. Throws std::runtime_error naming the
// path.
void WriteElevationGeoTiff(const std::string& path, const Raster& heights);
void WriteHgt(const std::string& path, const Raster& heights);
// A 0/1 mask as a Byte GeoTIFF.
void WriteMaskGeoTiff(const std::string& path, const Raster& mask);
// Land-cover classes (0..255) as a Byte GeoTIFF whose nodata is kLandCoverVoid.
void WriteLandCoverGeoTiff(const std::string& path, const Raster& classes);

}  // namespace terrain

namespace terrain {

// A synthetic population on the tile's grid: the people of each cell, a
// function of the place alone (its latitude and longitude), so that tiles
// that overlap agree where they do. The density between towns is `base`
// people per km², up to a hundred times that in towns about `featureKm`
// across (the fractal landscape's noise of the same seed, over absolute
// kilometres from the equator and the prime meridian); a cell's people are
// the density times its area on the mean sphere. Throws as GenerateTerrain.
Raster GeneratePopulation(const SyntheticTerrain& tile);

}  // namespace terrain
