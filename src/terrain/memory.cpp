#include "memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace terrain {

MemoryError::MemoryError(const std::string& what, std::uint64_t bytes, std::uint64_t usable)
    : std::invalid_argument(what + " would take " + MemoryText(bytes) + ", more than the " +
                         MemoryText(usable) + " of memory this machine has"),
      bytes_(bytes) {}

std::uint64_t UsableMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    std::uint64_t usable = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                           static_cast<std::uint64_t>(pageSize)
                                                     : UINT64_MAX;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            usable = std::min<std::uint64_t>(usable, limit.rlim_cur);
        }
    }
    return usable;
}

void CheckMemory(std::uint64_t bytes, const std::string& what) {
    const std::uint64_t usable = UsableMemory();
    if (bytes > usable) throw MemoryError(what, bytes, usable);
}

std::string MemoryText(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    // One decimal, none when it is zero.
    const double tenths = std::round(value * 10);
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, static_cast<long long>(tenths / 10)).ptr;
    const auto decimal = static_cast<int>(std::fmod(tenths, 10));
    if (decimal != 0) {
        *end++ = '.';
        *end++ = static_cast<char>('0' + decimal);
    }
    return std::string(text, end) + " " + units[unit];
}

}  // namespace terrain
