#include "dem.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>

namespace terrain {

namespace {

std::string PlaceText(GeoPoint p) {
    return GeoPointText(p);
}

// GDAL's own reports are kept from stderr while a file is read: the library
// prints nothing, and the error it throws says what went wrong.
class QuietGdal {
  public:
    QuietGdal() {
        static std::once_flag registered;
        std::call_once(registered, [] { GDALAllRegister(); });
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;

    static std::string LastMessage() {
        const char* message = CPLGetLastErrorMsg();
        return message && *message ? std::string(" (") + message + ")" : std::string();
    }
};

struct Dataset {
    GDALDatasetH handle;
    explicit Dataset(const std::string& path)
        : handle(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr,
                            nullptr)) {}
    ~Dataset() {
        if (handle) GDALClose(handle);
    }
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;
};

// What reading a file as a tile gives: the tile, or why it is none.
// A coverage map carries the method in its metadata: it is no elevation model,
// even in the folder of the tiles it was made from.
enum class Reading { Tile, NotARaster, NotGeoreferenced, CoverageMap };

Reading ReadTile(const std::string& path, ElevationModel::Tile& tile) {
    const QuietGdal quiet;
    const Dataset dataset(path);
    if (!dataset.handle || GDALGetRasterCount(dataset.handle) < 1) return Reading::NotARaster;
    double gt[6];
    if (GDALGetGeoTransform(dataset.handle, gt) != CE_None) return Reading::NotGeoreferenced;
    if (GDALGetMetadataItem(dataset.handle, "POLEMER_METHOD", nullptr)) return Reading::CoverageMap;
    const auto fault = [&path](const std::string& what) { return RasterFileError(path, what); };
    if (const OGRSpatialReferenceH srs = GDALGetSpatialRef(dataset.handle)) {
        if (!OSRIsGeographic(srs)) {
            throw fault("the raster is not in geographic coordinates (latitude and longitude)");
        }
    }
    if (gt[2] != 0 || gt[4] != 0 || !(gt[1] > 0) || !(gt[5] < 0)) {
        throw fault("the raster's rows must run from north to south along the parallels");
    }
    tile.path = path;
    tile.width = static_cast<std::size_t>(GDALGetRasterXSize(dataset.handle));
    tile.height = static_cast<std::size_t>(GDALGetRasterYSize(dataset.handle));
    tile.dlon = gt[1];
    tile.dlat = -gt[5];
    tile.lon0 = gt[0] + tile.dlon / 2;
    tile.lat0 = gt[3] - tile.dlat / 2;
    const double south = tile.lat0 - tile.dlat * static_cast<double>(tile.height - 1);
    const double east = tile.lon0 + tile.dlon * static_cast<double>(tile.width - 1);
    if (tile.width < 2 || tile.height < 2 || !(tile.lat0 <= 90.5) || !(south >= -90.5) ||
        !(tile.lon0 >= -540) || !(east <= 540)) {
        throw fault("the raster is not a grid of latitudes and longitudes of two posts or more");
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset.handle, 1);
    try {
        tile.posts.resize(tile.width * tile.height);
    } catch (const std::bad_alloc&) {
        throw fault("the raster is too large to hold in memory");
    }
    if (GDALRasterIO(band, GF_Read, 0, 0, static_cast<int>(tile.width),
                     static_cast<int>(tile.height), tile.posts.data(), static_cast<int>(tile.width),
                     static_cast<int>(tile.height), GDT_Float32, 0, 0) != CE_None) {
        throw fault("cannot read the heights" + QuietGdal::LastMessage());
    }
    int hasNodata = 0;
    const double nodata = GDALGetRasterNoDataValue(band, &hasNodata);
    const float voidValue = static_cast<float>(nodata);
    constexpr float kVoid = std::numeric_limits<float>::quiet_NaN();
    for (float& post : tile.posts) {
        if ((hasNodata && post == voidValue) || !std::isfinite(post)) post = kVoid;
    }
    return Reading::Tile;
}

// Files beside rasters that GDAL would read as rasters of their own.
bool Companion(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    for (const char* end : {".ovr", ".aux.xml", ".msk", ".xml", ".prj", ".hdr", ".png", ".kml"}) {
        if (name.ends_with(end)) return true;
    }
    return false;
}

// The tile's grid coordinates of a place: column and row, fractional.
struct GridPlace {
    double x, y;
};
GridPlace OnGrid(const ElevationModel::Tile& t, GeoPoint p) {
    return {(p.lon - t.lon0) / t.dlon, (t.lat0 - p.lat) / t.dlat};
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
        value = t.posts[static_cast<std::size_t>(y) * t.width + static_cast<std::size_t>(x)];
        return true;
    }
    return false;
}

}  // namespace

RasterFileError::RasterFileError(std::string path, const std::string& what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)) {}

NoHeightError::NoHeightError(GeoPoint point, Reason reason)
    : std::runtime_error(reason == Reason::Outside
                             ? "the place " + PlaceText(point) + " lies outside the elevation model"
                             : "the place " + PlaceText(point) +
                                   " lies beside a void (no data) of the elevation model"),
      point_(point),
      reason_(reason) {}

void ElevationModel::Add(const std::string& path) {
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
            if (ReadTile(entry.string(), tile) != Reading::Tile) continue;
            tiles_.push_back(std::move(tile));
            ++found;
        }
        if (found == 0) throw RasterFileError(path, "the folder holds no raster GDAL reads");
        return;
    }
    if (!std::filesystem::exists(path, error)) throw RasterFileError(path, "no such file");
    Tile tile;
    switch (ReadTile(path, tile)) {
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
        const float* post = tile->posts.data() + row * tile->width + col;
        v00 = post[0];
        v01 = post[1];
        v10 = post[tile->width];
        v11 = post[tile->width + 1];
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
    // A void with no weight does not count: a place on a post or on the line
    // between two posts needs those only.
    const bool isVoid =
        (std::isnan(v00) && fx < 1 && fy < 1) || (std::isnan(v01) && fx > 0 && fy < 1) ||
        (std::isnan(v10) && fx < 1 && fy > 0) || (std::isnan(v11) && fx > 0 && fy > 0);
    if (isVoid) {
        if (reason) *reason = NoHeightError::Reason::Void;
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
    if (!HeightAt(p, height, hint, &reason)) throw NoHeightError(p, reason);
    return height;
}

bool ElevationModel::NearestAt(GeoPoint p, double& value, std::size_t& hint) const {
    const auto read = [&](const Tile& t) {
        const GridPlace g = OnGrid(t, p);
        const double x = std::floor(g.x + 0.5), y = std::floor(g.y + 0.5);
        if (!(x >= 0 && y >= 0 && x <= static_cast<double>(t.width - 1) &&
              y <= static_cast<double>(t.height - 1))) {
            return false;
        }
        const float v =
            t.posts[static_cast<std::size_t>(y) * t.width + static_cast<std::size_t>(x)];
        if (std::isnan(v)) return false;
        value = v;
        return true;
    };
    if (hint < tiles_.size() && read(tiles_[hint])) return true;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (read(tiles_[i])) {
            hint = i;
            return true;
        }
    }
    return false;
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

}  // namespace terrain
