// The area a grid's pixels cover, one law for the map window, the network and
// Python: on the WGS84 ellipsoid, a pixel bounded by its two parallels and
// its two meridians.
#pragma once

#include <cstddef>

#include "raster.h"

namespace coverage {

// The area of one pixel of a row [km²]. The parts of a pixel beyond a pole
// (a grid whose edge lies past ±90°) cover nothing, so a row touching a pole
// has a finite area.
double PixelAreaKm2(const terrain::GeoTransform& transform, std::size_t row);

}  // namespace coverage
