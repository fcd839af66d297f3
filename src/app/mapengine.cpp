// The map on GDAL, GeographicLib and P.1546-6: elevation posts read once,
// heights by bilinear interpolation, a profile to each pixel's centre along the
// geodesic at the model's post spacing, and the point prediction along it.
#include "mapengine.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <GeographicLib/DMS.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "p1546.h"

namespace mapengine {

namespace {

using GeographicLib::Geodesic;
constexpr float kNodata = terrain::Raster::kNodata;

void RegisterGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // GDAL's own messages would go to stderr; its failures come back as exceptions.
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
}

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// One elevation file, its posts in memory; a post stands at a pixel's centre.
struct Tile {
    double west = 0, north = 0, dlon = 0, dlat = 0;  // the outer corner and the spacing [deg]
    int width = 0, height = 0;
    std::vector<float> z;  // [m]; NaN on a void
};

Tile ReadTile(const std::string& path) {
    RegisterGdal();
    Dataset d(static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly)));
    if (!d) throw std::runtime_error(path + ": not a raster GDAL reads");
    double gt[6];
    if (d->GetGeoTransform(gt) != CE_None || gt[2] != 0 || gt[4] != 0 || gt[1] <= 0 || gt[5] >= 0)
        throw std::runtime_error(path + ": no north-up geographic georeference");
    Tile t;
    t.west = gt[0];
    t.north = gt[3];
    t.dlon = gt[1];
    t.dlat = -gt[5];
    t.width = d->GetRasterXSize();
    t.height = d->GetRasterYSize();
    GDALRasterBand* band = d->GetRasterBand(1);
    t.z.resize(static_cast<size_t>(t.width) * t.height);
    if (band->RasterIO(GF_Read, 0, 0, t.width, t.height, t.z.data(), t.width, t.height, GDT_Float32,
                       0, 0) != CE_None)
        throw std::runtime_error(path + ": cannot be read");
    int hasNodata = 0;
    const double nodata = band->GetNoDataValue(&hasNodata);
    if (hasNodata)
        for (float& v : t.z)
            if (v == static_cast<float>(nodata)) v = std::nanf("");
    return t;
}

struct Model {
    std::vector<Tile> tiles;

    // The bilinear height of the four posts about a point; none off every
    // tile or on a void.
    std::optional<double> Height(double lat, double lon) const {
        for (const Tile& t : tiles) {
            const double x = (lon - t.west) / t.dlon - 0.5, y = (t.north - lat) / t.dlat - 0.5;
            if (x < 0 || y < 0 || x > t.width - 1 || y > t.height - 1) continue;
            const int c = std::min(static_cast<int>(x), t.width - 2);
            const int r = std::min(static_cast<int>(y), t.height - 2);
            const double u = x - c, v = y - r;
            const float* row = &t.z[static_cast<size_t>(r) * t.width + c];
            const double z00 = row[0], z01 = row[1], z10 = row[t.width], z11 = row[t.width + 1];
            const double h = (z00 * (1 - u) + z01 * u) * (1 - v) + (z10 * (1 - u) + z11 * u) * v;
            if (std::isnan(h)) return std::nullopt;
            return h;
        }
        return std::nullopt;
    }
};

Model ReadModel(const MapJob& job) {
    if (job.dem.empty()) throw std::runtime_error("no elevation files");
    Model m;
    for (const std::string& path : job.dem) m.tiles.push_back(ReadTile(path));
    return m;
}

std::string Degrees(double x) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, x).ptr;
    return std::string(text, end);
}

}  // namespace

double DefaultResolution(const MapJob& job) {
    // The model's own post spacing, that of the first file.
    RegisterGdal();
    if (job.dem.empty()) return 3;
    Dataset d(static_cast<GDALDataset*>(GDALOpen(job.dem.front().c_str(), GA_ReadOnly)));
    double gt[6];
    if (!d || d->GetGeoTransform(gt) != CE_None || gt[5] >= 0) return 3;
    return -gt[5] * 3600;
}

std::optional<MapPicture> ComputeMap(const MapJob& job, const Progress& progress) {
    if (!(job.lat >= -90 && job.lat <= 90 && job.lon >= -180 && job.lon <= 180))
        throw std::runtime_error("the transmitter's coordinates are out of range");
    const Model model = ReadModel(job);
    if (!job.antenna.empty() || !job.seaMask.empty())
        throw std::runtime_error("antenna patterns and sea masks need the terrain library");
    const std::optional<double> txGround = model.Height(job.lat, job.lon);
    if (!txGround)
        throw std::runtime_error("no elevation under the transmitter at " + Degrees(job.lat) + "," +
                                 Degrees(job.lon));
    const double resolution = job.resolution.value_or(DefaultResolution(job)) / 3600;  // deg
    const Geodesic& wgs84 = Geodesic::WGS84();
    double latN, lonE, dummy;
    wgs84.Direct(job.lat, job.lon, 0, job.radius * 1000, latN, dummy);
    wgs84.Direct(job.lat, job.lon, 90, job.radius * 1000, dummy, lonE);
    const int rowsHalf = static_cast<int>(std::ceil((latN - job.lat) / resolution));
    const int colsHalf = static_cast<int>(std::ceil((lonE - job.lon) * 1.01 / resolution));

    MapPicture picture;
    for (terrain::Raster* r : {&picture.field, &picture.ground}) {
        r->width = 2 * colsHalf + 1;
        r->height = 2 * rowsHalf + 1;
        r->transform = {job.lon - (colsHalf + 0.5) * resolution,
                        job.lat + (rowsHalf + 0.5) * resolution, resolution, resolution};
        r->values.assign(r->width * r->height, kNodata);
    }
    const double step = model.tiles.front().dlat * 111132.954;  // the post spacing [m]

    std::atomic<size_t> nextRow{0}, rowsDone{0};
    std::atomic<bool> stop{false};
    std::mutex progressMutex;
    auto work = [&] {
        std::vector<p1546::ProfilePoint> profile;
        for (size_t r; !stop && (r = nextRow++) < picture.field.height;) {
            const double lat = picture.field.transform.RowCentreLat(r);
            for (size_t c = 0; c < picture.field.width; ++c) {
                const double lon = picture.field.transform.ColumnCentreLon(c);
                if (const std::optional<double> h = model.Height(lat, lon))
                    picture.ground.At(r, c) = static_cast<float>(*h);
                double s12, azi1, azi2;
                wgs84.Inverse(job.lat, job.lon, lat, lon, s12, azi1, azi2);
                if (s12 > job.radius * 1000 || s12 < 1000) continue;
                const GeographicLib::GeodesicLine line = wgs84.Line(job.lat, job.lon, azi1);
                const int n = std::max(2, static_cast<int>(std::ceil(s12 / step)));
                profile.clear();
                bool void_ = false;
                for (int i = 0; i <= n; ++i) {
                    const double s = s12 * i / n;
                    double plat, plon;
                    line.Position(s, plat, plon);
                    const std::optional<double> h = model.Height(plat, plon);
                    if (!h) {
                        void_ = true;
                        break;
                    }
                    profile.push_back({s / 1000, *h, p1546::Zone::Land});
                }
                if (void_) continue;
                try {
                    p1546::Inputs in;
                    in.f = job.f;
                    in.t = job.pT;
                    in.q = job.pL;
                    in.ha = job.ha;
                    in.h2 = job.h2;
                    in.erp = job.erp;
                    p1546::ApplyProfile(p1546::AnalyseProfile(profile, job.ha, job.h2), in);
                    picture.field.At(r, c) = static_cast<float>(p1546::Predict(in).E);
                } catch (const std::exception&) {
                    // No result for this pixel: nodata.
                }
            }
            const size_t done = ++rowsDone;
            std::lock_guard lock(progressMutex);
            if (progress && !progress(static_cast<double>(done) / picture.field.height))
                stop = true;
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < cores; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (stop) return std::nullopt;
    return picture;
}

namespace {

void WriteRaster(const MapJob& job, const terrain::Raster& field, const std::string& path) {
    RegisterGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    Dataset d(driver->Create(path.c_str(), static_cast<int>(field.width),
                             static_cast<int>(field.height), 1, GDT_Float32, nullptr));
    if (!d) throw std::runtime_error(path + ": cannot be written");
    const terrain::GeoTransform& g = field.transform;
    double gt[6] = {g.west, g.dlon, 0, g.north, 0, -g.dlat};
    d->SetGeoTransform(gt);
    OGRSpatialReference srs;
    srs.importFromEPSG(4326);
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    d->SetProjection(wkt);
    CPLFree(wkt);
    d->SetMetadataItem("POLEMER_TX", (Degrees(job.lat) + "," + Degrees(job.lon)).c_str());
    GDALRasterBand* band = d->GetRasterBand(1);
    band->SetNoDataValue(kNodata);
    if (band->RasterIO(GF_Write, 0, 0, static_cast<int>(field.width),
                       static_cast<int>(field.height), const_cast<float*>(field.values.data()),
                       static_cast<int>(field.width), static_cast<int>(field.height), GDT_Float32,
                       0, 0) != CE_None)
        throw std::runtime_error(path + ": cannot be written");
}

}  // namespace

void WriteGeoTiff(const MapJob& job, const terrain::Raster& field, const std::string& path) {
    WriteRaster(job, field, path);
}

void WriteKml(const MapJob&, const terrain::Raster&, double, const std::string&) {
    throw std::runtime_error("KML needs the terrain library");
}

std::optional<double> ReadLatitude(const std::string& text) {
    try {
        GeographicLib::DMS::flag ind;
        const double x = GeographicLib::DMS::Decode(text, ind);
        if (ind == GeographicLib::DMS::LONGITUDE || !(x >= -90 && x <= 90)) return std::nullopt;
        return x;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<double> ReadLongitude(const std::string& text) {
    try {
        GeographicLib::DMS::flag ind;
        const double x = GeographicLib::DMS::Decode(text, ind);
        if (ind == GeographicLib::DMS::LATITUDE || !(x >= -180 && x <= 180)) return std::nullopt;
        return x;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Bearing BearingOf(double lat1, double lon1, double lat2, double lon2) {
    double s12, azi1, azi2;
    Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    return {s12 / 1000, azi1 < 0 ? azi1 + 360 : azi1};
}

std::string WriteSampleTerrain(const std::string& folder, double lat, double lon) {
    // A fractal landscape of 3" posts, 1.2° of latitude by as much longitude
    // as 130 km take there, centred on the point.
    const double spacing = 3.0 / 3600;
    const int height = 1441;
    const int width =
        std::min(2401, static_cast<int>(std::ceil(
                           1.2 / std::max(std::cos(lat * 3.14159265358979 / 180), 0.3) / spacing)) |
                           1);
    std::vector<float> z(static_cast<size_t>(width) * height, 0.0f);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> uniform(0, 1);
    double amplitude = 400;
    for (int cells = 3; cells <= 384; cells *= 2, amplitude *= 0.5) {
        const int n = cells + 2;
        std::vector<float> lattice(static_cast<size_t>(n) * n);
        for (float& v : lattice) v = uniform(random);
        const double k = static_cast<double>(cells) / std::max(width, height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                const double x = c * k, y = r * k;
                const int i = static_cast<int>(x), j = static_cast<int>(y);
                const double u = x - i, v = y - j;
                const double su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
                const float* a = &lattice[static_cast<size_t>(j) * n + i];
                const double h = (a[0] * (1 - su) + a[1] * su) * (1 - sv) +
                                 (a[n] * (1 - su) + a[n + 1] * su) * sv;
                z[static_cast<size_t>(r) * width + c] += static_cast<float>(amplitude * h);
            }
    }
    RegisterGdal();
    const std::string path = folder + "/пример-рельефа.tif";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    Dataset d(driver->Create(path.c_str(), width, height, 1, GDT_Float32, nullptr));
    if (!d) throw std::runtime_error(path + ": cannot be written");
    double gt[6] = {lon - width * spacing / 2, spacing, 0, lat + height * spacing / 2, 0, -spacing};
    d->SetGeoTransform(gt);
    OGRSpatialReference srs;
    srs.importFromEPSG(4326);
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    d->SetProjection(wkt);
    CPLFree(wkt);
    if (d->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, width, height, z.data(), width, height,
                                      GDT_Float32, 0, 0) != CE_None)
        throw std::runtime_error(path + ": cannot be written");
    return path;
}

}  // namespace mapengine
