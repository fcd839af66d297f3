// The people a network serves: a raster of people per cell (WorldPop,
// GHS-POP or any other GDAL reads in latitude and longitude) summed onto the
// network's grid.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

namespace network {

// The people of each pixel of `grid`, row-major: every cell of the raster at
// `path` whose centre lies in the pixel; a cell without a value (nodata, not
// a finite number) or below 0 holds no one. Only the window of the raster
// over the grid is read. Throws terrain::RasterFileError naming the file.
std::vector<double> PeopleOn(const terrain::Raster& grid, const std::string& path);

}  // namespace network
