// Work on a run of rows shared among the cores.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Runs work(part, begin, end) on contiguous parts of the rows [0, rows), one
// part per core and at least minRows rows a part (fewer are not worth a
// thread), the first on the calling thread. Each part's results go into its
// own element of the returned vector, so that taken part after part, in
// order, they are those of one thread going row by row. work must not throw.
template <typename Part, typename Work>
std::vector<Part> InParts(size_t rows, size_t minRows, const Work& work) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t count = std::clamp<size_t>(rows / minRows, 1, cores);
    std::vector<Part> parts(count);
    const auto run = [&](size_t k) { work(parts[k], rows * k / count, rows * (k + 1) / count); };
    std::vector<std::thread> workers;
    workers.reserve(count - 1);
    for (size_t k = 1; k < count; ++k) workers.emplace_back(run, k);
    run(0);
    for (std::thread& worker : workers) worker.join();
    return parts;
}
