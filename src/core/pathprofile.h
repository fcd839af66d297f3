// One point of a path profile as the terrain hands it out, before any method
// reads it: where the point lies along the path, the ground's height there,
// whether it is land or sea, and the land cover on it. Each method turns these
// points into its own profile beside its own code (P.1546 its zones, P.1812
// its radio-climatic zones and clutter-augmented heights).
#pragma once

#include <cstdint>

// The surface at a point: land, or sea where a sea mask says so.
enum class PathSurface : std::uint8_t { Land, Sea };

// A land-cover class that no raster gave: the point has no land cover.
inline constexpr std::int32_t kNoLandCover = -1;

struct PathPoint {
    double distance = 0;  // from the transmitter (0) toward the receiver [km]
    double height = 0;    // terrain height above mean sea level [m]
    // The representative clutter height R of the point's land cover above the
    // terrain [m], >= 0; 0 at sea, on water and without land cover.
    double clutterHeight = 0;
    // The land-cover class of the raster cell holding the point, kNoLandCover
    // without a land-cover raster.
    std::int32_t landCover = kNoLandCover;
    PathSurface surface = PathSurface::Land;
};
