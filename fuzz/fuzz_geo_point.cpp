// A coordinate text: an error that quotes it, or a place on the Earth whose
// own text reads back to the same place exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "geodesy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    terrain::GeoPoint p;
    try {
        p = terrain::ParseGeoPoint(text);
    } catch (const terrain::CoordinateError& error) {
        if (error.text() != text) std::abort();
        return 0;
    }
    if (!(p.lat >= -90 && p.lat <= 90 && p.lon >= -180 && p.lon <= 180)) std::abort();
    const terrain::GeoPoint back = terrain::ParseGeoPoint(terrain::GeoPointText(p));
    if (back.lat != p.lat || back.lon != p.lon) std::abort();
    return 0;
}
