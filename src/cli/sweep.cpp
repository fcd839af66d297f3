#include "sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "checkedarith.h"
#include "cli.h"
#include "coverage.h"
#include "fieldstrength.h"
#include "mathfunc.h"
#include "numbertext.h"

namespace {

// The grid of sweep and coverage, its faults said in the options' words.
DistanceGrid Grid(double from, double to, double step) {
    try {
        return DistanceGrid(from, to, step);
    } catch (const DistanceGrid::Error& error) {
        switch (error.fault) {
            case DistanceGrid::Fault::StepNotPositive:
                throw UsageError{"--step must be greater than 0"};
            case DistanceGrid::Fault::ToBelowFrom:
                throw UsageError{"--to must not be less than the first distance"};
            case DistanceGrid::Fault::TooManyRows:
                throw UsageError{"more than 1,000,000 distances; take a larger --step"};
        }
        throw;
    }
}

// One calculation at one distance, or the message of a failure that left it.
struct Point {
    FieldStrengthResult result;
    std::string failure;  // empty unless the calculation failed
};

Point Calculate(const FieldStrengthInputs& in) {
    Point point;
    try {
        point.result = CalculateFieldStrengthResult(in);
    } catch (const EFailure& failure) {
        point.failure = failure.what();
    }
    return point;
}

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

// Writes a block's texts; a block that stopped early stops the command there,
// after what it had written, as one thread would have.
void Write(const Block& block, std::ostream& out, std::ostream& err) {
    out.write(block.out.data(), static_cast<std::streamsize>(block.out.size()));
    err.write(block.err.data(), static_cast<std::streamsize>(block.err.size()));
    if (block.error) std::rethrow_exception(block.error);
}

// The value of a number as written: a result beyond 15 significant digits
// is compared as it is shown.
double ShownValue(double x) {
    if (!std::isfinite(x)) return x;
    return TextToReal(RealToText(x));
}

void AppendMessageCell(std::string& line, std::string_view message) {
    for (const char c : message) line += c == '\n' ? ' ' : c;
}

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
    const double from = ReadNumber(options, "--from", 1);
    const double to = ReadNumber(options, "--to", 100);
    const double step = ReadNumber(options, "--step", 1);
    const DistanceGrid grid = Grid(from, to, step);
    const FieldStrengthInputs inputs = FieldInputs(options);

    const std::vector<Block> blocks = ComputeInBlocks(0, grid.Rows(), [&](Block& block) {
        FieldStrengthInputs in = inputs;
        std::string& line = block.out;
        for (size_t i = block.begin; i < block.end; ++i) {
            in.distance = RealToText(grid.At(i));
            const Point point = Calculate(in);
            line += in.distance;
            if (!point.failure.empty()) {
                line += "\t\t\t\t\t";
                AppendMessageCell(line, point.failure);
                block.anyFailure = true;
            } else if (point.result.outcome == Outcome::Results) {
                for (const std::string& number : ResultNumberTexts(point.result)) {
                    line += '\t';
                    line += number;
                }
                line += '\t';
                block.anyResults = true;
            } else {
                line += "\t\t\t\t\t";
                AppendMessageCell(line, ResultsText(point.result));
            }
            line += '\n';
        }
    });

    out << "distance_km\tlos_km\terp_dbkw\te_real_dbuvm\te_free_dbuvm\tmessage\n";
    bool anyFailure = false;
    bool anyResults = false;
    for (const Block& block : blocks) {
        Write(block, out, err);
        anyFailure = anyFailure || block.anyFailure;
        anyResults = anyResults || block.anyResults;
    }
    if (anyFailure) return kExitArithmetic;
    return anyResults ? kExitResults : kExitMessage;
}

int RunCoverage(const Options& options, std::ostream& out, std::ostream& err) {
    const std::optional<double> threshold = ReadNumber(options, "--threshold");
    if (!threshold) throw UsageError{"coverage needs --threshold E"};
    const double to = ReadNumber(options, "--to", 1000);
    const double step = ReadNumber(options, "--step", 0.1);
    const DistanceGrid grid = Grid(1, to, step);
    const FieldStrengthInputs inputs = FieldInputs(options);

    // Whether a distance is covered; a distance whose field strength cannot
    // be told is not, and its failure goes to stderr.
    const auto covers = [&](const FieldStrengthInputs& in, const Point& point,
                            std::string& failures) {
        if (!point.failure.empty()) {
            failures += in.distance;
            failures += '\t';
            failures += point.failure;
            failures += '\n';
            return false;
        }
        return point.result.outcome == Outcome::Results &&
               ShownValue(point.result.Ereal) >= *threshold;
    };

    // The first distance alone: a message there is the answer.
    FieldStrengthInputs in = inputs;
    in.distance = RealToText(grid.At(0));
    const Point start = Calculate(in);
    if (start.failure.empty() && start.result.outcome != Outcome::Results) {
        out << ResultsText(start.result) << '\n';
        return kExitMessage;
    }
    std::string failures;
    const bool startCovered = covers(in, start, failures);
    err << failures;

    const std::vector<Block> blocks = ComputeInBlocks(1, grid.Rows(), [&](Block& block) {
        FieldStrengthInputs in = inputs;
        block.covered.reserve(block.end - block.begin);
        for (size_t i = block.begin; i < block.end; ++i) {
            in.distance = RealToText(grid.At(i));
            const Point point = Calculate(in);
            block.covered.push_back(covers(in, point, block.err));
            block.anyFailure = block.anyFailure || !point.failure.empty();
        }
    });

    Coverage coverage;
    coverage.Add(grid.At(0), startCovered);
    bool anyFailure = !start.failure.empty();
    for (const Block& block : blocks) {
        Write(block, out, err);
        for (size_t i = block.begin; i < block.end; ++i)
            coverage.Add(grid.At(i), block.covered[i - block.begin] != 0);
        anyFailure = anyFailure || block.anyFailure;
    }

    const std::optional<double>& radius = coverage.Radius();
    out << (radius ? RealToText(*radius) : "0") << '\n';
    for (const auto& [first, last] : coverage.Stretches()) {
        out << RealToText(first) << '\t' << RealToText(last) << '\n';
    }
    return anyFailure ? kExitArithmetic : kExitResults;
}
