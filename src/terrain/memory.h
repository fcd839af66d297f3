// What the machine can hold: a job estimates the bytes it is about to take
// (a map's grid, the heights of the tiles it touches) and asks before it
// takes them, so that a job too large ends with a message giving its size
// instead of the system's out-of-memory end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace terrain {

// A job that needs more memory than the machine has: refused as an input the
// machine cannot take. what() names the job's part and both sizes.
class MemoryError : public std::invalid_argument {
  public:
    MemoryError(const std::string& what, std::uint64_t bytes, std::uint64_t usable);
    std::uint64_t bytes() const { return bytes_; }

  private:
    std::uint64_t bytes_;
};

// The memory a process may take: the machine's physical memory, or the
// process's limit of address space or data (ulimit -v, -d) where that is lower.
std::uint64_t UsableMemory();

// Throws MemoryError when `bytes` are more than UsableMemory():
// "WHAT would take 6.4 GB, more than the 4 GB of memory this machine has".
void CheckMemory(std::uint64_t bytes, const std::string& what);

// A size as people read it: "700 bytes", "5.3 MB", "6.4 GB" (powers of 1000).
std::string MemoryText(std::uint64_t bytes);

}  // namespace terrain
