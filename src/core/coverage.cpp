#include "coverage.h"

namespace {
const char* FaultText(DistanceGrid::Fault fault) {
    switch (fault) {
        case DistanceGrid::Fault::StepNotPositive:
            return "the step of the distances must be greater than 0";
        case DistanceGrid::Fault::ToBelowFrom:
            return "the last distance must not be less than the first";
        case DistanceGrid::Fault::TooManyRows:
            return "more than 1,000,000 distances";
    }
    return "";
}
}  // namespace

DistanceGrid::Error::Error(Fault fault) : std::invalid_argument(FaultText(fault)), fault(fault) {}

DistanceGrid::DistanceGrid(double from, double to, double step) : from_(from), step_(step) {
    if (!(step > 0)) throw Error(Fault::StepNotPositive);
    if (to < from) throw Error(Fault::ToBelowFrom);
    const double bound = to + step / 1000;
    while (At(rows_) <= bound) {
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
