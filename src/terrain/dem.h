// An elevation model: the heights of one or several rasters that GDAL reads
// (GeoTIFF, SRTM .hgt, ESRI grids, VRT, ...) in geographic coordinates, laid
// side by side as a user gets the tiles. Adding a raster reads only where it
// lies; its heights are read from the file a block of posts at a time, when a
// place first needs them, and kept (4 bytes a post): a job holds the blocks it
// touches, not the folder's tiles nor the whole of a large raster. Any number
// of threads may read heights at once.
//
// A raster's posts stand at the centres of its pixels as GDAL georeferences
// them: that is where an SRTM .hgt file puts its posts (GDAL's geotransform of
// an .hgt file starts half a post beyond the tile's corner), and where a
// GeoTIFF marked pixel-is-point has them once GDAL has shifted its
// geotransform. The height at a place is the bilinear interpolation of the four
// posts around it; a place outside every raster, or with a void (nodata) among
// its four posts, has no height: nothing is guessed; nor has a place with a
// post among its four outside kLowestHeight..kHighestHeight, which no terrain
// has (a post of no weight, on a post or a line between two, does not count).
//
// Longitudes are one circle: a place at longitude 180.5 or -179.5 is the same,
// and a raster whose longitudes run beyond ±180° answers for either.
#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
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

// The most posts of a raster read whole (64 MiB): an SRTM tile of 1" is.
inline constexpr std::size_t kWholeTile = std::size_t{1} << 24;

// The heights terrain has [m]: a height read outside them is a fault of the
// model (a wrong scale or nodata value), never a place to predict at.
inline constexpr double kLowestHeight = -500, kHighestHeight = 9000;

// A place without a height: outside every raster, beside a void, or with a
// height out of kLowestHeight..kHighestHeight. what() names the place.
class NoHeightError : public std::runtime_error {
  public:
    enum class Reason { Outside, Void, OutOfRange };
    NoHeightError(GeoPoint point, Reason reason);
    // With the words of what() given (ElevationModel::Height says more).
    NoHeightError(GeoPoint point, Reason reason, const std::string& what);
    GeoPoint point() const { return point_; }
    Reason reason() const { return reason_; }

  private:
    GeoPoint point_;
    Reason reason_;
};

// Where a model has heights: the box of its posts [deg]. west is in
// -180..180; east is beyond west, up to 360° further (above 180 across the
// antimeridian).
struct ModelExtent {
    double south = 0, north = 0, west = 0, east = 0;
};

class ElevationModel {
  public:
    struct TileSource;  // the file of a tile and the blocks read from it
    struct Reader;      // what the tiles' reading shares: the lock on GDAL, the bytes held

    // One raster: where its posts lie, row 0 the northernmost, and its posts
    // read so far. A tile of up to kWholeTile posts is read whole, at its
    // first height: one block, row-major. A larger raster is read in blocks:
    // block (i, j) holds the posts from row i·2^shift and column j·2^shift
    // on, 2^shift + 1 of each (the last row and column are the first of the
    // next blocks), row-major at a stride of 2^shift + 1, so that the four
    // posts around a place lie in one block. Voids are NaN.
    struct Tile {
        std::string path;
        std::size_t width = 0, height = 0;
        double lat0 = 0, lon0 = 0;  // the north-west post [deg]
        double dlat = 0, dlon = 0;  // post spacing [deg], > 0
        bool whole = true;
        unsigned shift = 32;  // whole: beyond any row or column
        std::size_t mask = ~std::size_t{0};
        std::size_t stride = 0;  // whole: the width
        std::size_t blocksAcross = 1;
        std::uint64_t blockBytes = 0;
        std::atomic<const float*>* blocks = nullptr;  // null until read; owned by source
        // A tile read whole: its one block, once read (the quick way to it).
        struct Posts {
            mutable std::atomic<const float*> value{nullptr};
            Posts() = default;
            Posts(const Posts& other) : value(other.value.load()) {}
            Posts& operator=(const Posts& other) {
                value.store(other.value.load());
                return *this;
            }
        } posts;
        std::shared_ptr<TileSource> source;

        // The block of a post, read now if it was not (throws RasterFileError
        // when the file cannot be read, MemoryError when the machine cannot hold it).
        const float* Block(std::size_t column, std::size_t row) const {
            const float* block = blocks[(row >> shift) * blocksAcross + (column >> shift)].load(
                std::memory_order_acquire);
            return block ? block : ReadBlock(column, row);
        }
        // The post itself.
        float Post(std::size_t column, std::size_t row) const {
            return Block(column, row)[(row & mask) * stride + (column & mask)];
        }
        const float* ReadBlock(std::size_t column, std::size_t row) const;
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
    // or false when the place is outside every tile, beside a void, or beside
    // a post out of range (then `reason` says which). `hint` remembers the
    // tile of the last place, for a caller walking a path: start it at 0, one
    // per thread. Throws RasterFileError when a tile's file cannot be read
    // any more, MemoryError when the heights read would be more than the
    // machine holds.
    [[gnu::always_inline]] bool HeightAt(GeoPoint p, double& height, std::size_t& hint,
                                         NoHeightError::Reason* reason = nullptr) const {
        // The common case inline: inside the tile of the last place, in a
        // block read already, no void near.
        if (hint < tiles_.size()) {
            const Tile& t = tiles_[hint];
            const double x = (p.lon - t.lon0) / t.dlon, y = (t.lat0 - p.lat) / t.dlat;
            if (x >= 0 && y >= 0 && x < static_cast<double>(t.width - 1) &&
                y < static_cast<double>(t.height - 1)) {
                const auto column = static_cast<std::size_t>(x);
                const auto row = static_cast<std::size_t>(y);
                const float* posts = t.posts.value.load(std::memory_order_acquire);
                if (posts) {
                    const float* post = posts + row * t.width + column;
                    const double v00 = post[0], v01 = post[1], v10 = post[t.width],
                                 v11 = post[t.width + 1];
                    const double fx = x - static_cast<double>(column),
                                 fy = y - static_cast<double>(row);
                    if (!std::isnan(v00 + v01 + v10 + v11)) {
                        height = (v00 * (1 - fx) + v01 * fx) * (1 - fy) +
                                 (v10 * (1 - fx) + v11 * fx) * fy;
                        return true;
                    }
                }
            }
        }
        return HeightAtAnyTile(p, height, hint, reason);
    }
    // Throws NoHeightError; outside the model, its words give the model's
    // extent as OutsideText does.
    double Height(GeoPoint p) const;

    // Where the posts lie; all zero without tiles.
    ModelExtent Extent() const;
    // Why a place outside the model has no height, for a message that names
    // it: "the place P lies outside the elevation model, which covers
    // latitudes S to N and longitudes W to E", and when the place with its
    // latitude and longitude swapped lies in the model, "; are latitude and
    // longitude swapped? LON,LAT lies within it".
    std::string OutsideText(GeoPoint p) const;

    // The bytes of the blocks of posts that heights within a box of latitude
    // and longitude [deg] need, read or not (the box may cross ±180°: east
    // beyond 180, or west > east): a job's estimate before it starts.
    std::uint64_t BytesToHold(double south, double north, double west, double east) const;
    // The bytes of the posts read so far and held, of every tile.
    std::uint64_t BytesHeld() const;

    // The value of the post nearest a place (of the pixel the place lies in),
    // or false outside every tile or on a void: the reading of a mask. A post
    // out of kLowestHeight..kHighestHeight reads as -inf or +inf.
    bool NearestAt(GeoPoint p, double& value, std::size_t& hint) const;

    // The finest post spacing of the tiles along the meridian [m] (an arc
    // second is about 31 m) and in latitude [deg]; 0 without tiles.
    double PostSpacingMetres() const;
    double PostSpacingDegrees() const;

  private:
    bool HeightAtAnyTile(GeoPoint p, double& height, std::size_t& hint,
                         NoHeightError::Reason* reason) const;
    // Whether a place lies among the posts of some tile, without reading them.
    bool Encloses(GeoPoint p) const;

    std::vector<Tile> tiles_;
    std::shared_ptr<Reader> reader_;
};

}  // namespace terrain
