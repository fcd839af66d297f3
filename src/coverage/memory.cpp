#include "memory.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace coverage {

namespace {

// Gigabytes with one decimal [10^9 bytes], rounded up so that a job is never
// said to fit in what it exceeds.
std::string Gigabytes(double bytes) {
    const double tenths = std::ceil(bytes / 1e8);
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, tenths / 10, std::chars_format::fixed, 1);
    return std::string(text, end.ptr) + " GB";
}

}  // namespace

double PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<double>(pages) * static_cast<double>(size);
}

std::optional<std::string> MemoryRule(double bytes, double available, std::string_view what) {
    if (!(available > 0) || bytes <= available) return std::nullopt;
    return std::string(what) + " would take " + Gigabytes(bytes) +
           " of memory, more than this machine's " + Gigabytes(available) +
           ": a coarser resolution or a smaller area";
}

void CheckMemory(double bytes, std::string_view what) {
    if (const auto rule = MemoryRule(bytes, PhysicalMemoryBytes(), what)) {
        throw std::invalid_argument(*rule);
    }
}

}  // namespace coverage
