#include "grid.h"

#include <algorithm>
#include <thread>

#include "mathfunc.h"
#include "numbertext.h"
#include "options.h"

DistanceGrid GridOf(double from, double to, double step) {
    try {
        return DistanceGrid(from, to, step);
    } catch (const DistanceGrid::Error& error) {
        switch (error.fault) {
            case DistanceGrid::Fault::StepNotPositive:
                throw UsageError{"--step must be greater than 0"};
            case DistanceGrid::Fault::ToBelowFrom:
                throw UsageError{"--to must not be less than the first distance"};
            case DistanceGrid::Fault::StepDoesNotAdvance:
                throw UsageError{"--step does not advance the distance past " +
                                 RealToText(error.R) +
                                 " km as it is written, to 15 significant digits; take a larger "
                                 "--step"};
            case DistanceGrid::Fault::TooManyRows:
                throw UsageError{"more than 1,000,000 distances; take a larger --step"};
        }
        throw;
    }
}

std::vector<Block> ComputeInBlocks(size_t first, size_t last,
                                   const std::function<void(Block&)>& work) {
    constexpr size_t kRowsPerThread = 1024;  // fewer rows are not worth a thread
    const size_t rows = last - first;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t count = std::clamp<size_t>(rows / kRowsPerThread, 1, cores);
    std::vector<Block> blocks(count);
    for (size_t k = 0; k < count; ++k) {
        blocks[k].begin = first + rows * k / count;
        blocks[k].end = first + rows * (k + 1) / count;
    }
    const auto run = [&work](Block& block) {
        const ThreadMathErrorReport report([&block](const char* function, const char* kind) {
            block.err += MathErrorText(function, kind);
            block.err += '\n';
        });
        try {
            work(block);
        } catch (...) {
            block.error = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(count - 1);
    for (size_t k = 1; k < count; ++k) workers.emplace_back(run, std::ref(blocks[k]));
    run(blocks[0]);
    for (std::thread& worker : workers) worker.join();
    return blocks;
}

void Write(const Block& block, std::ostream& out, std::ostream& err) {
    out.write(block.out.data(), static_cast<std::streamsize>(block.out.size()));
    err.write(block.err.data(), static_cast<std::streamsize>(block.err.size()));
    if (block.error) std::rethrow_exception(block.error);
}
