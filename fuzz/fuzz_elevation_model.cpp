// An elevation file of any bytes, given to GDAL as an in-memory file: the
// model takes it or refuses it naming the file, and every height it gives
// is one terrain has, or a NoHeightError naming the place.
#include <cpl_vsi.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dem.h"
#include "memory.h"

namespace {

void CheckHeight(const terrain::ElevationModel& dem, terrain::GeoPoint p) {
    try {
        const double h = dem.Height(p);
        if (!(h >= terrain::kLowestHeight && h <= terrain::kHighestHeight)) std::abort();
    } catch (const terrain::NoHeightError& error) {
        if (std::string(error.what()).find(terrain::GeoPointText(p)) == std::string::npos) {
            std::abort();
        }
    } catch (const terrain::RasterFileError&) {  // its blocks unreadable
    } catch (const terrain::MemoryError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = "/vsimem/fuzz_elevation_model.tif";
    VSILFILE* file = VSIFileFromMemBuffer(path.c_str(), const_cast<GByte*>(data), size, FALSE);
    if (!file) return 0;
    VSIFCloseL(file);
    {
        terrain::ElevationModel dem;
        try {
            dem.Add(path);
        } catch (const terrain::RasterFileError& error) {
            if (error.path() != path) std::abort();
        }
        if (!dem.Empty()) {
            const terrain::ModelExtent e = dem.Extent();
            if (!(e.south <= e.north) || !(e.west <= e.east)) std::abort();
            const double lat = (e.south + e.north) / 2, lon = (e.west + e.east) / 2;
            for (const terrain::GeoPoint p :
                 {terrain::GeoPoint{lat, lon}, terrain::GeoPoint{e.north, e.west},
                  terrain::GeoPoint{e.south, e.east}, terrain::GeoPoint{lat + 0.3, lon - 0.7}}) {
                if (std::abs(p.lat) <= 90) CheckHeight(dem, p);
            }
        }
    }
    VSIUnlink(path.c_str());
    return 0;
}
