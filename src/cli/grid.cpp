/*
 * Builds the distance grid and computes its rows on several threads. ComputeInBlocks gives each
 * thread a Block that collects texts and any exception; the caller then passes the blocks to Write
 * in order. Nothing reaches the shared streams before Write, which keeps the output independent of
 * thread timing.
 */
#include "grid.h"

#include <algorithm>

#include "inparts.h"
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
        // Passes on a fault that the switch has no words for.
        throw;
    }
}

std::vector<Block> ComputeInBlocks(size_t first, size_t last,
                                   const std::function<void(Block&)>& work) {
    constexpr size_t kRowsPerThread = 1024;  // fewer rows are not worth a thread
    return InParts<Block>(
        last - first, kRowsPerThread, [first, &work](Block& block, size_t begin, size_t end) {
            // InParts counts from 0, so with first = 2048 the part 0 to 1024 becomes rows 2048 to
            // 3072.
            block.begin = first + begin;
            block.end = first + end;
            // Holds for this thread only and ends with the lambda, as it refers to this block.
            const ThreadMathErrorReport report([&block](const char* function, const char* kind) {
                block.err += MathErrorText(function, kind);
                block.err += '\n';
            });
            try {
                work(block);
            } catch (...) {
                // An exception that left a thread's function would end the program. Kept here, it
                // is rethrown by Write after the block's texts.
                block.error = std::current_exception();
            }
        });
}

void Write(const Block& block, std::ostream& out, std::ostream& err) {
    out.write(block.out.data(), static_cast<std::streamsize>(block.out.size()));
    err.write(block.err.data(), static_cast<std::streamsize>(block.err.size()));
    if (block.error) std::rethrow_exception(block.error);
}
