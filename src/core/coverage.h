// The grid of distances of a sweep and the coverage of a threshold along it,
// shared by every front end that walks a path: the same grid and the same rule
// give the same radius everywhere.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The distances R_i = from + i*step for every i with R_i <= to + step/1000; the
// thousandth of a step keeps `to` itself in despite binary fractions. Every
// distance is written apart from its neighbours: a result is told by the text
// of its distance.
class DistanceGrid {
  public:
    static constexpr size_t kMaxRows = 1'000'000;

    // Fails with DistanceGrid::Error when step is not above 0, when to lies
    // below from, when a step does not advance the distance (from + i*step
    // equals the distance before it, or both are written alike by RealToText,
    // to 15 significant digits), or when the grid would hold more than
    // kMaxRows distances.
    DistanceGrid(double from, double to, double step);

    enum class Fault { StepNotPositive, ToBelowFrom, StepDoesNotAdvance, TooManyRows };
    class Error : public std::invalid_argument {
      public:
        explicit Error(Fault fault, double R = 0);
        Fault fault;
        double R;  // StepDoesNotAdvance: the distance that the step does not advance [km]
    };

    double At(size_t i) const { return from_ + static_cast<double>(i) * step_; }
    size_t Rows() const { return rows_; }

  private:
    double from_;
    double step_;
    size_t rows_ = 0;
};

// Where a field strength reaches a threshold along a grid. The distances are
// fed in grid order with whether each is covered. The radius is the last
// distance of the first covered stretch from the grid's start (none when the
// start itself is not covered); every later covered stretch is listed after it.
class Coverage {
  public:
    void Add(double R, bool covered);

    // The radius [km], or nothing when the first distance is not covered.
    const std::optional<double>& Radius() const { return radius_; }

    // The farther stretches so far, each as its first and last distance [km].
    std::vector<std::pair<double, double>> Stretches() const;

  private:
    std::optional<double> radius_;
    bool inFirstStretch_ = true;
    std::optional<std::pair<double, double>> stretch_;
    std::vector<std::pair<double, double>> stretches_;
};

// ---------------------------------------------------------------------------
// Where the field strength's laws change along a path. The basic curve and the
// corrections are pieced together from laws that do not join at their bounds,
// so the result steps there, and a covered stretch that begins just past a
// bound may owe itself to the step alone. Distances are the ones computed (the
// value of a distance's text); Rlos is the line-of-sight distance [km].

// The first bound [km] between two distances prev < R at which a law of the
// basic curve or of a correction gives way to the next; nothing when the same
// laws hold at both.
std::optional<double> LawBoundBetween(double prev, double R, double Rlos);

// Whether the basic curve has a law at R [km]: within the line of sight from
// 1 km up to 155 km, beyond it up to 600 km. Elsewhere the curve is simply 0,
// and the result is the power and the corrections alone, without physical
// meaning.
bool BasicCurveHasLaw(double R, double Rlos);

// ---------------------------------------------------------------------------
// What a covered stretch warns of. Each front end words the notes in its own
// language; the analysis is the same for all.

struct StretchNote {
    enum class Kind {
        // The stretch begins just past a bound where a law gives way to the
        // next: it may owe itself to the step alone.
        BeginsAtStep,
        // The stretch reaches a distance where the basic curve has no law:
        // there the field strength has no physical meaning.
        ReachesNoLaw,
    };
    Kind kind = Kind::BeginsAtStep;
    size_t first = 0, last = 0;  // the stretch's rows; a first row 0 makes it the radius
    double bound = 0;            // BeginsAtStep: the bound [km]
    bool lineOfSight = false;    // BeginsAtStep: the bound is the line-of-sight distance
    size_t noLaw = 0;            // ReachesNoLaw: the stretch's first row without a law
};

// The notes on the covered stretches of a grid, fed its rows in order from 0.
// A stretch that has no law from its first row needs no word on its step.
class StretchNotes {
  public:
    // distance(row): the row's distance as computed [km]; Rlos(row): the
    // line-of-sight distance [km], asked at a covered row only when a step is
    // looked for.
    StretchNotes(std::function<double(size_t)> distance, std::function<double(size_t)> Rlos);

    // noLaw: the row is covered where the basic curve has no law.
    void Add(size_t row, bool covered, bool noLaw);
    // Ends a stretch that reaches the last row fed.
    void Finish();

    // The notes so far, stretch by stretch, the step before the lack of a law.
    const std::vector<StretchNote>& Notes() const { return notes_; }

  private:
    void EndStretch(size_t last);

    std::function<double(size_t)> distance_;
    std::function<double(size_t)> Rlos_;
    std::vector<StretchNote> notes_;
    std::optional<size_t> stretchStart_, noLaw_, lastRow_;
};

// ---------------------------------------------------------------------------
// Whether a field strength reaches a threshold [dB(µV/m)]

// The formulas' field strength counts as the panel and the commands write it
// (AsWritten): by its value as written, with 15 significant digits, so that a
// shown value equal to the threshold reaches it. P.1546-6's counts by itself
// (Itself), whatever digits its rows are written with.
enum class CoverageRule { AsWritten, Itself };

// Whether E reaches the threshold by the rule. A NaN reaches nothing; an
// infinity is compared as it is.
bool Reaches(double E, double threshold, CoverageRule rule);
