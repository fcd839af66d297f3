#include "sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checkedarith.h"
#include "cli.h"
#include "fieldstrength.h"
#include "grid.h"
#include "numbertext.h"

namespace {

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
    const DistanceGrid grid = GridOf(from, to, step);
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
    const DistanceGrid grid = GridOf(1, to, step);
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
