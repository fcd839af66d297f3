#include "mapwarnings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "map.h"

namespace {

using terrain::GeoPoint;
using terrain::Raster;

constexpr double kDegree = std::numbers::pi / 180;

// Whether `place` lies within the radius as a map's pixel does: by the WGS84
// geodesic. A sphere's distance differs from it by under 0.6 %, so it
// decides alone outside a band of 1 % around the radius, and the geodesic
// only within.
bool WithinRadius(GeoPoint tx, GeoPoint place, double radiusKm) {
    constexpr double kRadius = 6371008.8;
    const double sinLat = std::sin((place.lat - tx.lat) * kDegree / 2);
    const double sinLon = std::sin((place.lon - tx.lon) * kDegree / 2);
    const double h = sinLat * sinLat +
                     std::cos(tx.lat * kDegree) * std::cos(place.lat * kDegree) * sinLon * sinLon;
    const double sphere = 2 * kRadius * std::asin(std::min(1.0, std::sqrt(h)));
    const double radius = radiusKm * 1000;
    if (sphere > radius * 1.01) return false;
    if (sphere < radius * 0.99) return true;
    return terrain::Inverse(tx, place).distance <= radius;
}

GeoPoint Centre(const Raster& map, std::size_t row, std::size_t column) {
    return {map.transform.RowCentreLat(row), map.transform.ColumnCentreLon(column)};
}

}  // namespace

double ShareWithoutTerrain(const Raster& map, const terrain::ElevationModel& dem, GeoPoint tx,
                           double radiusKm) {
    double within = 0, without = 0;
    std::size_t hint = 0;
    for (std::size_t row = 0; row < map.height; ++row) {
        const double weight = std::cos(map.transform.RowCentreLat(row) * kDegree);
        for (std::size_t column = 0; column < map.width; ++column) {
            // A pixel with a value lies within the radius and on the terrain.
            if (map.At(row, column) != Raster::kNodata) {
                within += weight;
                continue;
            }
            const GeoPoint place = Centre(map, row, column);
            if (!WithinRadius(tx, place, radiusKm)) continue;
            within += weight;
            double height = 0;
            auto reason = terrain::NoHeightError::Reason::Void;
            if (!dem.HeightAt(place, height, hint, &reason) &&
                reason == terrain::NoHeightError::Reason::Outside) {
                without += weight;
            }
        }
    }
    return within > 0 ? without / within : 0;
}

bool ThresholdReachesEdge(const Raster& map, GeoPoint tx, double radiusKm, double threshold) {
    const auto beyond = [&](std::ptrdiff_t row, std::ptrdiff_t column) {
        if (row < 0 || column < 0 || row >= static_cast<std::ptrdiff_t>(map.height) ||
            column >= static_cast<std::ptrdiff_t>(map.width)) {
            return true;
        }
        const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column);
        return map.At(r, c) == Raster::kNodata && !WithinRadius(tx, Centre(map, r, c), radiusKm);
    };
    for (std::size_t row = 0; row < map.height; ++row) {
        for (std::size_t column = 0; column < map.width; ++column) {
            const float value = map.At(row, column);
            if (value == Raster::kNodata || !(value >= threshold)) continue;
            const auto r = static_cast<std::ptrdiff_t>(row);
            const auto c = static_cast<std::ptrdiff_t>(column);
            if (beyond(r - 1, c) || beyond(r + 1, c) || beyond(r, c - 1) || beyond(r, c + 1)) {
                return true;
            }
        }
    }
    return false;
}

std::optional<std::string> NoTerrainWarning(double share) {
    if (!(share > 0)) return std::nullopt;
    const double percent = std::round(share * 1000) / 10;
    const std::string amount =
        percent < 0.1 ? "under 0.1" : terrain::ShortestText(std::min(percent, 100.0));
    return "the map runs past the elevation model: " + amount +
           " % of its area within the radius lies off it, without values";
}

std::string EdgeWarning(std::string_view thresholdText, std::string_view radiusText) {
    return "the contour of --threshold " + std::string(thresholdText) +
           " reaches the map's edge: the area served is cut by --radius " +
           std::string(radiusText) + " and goes on beyond it";
}
