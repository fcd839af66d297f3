#include "sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checkedarith.h"
#include "cli.h"
#include "fieldstrength.h"
#include "grid.h"
#include "mathfunc.h"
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

// The first of the rows that the threads offer, whichever offers first.
class FirstRow {
  public:
    void Offer(size_t row) {
        size_t known = row_.load(std::memory_order_relaxed);
        while (row < known && !row_.compare_exchange_weak(known, row, std::memory_order_relaxed)) {
        }
    }
    std::optional<size_t> Row() const {
        const size_t row = row_.load(std::memory_order_relaxed);
        return row == kNone ? std::nullopt : std::optional<size_t>(row);
    }

  private:
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::atomic<size_t> row_{kNone};
};

// What coverage learns of one distance.
enum RowFlag : char {
    kCovered = 1,    // the real field strength as shown reaches the threshold
    kNoLaw = 2,      // covered where the basic curve has no law
    kNotFinite = 4,  // the real field strength is INF, -INF or NAN
};

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
    const double from = ReadNumber(options, "--from", 1);
    const double to = ReadNumber(options, "--to", 100);
    const double step = ReadNumber(options, "--step", 1);
    const DistanceGrid grid = GridOf(from, to, step);
    const FieldStrengthInputs inputs = FieldInputs(options);
    WarnOfUnnamedBand(options, err);
    WarnOfPercentages(options, err);

    FirstRow notFinite;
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
                    if (!IsFiniteText(number)) notFinite.Offer(i);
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
    if (const std::optional<size_t> row = notFinite.Row()) {
        out.flush();  // the rows first, as a terminal shows them
        err << "warning: a result is not a finite number, first at " << RealToText(grid.At(*row))
            << " km: the inputs lie beyond the range of the formulas\n";
    }
    if (anyFailure) return kExitArithmetic;
    return anyResults ? kExitResults : kExitMessage;
}

int RunCoverage(const Options& options, std::ostream& out, std::ostream& err) {
    const std::optional<double> threshold = ReadNumber(options, "--threshold");
    if (!threshold) throw UsageError{"coverage needs --threshold E"};
    // Beyond 600 km no law of the basic curve holds: the grid ends there.
    const double to = ReadNumber(options, "--to", 600);
    const double step = ReadNumber(options, "--step", 0.1);
    const DistanceGrid grid = GridOf(1, to, step);
    const FieldStrengthInputs inputs = FieldInputs(options);
    WarnOfUnnamedBand(options, err);
    WarnOfPercentages(options, err);

    // What a distance gives; a distance whose field strength cannot be told is
    // not covered, and its failure goes to stderr.
    const auto flagsOf = [&](const FieldStrengthInputs& in, const Point& point,
                             std::string& failures) {
        char flags = 0;
        if (!point.failure.empty()) {
            failures += in.distance;
            failures += '\t';
            failures += point.failure;
            failures += '\n';
            return flags;
        }
        if (point.result.outcome != Outcome::Results) return flags;
        if (!std::isfinite(point.result.Ereal)) flags |= kNotFinite;
        if (ShownValue(point.result.Ereal) >= *threshold) {
            flags |= kCovered;
            if (!BasicCurveHasLaw(TextToReal(in.distance), point.result.Rlos)) flags |= kNoLaw;
        }
        return flags;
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
    const char startFlags = flagsOf(in, start, failures);
    err << failures;

    const std::vector<Block> blocks = ComputeInBlocks(1, grid.Rows(), [&](Block& block) {
        FieldStrengthInputs in = inputs;
        block.covered.reserve(block.end - block.begin);
        for (size_t i = block.begin; i < block.end; ++i) {
            in.distance = RealToText(grid.At(i));
            const Point point = Calculate(in);
            block.covered.push_back(flagsOf(in, point, block.err));
            block.anyFailure = block.anyFailure || !point.failure.empty();
        }
    });

    // The line-of-sight distance, the same wherever the calculation gives
    // results; asked again at a covered distance when 1 km failed.
    std::optional<double> Rlos;
    if (start.failure.empty()) Rlos = start.result.Rlos;
    const auto RlosAt = [&](size_t row) {
        if (!Rlos) {
            const ThreadMathErrorReport quiet([](const char*, const char*) {});
            FieldStrengthInputs at = inputs;
            at.distance = RealToText(grid.At(row));
            Rlos = Calculate(at).result.Rlos;
        }
        return *Rlos;
    };

    // Each covered stretch as it ends: whether it begins at a bound where the
    // formulas step, and whether it reaches where the basic curve
    // has no law.
    std::vector<std::string> warnings;
    std::optional<size_t> stretchStart, noLaw, notFinite;
    const auto endStretch = [&](size_t last) {
        const size_t first = *stretchStart;
        const std::string stretch = first == 0 ? "the radius " + RealToText(grid.At(last)) + " km"
                                               : "the stretch " + RealToText(grid.At(first)) +
                                                     " to " + RealToText(grid.At(last)) + " km";
        // A stretch without a law from its start needs no word on its step.
        if (first > 0 && noLaw != first) {
            const double R = RlosAt(first);
            const std::optional<double> bound =
                LawBoundBetween(ShownValue(grid.At(first - 1)), ShownValue(grid.At(first)), R);
            if (bound) {
                warnings.push_back(stretch + " begins at a step of the formulas, at " +
                                   (*bound == R ? "the line-of-sight distance " +
                                                      RealToText(RoundToTenth(R)) + " km"
                                                : RealToText(*bound) + " km"));
            }
        }
        if (noLaw) {
            warnings.push_back(stretch + " reaches " + RealToText(grid.At(*noLaw)) +
                               " km, where the basic curve has no law: there the field strength "
                               "has no physical meaning");
        }
        stretchStart.reset();
        noLaw.reset();
    };
    Coverage coverage;
    const auto add = [&](size_t row, char flags) {
        coverage.Add(grid.At(row), (flags & kCovered) != 0);
        if (flags & kCovered) {
            if (!stretchStart) stretchStart = row;
            if ((flags & kNoLaw) && !noLaw) noLaw = row;
        } else if (stretchStart) {
            endStretch(row - 1);
        }
        if ((flags & kNotFinite) && !notFinite) notFinite = row;
    };

    add(0, startFlags);
    bool anyFailure = !start.failure.empty();
    for (const Block& block : blocks) {
        Write(block, out, err);
        for (size_t i = block.begin; i < block.end; ++i) add(i, block.covered[i - block.begin]);
        anyFailure = anyFailure || block.anyFailure;
    }
    if (stretchStart) endStretch(grid.Rows() - 1);

    const std::optional<double>& radius = coverage.Radius();
    out << (radius ? RealToText(*radius) : "0") << '\n';
    for (const auto& [first, last] : coverage.Stretches()) {
        out << RealToText(first) << '\t' << RealToText(last) << '\n';
    }
    if (notFinite) {
        warnings.push_back("the real field strength is not a finite number, first at " +
                           RealToText(grid.At(*notFinite)) +
                           " km: the inputs lie beyond the range of the formulas");
    }
    if (!warnings.empty()) {
        out.flush();  // the radius and the stretches first, as a terminal shows them
        for (const std::string& warning : warnings) err << "warning: " << warning << '\n';
    }
    return anyFailure ? kExitArithmetic : kExitResults;
}
