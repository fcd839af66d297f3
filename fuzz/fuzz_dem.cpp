// An elevation file of arbitrary bytes, read as the elevation model reads a
// --dem file: a RasterFileError naming the file, or a model whose heights at a
// few places and along a path are the tile's own (finite, between its lowest
// and highest post) or a NoHeightError/ProfileMakingError.
//
// The first byte names the file (and so picks the drivers that go by the name:
// an SRTM tile must be called like one); the rest is its content, a file of
// GDAL's in-memory file system (/vsimem/), which the model reads as any other.
//
// A tiny file may declare a raster of billions of posts. Run with
// -malloc_limit_mb (tools/fuzz.sh gives 1024) so that a reader which allocates
// what a header claims is reported as a finding, not left to swap. The model
// reads heights where they are first needed, so a file that opens may still
// fail there: a RasterFileError naming it.
#include <gdal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cpl_conv.h"
#include "cpl_vsi.h"
#include "dem.h"
#include "geodesy.h"
#include "profile.h"

namespace {

// The formats elevation models come in. GDAL reads some two hundred; some of
// the others allocate at opening what their headers claim (a CTable2 grid of
// 2^28 columns takes 1.4 GB for its line buffer in GDALOpen itself), which is
// GDAL's own and no fault of the model, and some reach for the network.
constexpr std::string_view kDrivers[] = {"GTiff",   "SRTMHGT", "AAIGrid", "VRT",  "DTED", "HFA",
                                         "USGSDEM", "XYZ",     "GSAG",    "GSBG", "GS7BG"};

// GDAL's reports kept from the fuzzer's output; every other driver skipped,
// also when the model registers the drivers again (GDAL_SKIP).
void QuietGdal() {
    static const bool done = [] {
        CPLSetErrorHandler(CPLQuietErrorHandler);
        CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
        CPLSetConfigOption("GDAL_CACHEMAX", "64");  // MB: the block cache within the RSS limit
        GDALAllRegister();
        std::string skip;
        std::vector<GDALDriverH> others;
        for (int i = 0; i < GDALGetDriverCount(); ++i) {
            GDALDriverH driver = GDALGetDriver(i);
            const std::string_view name = GDALGetDriverShortName(driver);
            if (std::find(std::begin(kDrivers), std::end(kDrivers), name) != std::end(kDrivers))
                continue;
            skip += std::string(name) + ' ';
            others.push_back(driver);
        }
        for (GDALDriverH driver : others) {
            GDALDeregisterDriver(driver);
            GDALDestroyDriver(driver);
        }
        CPLSetConfigOption("GDAL_SKIP", skip.c_str());
        return true;
    }();
    (void)done;
}

constexpr const char* kNames[] = {"dem.tif", "N55E037.hgt", "dem.asc", "dem.vrt", "S01W001.hgt",
                                  "dem.dt1", "dem.img",     "dem.dem", "dem.xyz", "dem.grd"};

// What GDAL itself sees in the file: the posts it claims, and the lowest and
// highest of its first band (when GDAL can tell them).
struct Look {
    double posts = 0;
    bool ranged = false;
    double low = 0, high = 0;
};

Look LookAt(const std::string& path, bool range) {
    Look look;
    const GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!dataset) return look;
    look.posts = static_cast<double>(GDALGetRasterXSize(dataset)) * GDALGetRasterYSize(dataset);
    GDALRasterBandH band =
        GDALGetRasterCount(dataset) >= 1 ? GDALGetRasterBand(dataset, 1) : nullptr;
    double extremes[2] = {0, 0};
    look.ranged = range && band && GDALComputeRasterMinMax(band, FALSE, extremes) == CE_None;
    look.low = extremes[0];
    look.high = extremes[1];
    GDALClose(dataset);
    return look;
}

void CheckHeight(double height, double low, double high) {
    const double slack = 1e-6 * std::max(1.0, std::max(std::abs(low), std::abs(high)));
    if (!std::isfinite(height) || height < low - slack || height > high + slack) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    QuietGdal();
    const std::string path = std::string("/vsimem/fuzz_dem/") + kNames[data[0] % std::size(kNames)];
    // GDAL reads the bytes in place; they are the fuzzer's, not to be freed.
    VSIFCloseL(VSIFileFromMemBuffer(path.c_str(), const_cast<GByte*>(data + 1), size - 1, FALSE));
    struct Remove {
        const std::string& path;
        ~Remove() { VSIUnlink(path.c_str()); }
    } remove{path};

    terrain::ElevationModel dem;
    try {
        dem.Add(path);
    } catch (const terrain::RasterFileError& error) {
        if (error.path() != path) std::abort();
        return 0;
    }
    if (dem.Empty()) std::abort();
    const Look look = LookAt(path, true);
    const bool ranged = look.ranged;
    const double low = look.low, high = look.high;

    // Places over the tile and around it: corners, inner points, beyond the edges.
    const terrain::ElevationModel::Tile& tile = dem.Tiles().front();
    const double north = tile.lat0, west = tile.lon0;
    const double south = north - tile.dlat * static_cast<double>(tile.height - 1);
    const double east = west + tile.dlon * static_cast<double>(tile.width - 1);
    const auto place = [&](double fy, double fx) {
        return terrain::GeoPoint{std::clamp(north + (south - north) * fy, -90.0, 90.0),
                                 std::clamp(west + (east - west) * fx, -180.0, 180.0)};
    };
    constexpr double kFractions[] = {-0.1, 0, 0.013, 0.5, 0.77, 1, 1.1};
    for (const double fy : kFractions) {
        for (const double fx : kFractions) {
            try {
                const double height = dem.Height(place(fy, fx));
                if (ranged) CheckHeight(height, low, high);
            } catch (const terrain::NoHeightError&) {
            } catch (const terrain::RasterFileError& error) {
                if (error.path() != path) std::abort();
                return 0;
            }
        }
    }
    // A path across the tile, at the model's own spacing but no more than a
    // few thousand points.
    const terrain::GeoPoint from = place(0.1, 0.2), to = place(0.9, 0.7);
    const double distance = terrain::Inverse(from, to).distance;
    const double step = std::max(dem.PostSpacingMetres(), distance / 4000);
    try {
        for (const PathPoint& p : terrain::MakeProfile(dem, nullptr, from, to, step)) {
            if (ranged) CheckHeight(p.height, low, high);
        }
    } catch (const terrain::ProfileMakingError&) {
    } catch (const terrain::RasterFileError& error) {
        if (error.path() != path) std::abort();
    }
    return 0;
}
