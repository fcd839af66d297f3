// Small rasters of known posts written with GDAL for the tests of the
// elevation model: any georeference, nodata, pixel-is-point or -area.
#pragma once

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace polemer_test {

struct TestRaster {
    int width = 0, height = 0;
    std::vector<float> values;           // row-major from the north-west
    double gt[6] = {0, 1, 0, 0, 0, -1};  // GDAL's geotransform
    std::optional<double> nodata;
    int epsg = 4326;            // 0: no coordinate system at all
    bool pixelIsPoint = false;  // AREA_OR_POINT=Point
};

inline void WriteTestRaster(const std::string& path, const TestRaster& r,
                            const char* driverName = "GTiff") {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName(driverName);
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), r.width, r.height, 1, GDT_Float32, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + path);
    if (r.pixelIsPoint) GDALSetMetadataItem(ds, "AREA_OR_POINT", "Point", nullptr);
    double gt[6];
    std::copy(r.gt, r.gt + 6, gt);
    GDALSetGeoTransform(ds, gt);
    if (r.epsg != 0) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(srs, r.epsg);
        GDALSetSpatialRef(ds, srs);
        OSRDestroySpatialReference(srs);
    }
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    if (r.nodata) GDALSetRasterNoDataValue(band, *r.nodata);
    std::vector<float> values = r.values;
    if (GDALRasterIO(band, GF_Write, 0, 0, r.width, r.height, values.data(), r.width, r.height,
                     GDT_Float32, 0, 0) != CE_None) {
        throw std::runtime_error("cannot write " + path);
    }
    GDALClose(ds);
}

}  // namespace polemer_test
