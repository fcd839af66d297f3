#include "landcover.h"

namespace terrain {

bool LandCover::InsideBox(GeoPoint p) const {
    const ModelExtent e = raster_.Extent();
    if (!(p.lat >= e.south && p.lat <= e.north)) return false;
    // The box's longitudes may run beyond 180: the place on either turn.
    for (const double lon : {p.lon - 360, p.lon, p.lon + 360}) {
        if (lon >= e.west && lon <= e.east) return true;
    }
    return false;
}

std::string LandCover::FaultText(GeoPoint p) const {
    std::int32_t code = 0;
    const ClutterClass* found = nullptr;
    std::size_t hint = 0;
    const std::string place = GeoPointText(p);
    switch (At(p, code, found, hint)) {
        case Lookup::Found:
            break;
        case Lookup::Outside: {
            // The model's own words for its extent, and for a likely swap.
            std::string text = raster_.OutsideText(p);
            const std::string model = "elevation model";
            for (std::size_t at; (at = text.find(model)) != std::string::npos;) {
                text.replace(at, model.size(), "land cover");
            }
            return text;
        }
        case Lookup::Void:
            return "the land cover has no class at " + place +
                   " (a void, or a gap between its rasters)";
        case Lookup::NotAClass:
            return "the land cover's cell at " + place + " holds no class (a whole number 0 to " +
                   std::to_string(kMaxLandCoverClass) + ")";
        case Lookup::Unknown:
            return "the land cover's class " + std::to_string(code) + " at " + place +
                   " is not in the class table";
    }
    return "the land cover has a class at " + place;
}

}  // namespace terrain
