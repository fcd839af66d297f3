#include "dem.h"

#include <sys/stat.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "demread.h"

namespace terrain {

namespace {

// Why a path names no file: missing, or a symbolic link that leads nowhere or
// round in a loop, which "no such file" would hide.
std::string MissingFileText(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0 && errno == ELOOP) {
        return "its symbolic links lead round in a loop";
    }
    if (lstat(path.c_str(), &s) == 0 && S_ISLNK(s.st_mode)) {
        return "a symbolic link to a file that does not exist";
    }
    return "no such file";
}

using dem_reading::Reading;

std::string PlaceText(GeoPoint p) {
    return GeoPointText(p);
}

// Files beside rasters that GDAL would read as rasters of their own.
bool Companion(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    for (const char* end : {".ovr", ".aux.xml", ".msk", ".xml", ".prj", ".hdr", ".png", ".kml"}) {
        if (name.ends_with(end)) return true;
    }
    return false;
}

// The tile's grid coordinates of a place: column and row, fractional. The
// place's longitude is taken at the turn of the circle nearest the tile's
// middle, where the tile has it if it has it at all.
struct GridPlace {
    double x, y;
};
GridPlace OnGrid(const ElevationModel::Tile& t, GeoPoint p) {
    const double middle = t.lon0 + t.dlon * static_cast<double>(t.width - 1) / 2;
    const double turns = std::round((middle - p.lon) / 360);
    return {(p.lon + 360 * turns - t.lon0) / t.dlon, (t.lat0 - p.lat) / t.dlat};
}

bool Covers(const ElevationModel::Tile& t, GridPlace g) {
    return g.x >= 0 && g.y >= 0 && g.x <= static_cast<double>(t.width - 1) &&
           g.y <= static_cast<double>(t.height - 1);
}

// The post of some tile at a place, to within a thousandth of its spacing.
bool PostAt(const std::vector<ElevationModel::Tile>& tiles, GeoPoint p, float& value) {
    for (const ElevationModel::Tile& t : tiles) {
        const GridPlace g = OnGrid(t, p);
        const double x = std::round(g.x), y = std::round(g.y);
        if (std::abs(g.x - x) > 1e-3 || std::abs(g.y - y) > 1e-3) continue;
        if (x < 0 || y < 0 || x > static_cast<double>(t.width - 1) ||
            y > static_cast<double>(t.height - 1)) {
            continue;
        }
        value = t.Post(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        return true;
    }
    return false;
}

// A degree of an extent as a message gives it: to a millionth.
std::string DegreesText(double degrees) {
    double rounded = std::round(degrees * 1e6) / 1e6;
    if (rounded == 0) rounded = 0;  // no "-0"
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, rounded).ptr);
}

template <typename Real>
std::string NumberText(Real x) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

// NearestAt the general way: any tile, a block not read yet, a post out of
// range, a longitude at another turn of the circle.
[[gnu::noinline]] bool NearestAtAnyTile(const std::vector<ElevationModel::Tile>& tiles, GeoPoint p,
                                        double& value, std::size_t& hint) {
    using Tile = ElevationModel::Tile;
    const auto read = [&](const Tile& t) {
        const auto inside = [&t](double x, double y) {
            return x >= 0 && y >= 0 && x <= static_cast<double>(t.width - 1) &&
                   y <= static_cast<double>(t.height - 1);
        };
        // The longitude as written first, then at the turn nearest the tile.
        double x = std::floor((p.lon - t.lon0) / t.dlon + 0.5);
        const double y = std::floor((t.lat0 - p.lat) / t.dlat + 0.5);
        if (!inside(x, y)) {
            x = std::floor(OnGrid(t, p).x + 0.5);
            if (!inside(x, y)) return false;
        }
        const auto column = static_cast<std::size_t>(x), row = static_cast<std::size_t>(y);
        const float* posts = t.posts.value.load(std::memory_order_acquire);
        const float v = posts ? posts[row * t.width + column] : t.Post(column, row);
        if (!std::isnan(v)) {
            value = v;
            return true;
        }
        if (!dem_reading::OutOfRange(v)) return false;  // a void
        value = std::bit_cast<std::uint32_t>(v) == dem_reading::kTooLowBits
                    ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
        return true;
    };
    if (hint < tiles.size() && read(tiles[hint])) return true;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (read(tiles[i])) {
            hint = i;
            return true;
        }
    }
    return false;
}

// The height as the file has it of a post out of range among the four with
// weight around a place in a tile, for the message that refuses it.
std::optional<float> HeightOutOfRange(const std::vector<ElevationModel::Tile>& tiles, GeoPoint p) {
    for (const ElevationModel::Tile& t : tiles) {
        const GridPlace g = OnGrid(t, p);
        if (!Covers(t, g)) continue;
        const std::size_t col = std::min(static_cast<std::size_t>(g.x), t.width - 2);
        const std::size_t row = std::min(static_cast<std::size_t>(g.y), t.height - 2);
        const double fx = g.x - static_cast<double>(col), fy = g.y - static_cast<double>(row);
        const struct {
            std::size_t c, r;
            bool weighted;
        } posts[] = {{col, row, fx < 1 && fy < 1},
                     {col + 1, row, fx > 0 && fy < 1},
                     {col, row + 1, fx < 1 && fy > 0},
                     {col + 1, row + 1, fx > 0 && fy > 0}};
        for (const auto& post : posts) {
            if (post.weighted && dem_reading::OutOfRange(t.Post(post.c, post.r))) {
                return dem_reading::FileValue(t, post.c, post.r);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

RasterFileError::RasterFileError(std::string path, const std::string& what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)) {}

namespace {

std::string NoHeightText(GeoPoint point, NoHeightError::Reason reason) {
    const std::string place = "the place " + PlaceText(point);
    switch (reason) {
        case NoHeightError::Reason::Outside:
            return place + " lies outside the elevation model";
        case NoHeightError::Reason::Void:
            break;
        case NoHeightError::Reason::OutOfRange:
            return place + " lies beside a height of the elevation model outside " +
                   NumberText(kLowestHeight) + " to " + NumberText(kHighestHeight) +
                   " m, which no terrain has";
    }
    return place + " lies beside a void (no data) of the elevation model";
}

}  // namespace

NoHeightError::NoHeightError(GeoPoint point, Reason reason)
    : NoHeightError(point, reason, NoHeightText(point, reason)) {}

NoHeightError::NoHeightError(GeoPoint point, Reason reason, const std::string& what)
    : std::runtime_error(what), point_(point), reason_(reason) {}

void ElevationModel::Add(const std::string& path) {
    if (!reader_) reader_ = dem_reading::NewReader();
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            entries.push_back(entry.path());
        }
        if (error) throw RasterFileError(path, "cannot list the folder (" + error.message() + ")");
        std::sort(entries.begin(), entries.end());
        std::size_t found = 0;
        for (const std::filesystem::path& entry : entries) {
            if (Companion(entry)) continue;
            Tile tile;
            if (dem_reading::ReadTile(entry.string(), tile, reader_) != Reading::Tile) continue;
            tiles_.push_back(std::move(tile));
            ++found;
        }
        if (found == 0) throw RasterFileError(path, "the folder holds no raster GDAL reads");
        return;
    }
    if (!dem_reading::Exists(path)) throw RasterFileError(path, MissingFileText(path));
    Tile tile;
    switch (dem_reading::ReadTile(path, tile, reader_)) {
        case Reading::Tile:
            tiles_.push_back(std::move(tile));
            return;
        case Reading::NotARaster:
            throw RasterFileError(path, "not a raster GDAL reads");
        case Reading::CoverageMap:
            throw RasterFileError(path, "a coverage map of field strength, not of heights");
        case Reading::NotGeoreferenced:
            break;
    }
    throw RasterFileError(path, "the raster has no georeference");
}

bool ElevationModel::HeightAtAnyTile(GeoPoint p, double& height, std::size_t& hint,
                                     NoHeightError::Reason* reason) const {
    const Tile* tile = nullptr;
    GridPlace g{};
    if (hint < tiles_.size()) {
        g = OnGrid(tiles_[hint], p);
        if (Covers(tiles_[hint], g)) tile = &tiles_[hint];
    }
    for (std::size_t i = 0; !tile && i < tiles_.size(); ++i) {
        g = OnGrid(tiles_[i], p);
        if (Covers(tiles_[i], g)) {
            tile = &tiles_[i];
            hint = i;
        }
    }
    float v00, v01, v10, v11;
    double fx, fy;
    if (tile) {
        const std::size_t col = std::min(static_cast<std::size_t>(g.x), tile->width - 2);
        const std::size_t row = std::min(static_cast<std::size_t>(g.y), tile->height - 2);
        const std::size_t mask = tile->mask, stride = tile->stride;
        const float* post = tile->Block(col, row) + (row & mask) * stride + (col & mask);
        v00 = post[0];
        v01 = post[1];
        v10 = post[stride];
        v11 = post[stride + 1];
        fx = g.x - static_cast<double>(col);
        fy = g.y - static_cast<double>(row);
    } else {
        // Between tiles whose posts do not overlap (pixel-is-area tiles that
        // meet edge to edge): the four posts around the place, each from the
        // tile that has it, on the grid of a tile within a post of the place.
        const Tile* near = nullptr;
        for (const Tile& t : tiles_) {
            const GridPlace n = OnGrid(t, p);
            if (n.x >= -1 && n.y >= -1 && n.x <= static_cast<double>(t.width) &&
                n.y <= static_cast<double>(t.height)) {
                near = &t;
                g = n;
                break;
            }
        }
        const auto post = [&](double x, double y, float& value) {
            return PostAt(tiles_, {near->lat0 - y * near->dlat, near->lon0 + x * near->dlon},
                          value);
        };
        const double x0 = std::floor(g.x), y0 = std::floor(g.y);
        if (!near || !post(x0, y0, v00) || !post(x0 + 1, y0, v01) || !post(x0, y0 + 1, v10) ||
            !post(x0 + 1, y0 + 1, v11)) {
            if (reason) *reason = NoHeightError::Reason::Outside;
            return false;
        }
        fx = g.x - x0;
        fy = g.y - y0;
    }
    if (!std::isnan(v00 + v01 + v10 + v11)) {
        height = (v00 * (1 - fx) + v01 * fx) * (1 - fy) + (v10 * (1 - fx) + v11 * fx) * fy;
        return true;
    }
    // A void or a post out of range with no weight does not count: a place on
    // a post or on the line between two posts needs those only.
    const float weighted[] = {fx < 1 && fy < 1 ? v00 : 0, fx > 0 && fy < 1 ? v01 : 0,
                              fx < 1 && fy > 0 ? v10 : 0, fx > 0 && fy > 0 ? v11 : 0};
    bool isVoid = false, outOfRange = false;
    for (const float v : weighted) {
        if (dem_reading::OutOfRange(v)) {
            outOfRange = true;
        } else if (std::isnan(v)) {
            isVoid = true;
        }
    }
    if (isVoid || outOfRange) {
        if (reason) {
            *reason = isVoid ? NoHeightError::Reason::Void : NoHeightError::Reason::OutOfRange;
        }
        return false;
    }
    const auto term = [](float v, double w) { return w == 0 ? 0.0 : w * static_cast<double>(v); };
    height = term(v00, (1 - fx) * (1 - fy)) + term(v01, fx * (1 - fy)) + term(v10, (1 - fx) * fy) +
             term(v11, fx * fy);
    return true;
}

double ElevationModel::Height(GeoPoint p) const {
    double height = 0;
    std::size_t hint = 0;
    NoHeightError::Reason reason = NoHeightError::Reason::Outside;
    if (HeightAt(p, height, hint, &reason)) return height;
    switch (reason) {
        case NoHeightError::Reason::Outside:
            throw NoHeightError(p, reason, OutsideText(p));
        case NoHeightError::Reason::OutOfRange:
            if (const auto h = HeightOutOfRange(tiles_, p)) {
                throw NoHeightError(p, reason,
                                    "the place " + PlaceText(p) + " lies beside a height of " +
                                        NumberText(*h) + " m in the elevation model, outside " +
                                        NumberText(kLowestHeight) + " to " +
                                        NumberText(kHighestHeight) + " m, which no terrain has");
            }
            break;
        case NoHeightError::Reason::Void:
            break;
    }
    throw NoHeightError(p, reason);
}

bool ElevationModel::NearestAt(GeoPoint p, double& value, std::size_t& hint) const {
    // The common case: in the tile of the last place, read whole already.
    if (hint < tiles_.size()) {
        const Tile& t = tiles_[hint];
        const double x = std::floor((p.lon - t.lon0) / t.dlon + 0.5);
        const double y = std::floor((t.lat0 - p.lat) / t.dlat + 0.5);
        const float* posts = t.posts.value.load(std::memory_order_acquire);
        if (posts && x >= 0 && y >= 0 && x <= static_cast<double>(t.width - 1) &&
            y <= static_cast<double>(t.height - 1)) {
            const float v =
                posts[static_cast<std::size_t>(y) * t.width + static_cast<std::size_t>(x)];
            if (!std::isnan(v)) {
                value = v;
                return true;
            }
        }
    }
    return NearestAtAnyTile(tiles_, p, value, hint);
}

double ElevationModel::PostSpacingDegrees() const {
    double spacing = 0;
    for (const Tile& t : tiles_) {
        if (spacing == 0 || t.dlat < spacing) spacing = t.dlat;
    }
    return spacing;
}

double ElevationModel::PostSpacingMetres() const {
    double spacing = 0;
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    for (const Tile& t : tiles_) {
        // Along the meridian through the tile's middle.
        const double middle =
            std::clamp(t.lat0 - t.dlat * static_cast<double>(t.height - 1) / 2, -89.0, 89.0);
        double s12 = 0;
        g.Inverse(middle - t.dlat / 2, 0, middle + t.dlat / 2, 0, s12);
        if (spacing == 0 || s12 < spacing) spacing = s12;
    }
    return spacing;
}

ModelExtent ElevationModel::Extent() const {
    if (tiles_.empty()) return {};
    ModelExtent extent{90, -90, 0, 0};
    // Each tile's longitudes from a west in -180..180; the extent is the
    // circle less the widest gap between them.
    std::vector<std::pair<double, double>> spans;
    for (const Tile& t : tiles_) {
        extent.south = std::min(extent.south, t.lat0 - t.dlat * static_cast<double>(t.height - 1));
        extent.north = std::max(extent.north, t.lat0);
        const double width = t.dlon * static_cast<double>(t.width - 1);
        const double west = t.lon0 - 360 * std::floor((t.lon0 + 180) / 360);
        spans.emplace_back(west, west + width);
    }
    std::sort(spans.begin(), spans.end());
    double reach = spans.front().second;  // the east of the spans so far
    double east = reach;
    for (const auto& span : spans) east = std::max(east, span.second);
    double gap = spans.front().first + 360 - east;  // across the west of the first
    extent.west = spans.front().first;
    extent.east = gap > 0 ? east : extent.west + 360;
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first - reach > gap) {
            gap = spans[i].first - reach;
            extent.west = spans[i].first;
            extent.east = reach + 360;
        }
        reach = std::max(reach, spans[i].second);
    }
    extent.east = std::max(extent.east, extent.west);  // no rounding below it
    if (extent.west >= 180) {
        extent.west -= 360;
        extent.east -= 360;
    }
    return extent;
}

bool ElevationModel::Encloses(GeoPoint p) const {
    for (const Tile& t : tiles_) {
        if (Covers(t, OnGrid(t, p))) return true;
    }
    return false;
}

std::string ElevationModel::OutsideText(GeoPoint p) const {
    std::string text = NoHeightText(p, NoHeightError::Reason::Outside);
    if (tiles_.empty()) return text;
    const ModelExtent e = Extent();
    const std::string lat = DegreesText(e.south) + " to " + DegreesText(e.north);
    std::string lon = DegreesText(e.west) + " to " + DegreesText(e.east);
    if (e.east > 180) {
        lon = DegreesText(e.west) + " to 180 and -180 to " + DegreesText(e.east - 360);
    }
    text += ", which covers latitudes " + lat + " and longitudes " + lon;
    const GeoPoint swapped{p.lon, p.lat};
    if (std::abs(p.lon) <= 90 && Encloses(swapped)) {
        text +=
            "; are latitude and longitude swapped? " + GeoPointText(swapped) + " lies within it";
    }
    return text;
}

std::uint64_t ElevationModel::BytesToHold(double south, double north, double west,
                                          double east) const {
    if (!(south <= north) || !std::isfinite(south) || !std::isfinite(north) ||
        !std::isfinite(west) || !std::isfinite(east)) {
        return 0;
    }
    if (west > east) east += 360;
    std::uint64_t bytes = 0;
    for (const Tile& t : tiles_) {
        const double top = std::max(0.0, std::floor((t.lat0 - north) / t.dlat));
        const double bottom =
            std::min(static_cast<double>(t.height - 1), std::ceil((t.lat0 - south) / t.dlat));
        if (top > bottom) continue;
        const std::size_t rows = ((static_cast<std::size_t>(bottom) >> t.shift) -
                                  (static_cast<std::size_t>(top) >> t.shift) + 1);
        // The block columns the box meets, at any turn of the circle.
        std::vector<bool> met(t.blocksAcross, false);
        for (int turn = -2; turn <= 2; ++turn) {
            const double left = std::max(0.0, std::floor((west + 360 * turn - t.lon0) / t.dlon));
            const double right = std::min(static_cast<double>(t.width - 1),
                                          std::ceil((east + 360 * turn - t.lon0) / t.dlon));
            if (!(left <= right)) continue;
            for (std::size_t c = static_cast<std::size_t>(left) >> t.shift;
                 c <= (static_cast<std::size_t>(right) >> t.shift); ++c) {
                met[c] = true;
            }
        }
        const auto columns = static_cast<std::size_t>(std::count(met.begin(), met.end(), true));
        bytes += static_cast<std::uint64_t>(rows) * columns * t.blockBytes;
    }
    return bytes;
}

std::uint64_t ElevationModel::BytesHeld() const {
    return reader_ ? dem_reading::BytesHeld(*reader_) : 0;
}

}  // namespace terrain
