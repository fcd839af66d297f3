// The grid of distances of a sweep and the coverage of a threshold along it,
// shared by every front end that walks a path: the same grid and the same rule
// give the same radius everywhere.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The distances R_i = from + i*step for every i with R_i <= to + step/1000; the
// thousandth of a step keeps `to` itself in despite binary fractions.
class DistanceGrid {
  public:
    static constexpr size_t kMaxRows = 1'000'000;

    // Fails with DistanceGrid::Error when step is not above 0, when to lies
    // below from, or when the grid would hold more than kMaxRows distances.
    DistanceGrid(double from, double to, double step);

    enum class Fault { StepNotPositive, ToBelowFrom, TooManyRows };
    class Error : public std::invalid_argument {
      public:
        explicit Error(Fault fault);
        Fault fault;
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
