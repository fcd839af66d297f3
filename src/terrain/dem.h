// An elevation model: the heights of one or several rasters that GDAL reads
// (GeoTIFF, SRTM .hgt, ESRI grids, VRT, ...) in geographic coordinates, laid
// side by side as a user gets the tiles. Each raster is read once, whole, into
// memory (4 bytes a post); after loading, any number of threads may read it.
//
// A raster's posts stand at the centres of its pixels as GDAL georeferences
// them: that is where an SRTM .hgt file puts its posts (GDAL's geotransform of
// an .hgt file starts half a post beyond the tile's corner), and where a
// GeoTIFF marked pixel-is-point has them once GDAL has shifted its
// geotransform. The height at a place is the bilinear interpolation of the four
// posts around it; a place outside every raster, or with a void (nodata) among
// its four posts, has no height: nothing is guessed.
#pragma once

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodesy.h"

namespace terrain {

// A file that is not a usable raster, or a folder without one; what() names it.
class RasterFileError : public std::runtime_error {
  public:
    RasterFileError(std::string path, const std::string& what);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A place without a height: outside every raster, or beside a void.
// what() names the place.
class NoHeightError : public std::runtime_error {
  public:
    enum class Reason { Outside, Void };
    NoHeightError(GeoPoint point, Reason reason);
    GeoPoint point() const { return point_; }
    Reason reason() const { return reason_; }

  private:
    GeoPoint point_;
    Reason reason_;
};

class ElevationModel {
  public:
    // One raster as read: its posts, row 0 the northernmost.
    struct Tile {
        std::string path;
        std::size_t width = 0, height = 0;
        double lat0 = 0, lon0 = 0;  // the north-west post [deg]
        double dlat = 0, dlon = 0;  // post spacing [deg], > 0
        std::vector<float> posts;   // width * height, row-major; voids are NaN
    };

    // Adds a raster file, or every raster in a folder (its entries in name
    // order; files GDAL does not read as a raster are passed over there, but a
    // folder without one is an error). The raster's first band is read; its
    // coordinates must be geographic (latitude and longitude). Throws
    // RasterFileError naming the file.
    void Add(const std::string& path);

    bool Empty() const { return tiles_.empty(); }
    const std::vector<Tile>& Tiles() const { return tiles_; }

    // The height [m] at a place, bilinear between the four posts around it,
    // or false when the place is outside every tile or beside a void (then
    // `reason` says which). `hint` remembers the tile of the last place, for a
    // caller walking a path: start it at 0, one per thread.
    bool HeightAt(GeoPoint p, double& height, std::size_t& hint,
                  NoHeightError::Reason* reason = nullptr) const {
        // The common case inline: inside the tile of the last place, no void near.
        if (hint < tiles_.size()) {
            const Tile& t = tiles_[hint];
            const double x = (p.lon - t.lon0) / t.dlon, y = (t.lat0 - p.lat) / t.dlat;
            if (x >= 0 && y >= 0 && x < static_cast<double>(t.width - 1) &&
                y < static_cast<double>(t.height - 1)) {
                const auto column = static_cast<std::size_t>(x);
                const auto row = static_cast<std::size_t>(y);
                const float* post = t.posts.data() + row * t.width + column;
                const double v00 = post[0], v01 = post[1], v10 = post[t.width],
                             v11 = post[t.width + 1];
                const double fx = x - static_cast<double>(column),
                             fy = y - static_cast<double>(row);
                if (!std::isnan(v00 + v01 + v10 + v11)) {
                    height =
                        (v00 * (1 - fx) + v01 * fx) * (1 - fy) + (v10 * (1 - fx) + v11 * fx) * fy;
                    return true;
                }
            }
        }
        return HeightAtAnyTile(p, height, hint, reason);
    }
    // Throws NoHeightError.
    double Height(GeoPoint p) const;

    // The value of the post nearest a place (of the pixel the place lies in),
    // or false outside every tile or on a void: the reading of a mask.
    bool NearestAt(GeoPoint p, double& value, std::size_t& hint) const;

    // The finest post spacing of the tiles along the meridian [m] (an arc
    // second is about 31 m) and in latitude [deg]; 0 without tiles.
    double PostSpacingMetres() const;
    double PostSpacingDegrees() const;

  private:
    bool HeightAtAnyTile(GeoPoint p, double& height, std::size_t& hint,
                         NoHeightError::Reason* reason) const;

    std::vector<Tile> tiles_;
};

}  // namespace terrain
