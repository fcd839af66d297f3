// A raster in geographic coordinates (EPSG:4326, WGS84): the grid of a coverage
// map and of everything written from one (GeoTIFF, KML, the window, Python).
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace terrain {

// Where the raster lies: the outer corner of its north-west pixel and the size
// of one pixel, in degrees. Row 0 is the northernmost row; columns run east.
// In GDAL's terms the geotransform is {west, dlon, 0, north, 0, -dlat}.
struct GeoTransform {
    double west = 0;   // longitude of the western edge [deg]
    double north = 0;  // latitude of the northern edge [deg]
    double dlon = 0;   // pixel width [deg], > 0
    double dlat = 0;   // pixel height [deg], > 0

    double ColumnCentreLon(std::size_t column) const { return west + (column + 0.5) * dlon; }
    double RowCentreLat(std::size_t row) const { return north - (row + 0.5) * dlat; }
};

// A single band of float values, row-major from the north-west corner.
// Pixels without a value (outside the radius, no result) hold kNodata.
struct Raster {
    static constexpr float kNodata = -9999.0f;

    std::size_t width = 0;
    std::size_t height = 0;
    GeoTransform transform;
    std::vector<float> values;  // width * height

    float& At(std::size_t row, std::size_t column) { return values[row * width + column]; }
    float At(std::size_t row, std::size_t column) const { return values[row * width + column]; }
};

}  // namespace terrain
