#include "raywalk.h"

#include <cmath>

#include "formulas.h"

namespace coverage {

using p1546::ProfileError;
using p1546::Zone;

P1546Walk::P1546Walk(double ha, double h2, double spacing) : ha_(ha), h2_(h2), spacing_(spacing) {
    // The receiver's window: the points within 16 km before it.
    for (std::size_t j = 1; spacing_ > 0 && Distance(j) <= 16; ++j) {
        reciprocals_.push_back(1 / (1000.0 * Distance(j)));
    }
}

void P1546Walk::Clear() {
    heights_.clear();
    zones_.clear();
    for (double& length : lengths_) length = 0;
    anySlope1_ = haveLongMean_ = false;
    slope1_ = longMean_ = 0;
}

double P1546Walk::ZoneWeight(std::size_t i, std::size_t last) const {
    // Each point owns half of each interval beside it, as the analysis reads a profile.
    const double previous = Distance(i > 0 ? i - 1 : i);
    const double next = Distance(i < last ? i + 1 : i);
    return (next - previous) / 2;
}

void P1546Walk::Add(double height, Zone zone) {
    const std::size_t i = heights_.size();
    heights_.push_back(height);
    zones_.push_back(zone);
    if (i == 0) return;
    // The point before this one has both its neighbours now: its weight is final.
    lengths_[static_cast<int>(zones_[i - 1])] += ZoneWeight(i - 1, i);

    const double x = Distance(i);
    if (x <= 15) {
        const double s = (height - (heights_[0] + ha_)) / (1000.0 * x);
        if (!anySlope1_ || s > slope1_) slope1_ = s;
        anySlope1_ = true;
    }
    if (x >= 15 && !haveLongMean_) {
        // The mean terrain over 3 to 15 km, the same from here to the end of the ray.
        double integral = 0, first = 0, last = 0;
        int inWindow = 0;
        for (std::size_t k = 0; k <= i; ++k) {
            const double xk = Distance(k);
            if (xk < 3 || xk > 15) continue;
            if (inWindow == 0) {
                first = xk;
            } else {
                integral += (xk - Distance(k - 1)) * (heights_[k] + heights_[k - 1]) / 2;
            }
            last = xk;
            ++inWindow;
        }
        haveLongMean_ = true;
        longMean_ = inWindow < 2 ? NAN : integral / (last - first);
    }
}

p1546::ProfileQuantities P1546Walk::Quantities() const {
    if (!std::isfinite(ha_)) {
        throw p1546::InputError(p1546::Quantity::TxMastHeight,
                                "antenna height above ground ha is not a finite number");
    }
    if (!std::isfinite(h2_)) {
        throw p1546::InputError(p1546::Quantity::RxHeight,
                                "receiving antenna height h2 is not a finite number");
    }
    const std::size_t n = heights_.size();
    if (n < 2) throw ProfileError(std::nullopt, "a profile needs at least two points");
    const std::size_t last = n - 1;
    const double L = Distance(last);
    if (L > 1000) throw ProfileError(last, "the path must be 1000 km long at most");
    const double z0 = heights_[0], zn = heights_[last];

    p1546::ProfileQuantities q;
    double lengths[4] = {lengths_[0], lengths_[1], lengths_[2], lengths_[3]};
    lengths[static_cast<int>(zones_[last])] += ZoneWeight(last, last);
    q.lengths.land = lengths[static_cast<int>(Zone::Land)];
    q.lengths.sea = lengths[static_cast<int>(Zone::Sea)];
    q.lengths.warmSea = lengths[static_cast<int>(Zone::WarmSea)];
    q.lengths.coldSea = lengths[static_cast<int>(Zone::ColdSea)];
    for (double length : {q.lengths.land, q.lengths.sea, q.lengths.coldSea, q.lengths.warmSea}) {
        if (length > 0) q.d += length;
    }

    const bool longPath = L >= 15;
    double hav = longMean_;
    if (!longPath) {
        // Under 15 km the window is 0.2·d to d, which moves with the point:
        // the trapezoids over it, at most 15 km of points.
        const double from = 0.2 * L;
        double integral = 0, first = 0, lastX = 0;
        int inWindow = 0;
        const std::size_t start = static_cast<std::size_t>(std::max(0.0, from / spacing_ - 1));
        for (std::size_t k = start; k <= last; ++k) {
            const double x = Distance(k);
            if (x < from || x > L) continue;
            if (inWindow == 0) {
                first = x;
            } else {
                integral += (x - Distance(k - 1)) * (heights_[k] + heights_[k - 1]) / 2;
            }
            lastX = x;
            ++inWindow;
        }
        hav = inWindow < 2 ? NAN : integral / (lastX - first);
    }
    if (std::isnan(hav)) {
        throw ProfileError(std::nullopt, longPath
                                             ? "fewer than two points between 3 and 15 km from the "
                                               "transmitter, to find the effective height heff"
                                             : "fewer than two points between 0.2·d and d from the "
                                               "transmitter, to find the effective height hb");
    }
    q.heff = ha_ + z0 - hav;
    if (!longPath) q.hb = q.heff;

    // The receiver's clearance over the points within 16 km before it.
    const double H = zn + h2_;
    const std::size_t window = std::min(reciprocals_.size(), last);
    if (window > 0) {
        double slope = (heights_[last - 1] - H) * reciprocals_[0];
        for (std::size_t j = 2; j <= window; ++j) {
            const double s = (heights_[last - j] - H) * reciprocals_[j - 1];
            slope = s > slope ? s : slope;
        }
        q.tca = p1546::Atand(slope);
    }
    q.thetaEff2 = q.tca;
    if (anySlope1_) q.thetaEff1 = p1546::Atand(slope1_);
    q.htter = z0;
    q.hrter = zn;
    return q;
}

}  // namespace coverage
