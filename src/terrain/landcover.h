// Land cover: one or several rasters of land-cover classes that GDAL reads in
// geographic coordinates (ESA WorldCover tiles, CORINE, a national cover),
// side by side as the elevation model's tiles are and read as lazily, and the
// table of each class's representative clutter height R. A place takes the
// class of the raster cell that contains it; a place outside every raster, on
// a void, or of a class the table does not hold has none, and is a fault of
// the input, as a void of the elevation model is.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "cluttertable.h"
#include "dem.h"
#include "geodesy.h"

namespace terrain {

class LandCover {
  public:
    LandCover(ElevationModel raster, ClutterTable table)
        : raster_(std::move(raster)), table_(std::move(table)) {}

    // What a place's land cover is.
    enum class Lookup { Found, Outside, Void, NotAClass, Unknown };

    // The class of the cell holding the place, and the class itself from the
    // table when it has one (Found; else `code` is what the cell holds, when it
    // holds a number). `hint` as for ElevationModel::NearestAt: one per thread.
    Lookup At(GeoPoint p, std::int32_t& code, const ClutterClass*& found, std::size_t& hint) const {
        double value = 0;
        if (!CellAt(p, value, hint) && !raster_.NearestAt(p, value, hint)) {
            return InsideBox(p) ? Lookup::Void : Lookup::Outside;
        }
        if (!(value >= 0 && value <= kMaxLandCoverClass)) return Lookup::NotAClass;
        code = static_cast<std::int32_t>(value);
        if (code != value) return Lookup::NotAClass;
        found = table_.Find(code);
        return found ? Lookup::Found : Lookup::Unknown;
    }

    // What is wrong at a place whose lookup was not Found, in words naming
    // the place (and the class).
    std::string FaultText(GeoPoint p) const;

    const ElevationModel& Raster() const { return raster_; }
    const ClutterTable& Table() const { return table_; }

  private:
    // The common case inline, read as ElevationModel::NearestAt reads it: in
    // the tile of the last place, read whole already, no void.
    [[gnu::always_inline]] bool CellAt(GeoPoint p, double& value, std::size_t hint) const {
        const auto& tiles = raster_.Tiles();
        if (hint >= tiles.size()) return false;
        const ElevationModel::Tile& t = tiles[hint];
        const double x = (p.lon - t.lon0) / t.dlon + 0.5, y = (t.lat0 - p.lat) / t.dlat + 0.5;
        const float* posts = t.posts.value.load(std::memory_order_acquire);
        if (!posts || !(x >= 0 && y >= 0 && x < static_cast<double>(t.width) &&
                        y < static_cast<double>(t.height))) {
            return false;
        }
        const float v = posts[static_cast<std::size_t>(y) * t.width + static_cast<std::size_t>(x)];
        if (std::isnan(v)) return false;
        value = v;
        return true;
    }
    bool InsideBox(GeoPoint p) const;

    ElevationModel raster_;
    ClutterTable table_;
};

}  // namespace terrain
