// A land-cover class table read from arbitrary text: an error naming a line
// of the text, or classes each once, in range, with heights in range, water
// at 0 m, and every class found by its code.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "cluttertable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    terrain::ClutterTable table;
    try {
        table = terrain::ClutterTable::Read(text);
    } catch (const terrain::ClutterTableError& error) {
        if (error.line() < 1 || error.line() > size + 1) std::abort();
        return 0;
    }
    if (table.Classes().empty()) std::abort();
    std::set<std::int32_t> codes;
    for (const terrain::ClutterClass& c : table.Classes()) {
        if (c.code < 0 || c.code > terrain::kMaxLandCoverClass) std::abort();
        if (!codes.insert(c.code).second) std::abort();
        if (!std::isfinite(c.height) || c.height < 0 || c.height > terrain::kMaxClutterHeight) {
            std::abort();
        }
        if (c.water && c.height != 0) std::abort();
        if (table.Find(c.code) != &c) std::abort();
    }
    // A code the table does not hold is found nowhere, on either side of its range.
    for (const std::int32_t code : {-1, terrain::kMaxLandCoverClass + 1}) {
        if (table.Find(code)) std::abort();
    }
    return 0;
}
