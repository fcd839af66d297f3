// A job's memory, weighed before it is taken: a grid the machine cannot hold
// is refused with its size rather than ending in an allocation failure
// after minutes of swapping.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace coverage {

// The machine's physical memory [bytes]; 0 when the system does not say.
double PhysicalMemoryBytes();

// Why a job of `bytes` cannot run where `available` bytes exist (0: unknown,
// then nothing is refused), naming `what` takes them, in GB; none when it fits.
std::optional<std::string> MemoryRule(double bytes, double available, std::string_view what);

// Throws std::invalid_argument with MemoryRule's words when `bytes` exceed
// the machine's physical memory.
void CheckMemory(double bytes, std::string_view what);

}  // namespace coverage
