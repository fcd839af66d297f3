// Land cover: one or several rasters of land-cover classes that GDAL reads in
// geographic coordinates (ESA WorldCover tiles, CORINE, a national cover),
// side by side as the elevation model's tiles are and read as lazily, and the
// table of each class's representative clutter height R. A place takes the
// class of the raster cell that contains it; a place outside every raster, on
// a void, or of a class the table does not hold has none, and is a fault of
// the input, as a void of the elevation model is.
#pragma once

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
        if (!raster_.NearestAt(p, value, hint))
            return InsideBox(p) ? Lookup::Void : Lookup::Outside;
        if (!(value >= 0 && value <= kMaxLandCoverClass) || value != std::floor(value)) {
            return Lookup::NotAClass;
        }
        code = static_cast<std::int32_t>(value);
        found = table_.Find(code);
        return found ? Lookup::Found : Lookup::Unknown;
    }

    // What is wrong at a place whose lookup was not Found, in words naming
    // the place (and the class).
    std::string FaultText(GeoPoint p) const;

    const ElevationModel& Raster() const { return raster_; }
    const ClutterTable& Table() const { return table_; }

  private:
    bool InsideBox(GeoPoint p) const;

    ElevationModel raster_;
    ClutterTable table_;
};

}  // namespace terrain
