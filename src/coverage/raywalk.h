// What a method needs of the profile from the transmitter to a point that
// moves outward along a ray, one profile point at a time, kept up to date
// instead of recomputed: the profile to each point of a ray is the beginning
// of the ray's profile.
//
// A walk takes the ray's points in order (Add) and gives, at any moment, what
// the method's profile analysis gives for the profile from the transmitter to
// the last point added. A method's walk is a class of its own with these two
// calls; the ray engine (rays.h) feeds every walk the same points. P.1546's
// needs running sums (the zone lengths), a stretch fixed once the path is
// 15 km long (the effective height), a running maximum (the transmitter's
// clearance) and a window of the last 16 km (the receiver's clearance).
#pragma once

#include <cstddef>
#include <vector>

#include "p1546.h"

namespace coverage {

class P1546Walk {
  public:
    // ha, h2 [m] as p1546::AnalyseProfile takes them; the points lie at
    // whole multiples of `spacing` [km] from the transmitter.
    P1546Walk(double ha, double h2, double spacing);

    // Back to no point, for another ray.
    void Clear();

    // The next point: point 0 is the transmitter's, at distance 0.
    void Add(double height, p1546::Zone zone);

    std::size_t Points() const { return heights_.size(); }

    // p1546::AnalyseProfile of the points added so far (at least two, each
    // at its multiple of the spacing), to rounding: the same sums over the
    // same points in the same order, the receiver's clearance from slopes
    // multiplied by reciprocals where the analysis divides. Throws
    // p1546::ProfileError where the analysis does (too few points to find
    // the effective height).
    p1546::ProfileQuantities Quantities() const;

  private:
    double Distance(std::size_t i) const { return spacing_ * static_cast<double>(i); }
    double ZoneWeight(std::size_t i, std::size_t last) const;

    double ha_, h2_, spacing_;
    std::vector<double> heights_;
    std::vector<p1546::Zone> zones_;
    // Each zone's length over the points before the last, whose weights are
    // final (in the order of p1546::Zone).
    double lengths_[4] = {0, 0, 0, 0};
    // The transmitter's clearance: the highest slope over the points within 15 km.
    bool anySlope1_ = false;
    double slope1_ = 0;
    // The effective height's mean terrain over 3-15 km, once the path reaches 15 km.
    bool haveLongMean_ = false;
    double longMean_ = 0;
    // 1 / (1000 · j · spacing) for the receiver's window, j = 1.. its points.
    std::vector<double> reciprocals_;
};

}  // namespace coverage
