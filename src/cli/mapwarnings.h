// What a finished map warns of, its result standing: a map that runs past
// its elevation model, and a threshold's contour cut by the map's radius.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dem.h"
#include "geodesy.h"
#include "raster.h"

// The share of the map's area within `radiusKm` of `tx` whose pixel centres
// lie outside the elevation model's tiles [0, 1], each pixel weighted by its
// area (the cosine of its latitude); a void inside a tile is not counted.
double ShareWithoutTerrain(const terrain::Raster& map, const terrain::ElevationModel& dem,
                           terrain::GeoPoint tx, double radiusKm);

// Whether a pixel at or above `threshold` lies on the map's edge: beside a
// pixel beyond `radiusKm` of `tx` or beyond the grid, so that the area served
// goes on past the radius.
bool ThresholdReachesEdge(const terrain::Raster& map, terrain::GeoPoint tx, double radiusKm,
                          double threshold);

// The warnings' texts (without "warning: "): a share of the area without
// terrain as a percentage, and the contour at the edge naming the options.
std::optional<std::string> NoTerrainWarning(double share);
std::string EdgeWarning(std::string_view thresholdText, std::string_view radiusText);
