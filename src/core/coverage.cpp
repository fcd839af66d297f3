#include "coverage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "fieldstrength.h"
#include "numbertext.h"

namespace {
const char* FaultText(DistanceGrid::Fault fault) {
    switch (fault) {
        case DistanceGrid::Fault::StepNotPositive:
            return "the step of the distances must be greater than 0";
        case DistanceGrid::Fault::ToBelowFrom:
            return "the last distance must not be less than the first";
        case DistanceGrid::Fault::StepDoesNotAdvance:
            return "the step does not advance the distance";
        case DistanceGrid::Fault::TooManyRows:
            return "more than 1,000,000 distances";
    }
    return "";
}
}  // namespace

DistanceGrid::Error::Error(Fault fault, double R)
    : std::invalid_argument(FaultText(fault)), fault(fault), R(R) {}

DistanceGrid::DistanceGrid(double from, double to, double step) : from_(from), step_(step) {
    if (!(step > 0)) throw Error(Fault::StepNotPositive);
    if (to < from) throw Error(Fault::ToBelowFrom);
    const double bound = to + step / 1000;
    // Fifteen significant digits resolve a tenth of 1e-13 of the largest
    // distance, and a row lies at most a few units in the last place off its
    // exact value: a step of 1e-13 of it or more writes every distance apart
    // from its neighbours. Only a smaller step has its texts compared.
    const bool compareTexts = step < 1e-13 * std::max(std::fabs(from), std::fabs(bound));
    std::string previousText = compareTexts ? RealToText(from) : std::string();
    rows_ = 1;  // from itself, which lies below to
    while (At(rows_) <= bound) {
        const double R = At(rows_);
        if (!(R > At(rows_ - 1))) throw Error(Fault::StepDoesNotAdvance, At(rows_ - 1));
        if (compareTexts) {
            std::string text = RealToText(R);
            if (text == previousText) throw Error(Fault::StepDoesNotAdvance, At(rows_ - 1));
            previousText = std::move(text);
        }
        if (++rows_ > kMaxRows) throw Error(Fault::TooManyRows);
    }
}

void Coverage::Add(double R, bool covered) {
    if (covered && inFirstStretch_) {
        radius_ = R;
    } else if (covered) {
        if (!stretch_) stretch_.emplace(R, R);
        stretch_->second = R;
    } else {
        inFirstStretch_ = false;
        if (stretch_) stretches_.push_back(*stretch_);
        stretch_.reset();
    }
}

std::vector<std::pair<double, double>> Coverage::Stretches() const {
    std::vector<std::pair<double, double>> stretches = stretches_;
    if (stretch_) stretches.push_back(*stretch_);
    return stretches;
}

StretchNotes::StretchNotes(std::function<double(size_t)> distance,
                           std::function<double(size_t)> Rlos)
    : distance_(std::move(distance)), Rlos_(std::move(Rlos)) {}

void StretchNotes::Add(size_t row, bool covered, bool noLaw) {
    lastRow_ = row;
    if (covered) {
        if (!stretchStart_) stretchStart_ = row;
        if (noLaw && !noLaw_) noLaw_ = row;
    } else if (stretchStart_) {
        EndStretch(row - 1);
    }
}

void StretchNotes::Finish() {
    if (stretchStart_) EndStretch(*lastRow_);
}

void StretchNotes::EndStretch(size_t last) {
    const size_t first = *stretchStart_;
    if (first > 0 && noLaw_ != first) {
        const double Rlos = Rlos_(first);
        const std::optional<double> bound =
            LawBoundBetween(distance_(first - 1), distance_(first), Rlos);
        if (bound) {
            StretchNote note;
            note.kind = StretchNote::Kind::BeginsAtStep;
            note.first = first;
            note.last = last;
            note.bound = *bound;
            note.lineOfSight = *bound == Rlos;
            notes_.push_back(note);
        }
    }
    if (noLaw_) {
        StretchNote note;
        note.kind = StretchNote::Kind::ReachesNoLaw;
        note.first = first;
        note.last = last;
        note.noLaw = *noLaw_;
        notes_.push_back(note);
    }
    stretchStart_.reset();
    noLaw_.reset();
}

std::optional<double> LawBoundBetween(double prev, double R, double Rlos) {
    std::optional<double> first;
    // A law that holds up to B, B included ("R <= B"), gives way just past B;
    // one that holds from B on ("R >= B", or the law before it "R < B"), at B.
    const auto upTo = [&](double B) {
        if (prev <= B && B < R && (!first || B < *first)) first = B;
    };
    const auto from = [&](double B) {
        if (prev < B && B <= R && (!first || B < *first)) first = B;
    };
    const bool withinLos = R <= Rlos;  // and so is prev
    const bool beyondLos = prev > Rlos;

    // The basic curve: its bounds within the line of sight, the line of sight
    // itself, its bounds beyond it.
    if (withinLos) {
        for (const double B : kBasicCurveBoundsWithinLos) upTo(B);
    }
    upTo(Rlos);
    if (beyondLos) {
        for (const double B : kBasicCurveBoundsBeyondLos) upTo(B);
    }
    // Terrain irregularity: none up to 10 km, linear up to 50 km, then the far
    // table, whose weight joins itself at 100 and 200 km.
    upTo(10);
    upTo(50);
    // Receiving height beyond the line of sight: up to 200 km, then the far law.
    if (beyondLos) upTo(200);
    // Time: up to 100 km, up to 400 km, then farther.
    upTo(100);
    upTo(400);
    // Locations: below 3 km, below 5 km, up to 10 km, then with the terrain.
    from(3);
    from(5);
    upTo(10);
    // Building density: up to 10 km, then from 20, 30, 40, 50, 70 and 100 km.
    upTo(10);
    for (const double B : {20.0, 30.0, 40.0, 50.0, 70.0, 100.0}) from(B);
    return first;
}

bool BasicCurveHasLaw(double R, double Rlos) {
    if (R <= Rlos) return R >= kBasicCurveStart && R <= kBasicCurveEndWithinLos;
    return R <= kBasicCurveEndBeyondLos;
}

bool Reaches(double E, double threshold, CoverageRule rule) {
    switch (rule) {
        case CoverageRule::Itself:
            return E >= threshold;
        case CoverageRule::AsWritten:
            break;
    }
    // Writing and reading back can move a value by a unit in its last place
    // at most (more only beyond 15 significant digits), so only a value that
    // close to the threshold needs its written value.
    if (!std::isfinite(E)) return E >= threshold;
    if (std::fabs(E) >= 1e13 || std::fabs(E - threshold) <= 1e-9 * std::max(1.0, std::fabs(E)))
        return WrittenValue(E) >= threshold;
    return E >= threshold;
}
