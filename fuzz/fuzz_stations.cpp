// A stations file of arbitrary bytes: a StationsError that names the file and
// a line of it, or stations that each lie within the ranges of the columns,
// with an id of their own and the line they were read from.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "stations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A line is ended by a line feed; the last one may lack it.
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    std::vector<network::Station> stations;
    try {
        stations = network::ParseStations(text, "fuzz.csv");
    } catch (const network::StationsError& error) {
        const std::string_view what = error.what();
        if (!what.starts_with("fuzz.csv")) std::abort();
        constexpr std::string_view kLine = "fuzz.csv, line ";
        if (what.starts_with(kLine)) {
            const std::size_t line = std::strtoul(what.data() + kLine.size(), nullptr, 10);
            if (line == 0 || line > lines) std::abort();
        }
        return 0;
    }
    if (stations.empty()) std::abort();
    std::set<std::string> ids;
    std::size_t previous = 1;  // the header's line at least
    for (const network::Station& s : stations) {
        if (s.id.empty() || !ids.insert(s.id).second) std::abort();
        if (s.line <= previous || s.line > lines) std::abort();
        previous = s.line;
        if (!(s.lat >= -90 && s.lat <= 90 && s.lon >= -180 && s.lon <= 180)) std::abort();
        if (!(s.mastHeight > 0 && s.mastHeight <= 10000)) std::abort();
        if (!(s.erp >= -100 && s.erp <= 100)) std::abort();
        if (!(s.frequency > 0 && s.frequency <= 100000)) std::abort();
        if (s.azimuth && (s.antennaFile.empty() || !(*s.azimuth >= -360 && *s.azimuth <= 360)))
            std::abort();
    }
    return 0;
}
