#include "area.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>

namespace coverage {

double PixelAreaKm2(const terrain::GeoTransform& t, std::size_t row) {
    // Its four corners; the edges of a pixel are short enough that geodesic
    // edges and the raster's parallels enclose the same area to far below a
    // square metre.
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
    const double north = std::min(90.0, t.north - static_cast<double>(row) * t.dlat);
    const double south = std::max(-90.0, t.north - static_cast<double>(row) * t.dlat - t.dlat);
    if (!(north > south)) return 0;
    // Counter-clockwise, so that the area comes out positive.
    polygon.AddPoint(north, t.west);
    polygon.AddPoint(south, t.west);
    polygon.AddPoint(south, t.west + t.dlon);
    polygon.AddPoint(north, t.west + t.dlon);
    double perimeter = 0, area = 0;
    polygon.Compute(false, true, perimeter, area);
    return area / 1e6;
}

}  // namespace coverage
