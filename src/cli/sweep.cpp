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
#include "coverage.h"
#include "exitstatus.h"
#include "fieldstrength.h"
#include "grid.h"
#include "mathfunc.h"
#include "numbertext.h"
#include "resultstext.h"

namespace {

// One calculation at one distance, or the message of a failure that left it.
struct Point {
    FieldStrengthResult result;
    std::string failure;  // empty unless the calculation failed
};

// The value a grid distance is computed with: that of its text as its row
// writes it; NaN, which no text reads into, when that text does not read.
double WrittenDistance(double R) {
    try {
        return WrittenValue(R);
    } catch (const EFailure&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// The calculation at the grid distance R: that of the inputs with R's text,
// as its row writes it, in the distance's place.
Point CalculateAt(const FieldStrengthInputs& inputs, double R) {
    Point point;
    try {
        point.result = CalculateFieldStrengthAt(inputs, R);
    } catch (const EFailure& failure) {
        point.failure = failure.what();
    }
    return point;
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

// ---------------------------------------------------------------------------
// Coverage

// What coverage learns of one distance.
enum RowFlag : char {
    kCovered = 1,    // the real field strength as shown reaches the threshold
    kNoLaw = 2,      // covered where the basic curve has no law
    kNotFinite = 4,  // the real field strength is INF, -INF or NAN
};

// What coverage is asked: the threshold, the grid from 1 km, the inputs.
struct CoverageRequest {
    double threshold;
    DistanceGrid grid;
    FieldStrengthInputs inputs;
};

CoverageRequest ReadCoverageRequest(const Options& options) {
    const std::optional<double> threshold = ReadNumber(options, "--threshold");
    if (!threshold) throw UsageError{"coverage needs --threshold E"};
    // Beyond its last law the basic curve is simply 0: the grid ends there.
    const double to = ReadNumber(options, "--to", kBasicCurveEndBeyondLos);
    const double step = ReadNumber(options, "--step", 0.1);
    return {*threshold, GridOf(kBasicCurveStart, to, step), FieldInputs(options)};
}

// The flags of the distance R. A distance whose field strength cannot be told
// is not covered, and its failure is added to `failures` for stderr.
char FlagsOf(double R, const Point& point, double threshold, std::string& failures) {
    char flags = 0;
    if (!point.failure.empty()) {
        failures += RealToText(R);
        failures += '\t';
        failures += point.failure;
        failures += '\n';
        return flags;
    }
    if (point.result.outcome != Outcome::Results) return flags;
    if (!std::isfinite(point.result.Ereal)) flags |= kNotFinite;
    if (Reaches(point.result.Ereal, threshold, CoverageRule::AsWritten)) {
        flags |= kCovered;
        if (!BasicCurveHasLaw(WrittenDistance(R), point.result.Rlos)) flags |= kNoLaw;
    }
    return flags;
}

// The flags of the rows after the first, computed on every core.
std::vector<Block> FlagRows(const CoverageRequest& r) {
    return ComputeInBlocks(1, r.grid.Rows(), [&r](Block& block) {
        block.covered.reserve(block.end - block.begin);
        for (size_t i = block.begin; i < block.end; ++i) {
            const Point point = CalculateAt(r.inputs, r.grid.At(i));
            block.covered.push_back(FlagsOf(r.grid.At(i), point, r.threshold, block.err));
            block.anyFailure = block.anyFailure || !point.failure.empty();
        }
    });
}

// A note on a covered stretch in the command's words.
std::string NoteText(const StretchNote& note, const DistanceGrid& grid) {
    const std::string stretch = note.first == 0
                                    ? "the radius " + RealToText(grid.At(note.last)) + " km"
                                    : "the stretch " + RealToText(grid.At(note.first)) + " to " +
                                          RealToText(grid.At(note.last)) + " km";
    switch (note.kind) {
        case StretchNote::Kind::BeginsAtStep:
            return stretch + " begins at a step of the formulas, at " +
                   (note.lineOfSight ? "the line-of-sight distance " +
                                           RealToText(RoundToTenth(note.bound)) + " km"
                                     : RealToText(note.bound) + " km");
        case StretchNote::Kind::ReachesNoLaw:
            break;
    }
    return stretch + " reaches " + RealToText(grid.At(note.noLaw)) +
           " km, where the basic curve has no law: there the field strength has no physical "
           "meaning";
}

// The grid's flags taken row by row, in order: the radius and the stretches,
// the notes on them, and whether the field strength is finite.
class CoverageWalk {
  public:
    // start: the calculation at the first distance.
    CoverageWalk(const CoverageRequest& request, const Point& start)
        : r_(request),
          notes_([this](size_t row) { return WrittenValue(r_.grid.At(row)); },
                 [this](size_t row) { return RlosAt(row); }) {
        if (start.failure.empty()) Rlos_ = start.result.Rlos;
    }

    void Add(size_t row, char flags) {
        coverage_.Add(r_.grid.At(row), (flags & kCovered) != 0);
        notes_.Add(row, (flags & kCovered) != 0, (flags & kNoLaw) != 0);
        if ((flags & kNotFinite) && !notFinite_) notFinite_ = row;
    }

    // Ends a stretch that reaches the grid's last distance, and words the
    // notes and the warning of a field strength that is not finite.
    void Finish() {
        notes_.Finish();
        for (const StretchNote& note : notes_.Notes()) warnings_.push_back(NoteText(note, r_.grid));
        if (notFinite_) {
            warnings_.push_back("the real field strength is not a finite number, first at " +
                                RealToText(r_.grid.At(*notFinite_)) +
                                " km: the inputs lie beyond the range of the formulas");
        }
    }

    const Coverage& Result() const { return coverage_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

  private:
    // The line-of-sight distance, the same wherever the calculation gives
    // results; asked again at a covered distance when 1 km failed.
    double RlosAt(size_t row) {
        if (!Rlos_) {
            const ThreadMathErrorReport quiet([](const char*, const char*) {});
            Rlos_ = CalculateAt(r_.inputs, r_.grid.At(row)).result.Rlos;
        }
        return *Rlos_;
    }

    const CoverageRequest& r_;
    std::optional<double> Rlos_;
    Coverage coverage_;
    StretchNotes notes_;
    std::vector<std::string> warnings_;
    std::optional<size_t> notFinite_;
};

// The radius, each farther stretch, then the warnings.
void WriteCoverage(const CoverageWalk& walk, std::ostream& out, std::ostream& err) {
    const std::optional<double>& radius = walk.Result().Radius();
    out << (radius ? RealToText(*radius) : "0") << '\n';
    for (const auto& [first, last] : walk.Result().Stretches()) {
        out << RealToText(first) << '\t' << RealToText(last) << '\n';
    }
    if (!walk.Warnings().empty()) {
        out.flush();  // the radius and the stretches first, as a terminal shows them
        for (const std::string& warning : walk.Warnings()) err << "warning: " << warning << '\n';
    }
}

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
        std::string& line = block.out;
        for (size_t i = block.begin; i < block.end; ++i) {
            const Point point = CalculateAt(inputs, grid.At(i));
            line += RealToText(grid.At(i));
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
    const CoverageRequest r = ReadCoverageRequest(options);
    WarnOfUnnamedBand(options, err);
    WarnOfPercentages(options, err);

    // The first distance alone: a message there is the answer.
    const Point start = CalculateAt(r.inputs, r.grid.At(0));
    if (start.failure.empty() && start.result.outcome != Outcome::Results) {
        out << ResultsText(start.result) << '\n';
        return kExitMessage;
    }
    std::string failures;
    const char startFlags = FlagsOf(r.grid.At(0), start, r.threshold, failures);
    err << failures;

    const std::vector<Block> blocks = FlagRows(r);

    CoverageWalk walk(r, start);
    walk.Add(0, startFlags);
    bool anyFailure = !start.failure.empty();
    for (const Block& block : blocks) {
        Write(block, out, err);
        for (size_t i = block.begin; i < block.end; ++i)
            walk.Add(i, block.covered[i - block.begin]);
        anyFailure = anyFailure || block.anyFailure;
    }
    walk.Finish();
    WriteCoverage(walk, out, err);
    return anyFailure ? kExitArithmetic : kExitResults;
}
