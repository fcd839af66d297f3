#include "synthetic.h"

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "gdalwrite.h"
#include "outputset.h"

namespace terrain {

namespace {

constexpr double kKmPerDegree = 6371.0 * std::numbers::pi / 180.0;  // on the mean sphere
constexpr double kRidgeHalfWidthKm = 2;                             // at its foot
constexpr std::int16_t kHgtVoid = -32768;

// splitmix64: the same numbers from the same seed everywhere.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A value in [-1, 1] for each lattice point of each octave.
double LatticeValue(std::uint64_t seed, int octave, std::int64_t ix, std::int64_t iy) {
    std::uint64_t h = Mix(seed);
    h = Mix(h ^ static_cast<std::uint64_t>(octave));
    h = Mix(h ^ static_cast<std::uint64_t>(ix));
    h = Mix(h ^ static_cast<std::uint64_t>(iy));
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise summed over octaves, halving the size and the amplitude each
// time; the result lies in [-1, 1].
double Fractal(std::uint64_t seed, double xKm, double yKm, double featureKm) {
    constexpr int kOctaves = 7;
    double sum = 0, norm = 0, size = featureKm, amplitude = 1;
    for (int octave = 0; octave < kOctaves; ++octave) {
        const double u = xKm / size, v = yKm / size;
        const double fu = std::floor(u), fv = std::floor(v);
        const auto ix = static_cast<std::int64_t>(fu), iy = static_cast<std::int64_t>(fv);
        const double su = Smooth(u - fu), sv = Smooth(v - fv);
        const double a = LatticeValue(seed, octave, ix, iy);
        const double b = LatticeValue(seed, octave, ix + 1, iy);
        const double c = LatticeValue(seed, octave, ix, iy + 1);
        const double d = LatticeValue(seed, octave, ix + 1, iy + 1);
        sum += amplitude * ((a + (b - a) * su) * (1 - sv) + (c + (d - c) * su) * sv);
        norm += amplitude;
        size /= 2;
        amplitude /= 2;
    }
    return sum / norm;
}

void Check(const SyntheticTerrain& s) {
    const double half = (static_cast<double>(s.posts) - 1) / 2 * s.resolution / 3600;
    if (!(s.resolution > 0) || !std::isfinite(s.resolution)) {
        throw std::invalid_argument("the resolution must be a positive number of arcseconds");
    }
    if (s.posts < 2 || s.posts > 20001) {
        throw std::invalid_argument("the tile must have 2 to 20001 posts a side");
    }
    if (!(s.lat - half >= -90 && s.lat + half <= 90 && s.lon - half >= -180 &&
          s.lon + half <= 180)) {
        throw std::invalid_argument("the tile reaches beyond -90..90 / -180..180 degrees");
    }
    if (!(std::isfinite(s.base) && std::isfinite(s.peak) && s.featureKm > 0 &&
          std::isfinite(s.featureKm))) {
        throw std::invalid_argument("the heights must be numbers and the feature size positive");
    }
}

Raster EmptyTile(const SyntheticTerrain& s) {
    Raster r;
    r.width = r.height = s.posts;
    const double step = s.resolution / 3600;
    const double half = (static_cast<double>(s.posts) - 1) / 2 * step;
    r.transform = {s.lon - half - step / 2, s.lat + half + step / 2, step, step};
    r.values.assign(s.posts * s.posts, 0.0f);
    return r;
}

// A post's place relative to the centre [km], east and north.
struct Offset {
    double x, y;
};
Offset OffsetOf(const SyntheticTerrain& s, double lat, double lon) {
    return {(lon - s.lon) * kKmPerDegree * std::cos(s.lat * std::numbers::pi / 180),
            (lat - s.lat) * kKmPerDegree};
}

double Height(const SyntheticTerrain& s, Offset p) {
    switch (s.kind) {
        case TerrainKind::Flat:
            return s.base;
        case TerrainKind::Ridge:
            return s.base +
                   s.peak * std::max(0.0, 1 - std::abs(p.x - s.featureKm) / kRidgeHalfWidthKm);
        case TerrainKind::Cone:
            return s.base + s.peak * std::max(0.0, 1 - std::hypot(p.x, p.y) / s.featureKm);
        case TerrainKind::SeaLand:
            return p.x < 0 ? 0 : s.base;
        case TerrainKind::Fractal:
            return s.base + s.peak * (Fractal(s.seed, p.x, p.y, s.featureKm) + 1) / 2;
    }
    return s.base;
}

GDALDatasetH MemoryDataset(const Raster& r, GDALDataType type, int bands = 1) {
    detail::RegisterGdal();
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDatasetH ds = GDALCreate(mem, "", static_cast<int>(r.width), static_cast<int>(r.height),
                                 bands, type, nullptr);
    if (!ds) throw std::runtime_error("GDAL cannot make a raster in memory");
    double gt[6] = {r.transform.west, r.transform.dlon, 0, r.transform.north, 0, -r.transform.dlat};
    GDALSetGeoTransform(ds, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    GDALSetSpatialRef(ds, srs);
    OSRDestroySpatialReference(srs);
    return ds;
}

// Copies an in-memory raster into a file by the named driver, through a staged
// file; the name the file is staged under is the destination's own (the .hgt
// driver reads the tile's place from it).
void CopyOut(GDALDatasetH source, const std::string& driverName, const std::string& path,
             CSLConstList options) {
    OutputSet staged;
    const std::string temporary = staged.Stage(path);
    {
        detail::GdalErrors errors;
        GDALDatasetH out =
            GDALCreateCopy(GDALGetDriverByName(driverName.c_str()), temporary.c_str(), source,
                           FALSE, options, nullptr, nullptr);
        if (out) GDALClose(out);
        if (!out || errors.Failed()) {
            throw std::runtime_error(path + ": cannot be written (" +
                                     detail::WriteFailure(errors, temporary) + ")");
        }
    }
    staged.Commit();
}

struct DatasetCloser {
    GDALDatasetH ds;
    ~DatasetCloser() { GDALClose(ds); }
};

void WriteInt16(const std::string& path, const Raster& r, const std::string& driver,
                CSLConstList options) {
    detail::CheckShape(r, path);
    std::vector<std::int16_t> heights(r.values.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const float v = r.values[i];
        heights[i] = v == Raster::kNodata || !std::isfinite(v)
                         ? kHgtVoid
                         : static_cast<std::int16_t>(std::clamp(std::lround(v), -32767l, 32767l));
    }
    GDALDatasetH ds = MemoryDataset(r, GDT_Int16);
    DatasetCloser closer{ds};
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    GDALSetRasterNoDataValue(band, kHgtVoid);
    if (GDALRasterIO(band, GF_Write, 0, 0, static_cast<int>(r.width), static_cast<int>(r.height),
                     heights.data(), static_cast<int>(r.width), static_cast<int>(r.height),
                     GDT_Int16, 0, 0) != CE_None) {
        throw std::runtime_error(path + ": cannot be written");
    }
    CopyOut(ds, driver, path, options);
}

}  // namespace

Raster GenerateTerrain(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    const bool hole = s.voidLat && s.voidLon && s.voidRadiusKm > 0;
    for (std::size_t row = 0; row < r.height; ++row) {
        const double lat = r.transform.RowCentreLat(row);
        for (std::size_t column = 0; column < r.width; ++column) {
            const double lon = r.transform.ColumnCentreLon(column);
            const Offset p = OffsetOf(s, lat, lon);
            float h = static_cast<float>(std::round(Height(s, p)));
            if (hole) {
                const Offset q = OffsetOf(s, *s.voidLat, *s.voidLon);
                if (std::hypot(p.x - q.x, p.y - q.y) <= s.voidRadiusKm) h = Raster::kNodata;
            }
            r.At(row, column) = h;
        }
    }
    return r;
}

Raster GenerateSeaMask(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    if (s.kind != TerrainKind::SeaLand) return r;
    for (std::size_t row = 0; row < r.height; ++row) {
        for (std::size_t column = 0; column < r.width; ++column) {
            const Offset p =
                OffsetOf(s, r.transform.RowCentreLat(row), r.transform.ColumnCentreLon(column));
            r.At(row, column) = p.x < 0 ? 1.0f : 0.0f;
        }
    }
    return r;
}

SyntheticTerrain SrtmTile(TerrainKind kind, int lat, int lon, bool srtm1) {
    SyntheticTerrain s;
    s.kind = kind;
    s.lat = lat + 0.5;
    s.lon = lon + 0.5;
    s.posts = srtm1 ? 3601 : 1201;
    s.resolution = srtm1 ? 1 : 3;
    return s;
}

std::string HgtName(const Raster& tile) {
    const bool square = tile.width == tile.height && (tile.width == 1201 || tile.width == 3601);
    const double south =
        tile.transform.north - (static_cast<double>(tile.height) - 0.5) * tile.transform.dlat;
    const double west = tile.transform.west + tile.transform.dlon / 2;
    const double lat = std::round(south), lon = std::round(west);
    const double spacing = 1.0 / (static_cast<double>(tile.width) - 1);
    if (!square || std::abs(south - lat) > 1e-9 || std::abs(west - lon) > 1e-9 ||
        std::abs(tile.transform.dlat - spacing) > 1e-12 ||
        std::abs(tile.transform.dlon - spacing) > 1e-12) {
        throw std::invalid_argument("not a 1-degree SRTM tile of 1201 or 3601 posts");
    }
    const int ilat = static_cast<int>(lat), ilon = static_cast<int>(lon);
    const auto digits = [](int value, std::size_t width) {
        std::string text = std::to_string(std::abs(value));
        return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
    };
    return std::string(ilat < 0 ? "S" : "N") + digits(ilat, 2) + (ilon < 0 ? "W" : "E") +
           digits(ilon, 3) + ".hgt";
}

void WriteElevationGeoTiff(const std::string& path, const Raster& heights) {
    const char* options[] = {"COMPRESS=DEFLATE", nullptr};
    WriteInt16(path, heights, "GTiff", options);
}

void WriteHgt(const std::string& path, const Raster& heights) {
    const std::string name = HgtName(heights);
    if (std::filesystem::path(path).filename() != name) {
        throw std::runtime_error(path + ": an SRTM tile of this place is named " + name);
    }
    WriteInt16(path, heights, "SRTMHGT", nullptr);
}

void WriteMaskGeoTiff(const std::string& path, const Raster& mask) {
    detail::CheckShape(mask, path);
    std::vector<std::uint8_t> bytes(mask.values.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = mask.values[i] != 0 ? 1 : 0;
    GDALDatasetH ds = MemoryDataset(mask, GDT_Byte);
    DatasetCloser closer{ds};
    if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, static_cast<int>(mask.width),
                     static_cast<int>(mask.height), bytes.data(), static_cast<int>(mask.width),
                     static_cast<int>(mask.height), GDT_Byte, 0, 0) != CE_None) {
        throw std::runtime_error(path + ": cannot be written");
    }
    const char* options[] = {"COMPRESS=DEFLATE", nullptr};
    CopyOut(ds, "GTiff", path, options);
}

}  // namespace terrain

namespace terrain {

Raster GeneratePopulation(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    const double rad = std::numbers::pi / 180;
    for (std::size_t row = 0; row < r.height; ++row) {
        const double lat = r.transform.RowCentreLat(row);
        const double cellKm2 = r.transform.dlat * kKmPerDegree * r.transform.dlon * kKmPerDegree *
                               std::cos(lat * rad);
        for (std::size_t column = 0; column < r.width; ++column) {
            const double lon = r.transform.ColumnCentreLon(column);
            const double x = lon * kKmPerDegree * std::cos(lat * rad), y = lat * kKmPerDegree;
            const double town = std::max(0.0, Fractal(s.seed, x, y, s.featureKm));
            r.At(row, column) =
                static_cast<float>(s.base * std::pow(10.0, 2 * town) * std::max(0.0, cellKm2));
        }
    }
    return r;
}

}  // namespace terrain
