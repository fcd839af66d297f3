// What the commands that walk a grid of distances share: the grid read from
// the options, and the work split over every core with the output kept in
// grid order, byte for byte as one thread would write it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "coverage.h"

// The grid from, from + step, ... up to to; its faults are usage errors said
// in the options' words.
DistanceGrid GridOf(double from, double to, double step);

// A contiguous run of grid rows, computed on one thread into its own texts.
struct Block {
    size_t begin = 0, end = 0;
    std::string out;  // for stdout, in row order
    std::string err;  // for stderr, in row order: maths-error reports and failures
    bool anyFailure = false;
    bool anyResults = false;
    std::vector<char> covered;  // coverage: per row, whether the threshold is reached
    std::exception_ptr error;   // what stopped the block early
};

// Splits the rows [first, last) into one contiguous block per core and runs
// work on each, the first block on the calling thread. Each thread writes the
// maths-error reports it raises into its own block, so that written block
// after block, in order, the texts are those of one thread going row by row.
std::vector<Block> ComputeInBlocks(size_t first, size_t last,
                                   const std::function<void(Block&)>& work);

// Writes a block's texts; a block that stopped early stops the command there,
// after what it had written, as one thread would have.
void Write(const Block& block, std::ostream& out, std::ostream& err);
