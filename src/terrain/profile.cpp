#include "profile.h"

#include <cmath>

namespace terrain {

std::size_t ProfileSteps(double distance, double step) {
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(distance)) return 0;
    const double steps = std::ceil(distance / step);
    if (!(steps < static_cast<double>(kMaxProfilePoints))) return 0;
    return std::max<std::size_t>(2, static_cast<std::size_t>(steps));
}

ProfileMaker::ProfileMaker(const ElevationModel& dem, const ElevationModel* seaMask,
                           const LandCover* landCover)
    : dem_(dem), seaMask_(seaMask), landCover_(landCover) {}

std::span<const PathPoint> ProfileMaker::Make(GeoPoint from, GeoPoint to, const GeodesicPath& path,
                                              double step, ProfileFault& fault) {
    fault = ProfileFault::None;
    if (!(path.distance > 0)) {
        fault = ProfileFault::SamePlace;
        return {};
    }
    const std::size_t n = ProfileSteps(path.distance, step);
    if (n == 0) {
        fault = ProfileFault::BadStep;
        return {};
    }
    if (places_.size() < n + 1) {
        places_.resize(n + 1);
        points_.resize(n + 1);
    }
    PointsAlong(from, to, path, n, places_);
    const double d = path.distance / 1000;
    for (std::size_t i = 0; i <= n; ++i) {
        PathPoint& point = points_[i];
        point.distance = i == n ? d : d * static_cast<double>(i) / static_cast<double>(n);
        NoHeightError::Reason reason = NoHeightError::Reason::Outside;
        if (!dem_.HeightAt(places_[i], point.height, demHint_, &reason)) {
            // A height out of range is a fault of the model, as a void is.
            fault = reason == NoHeightError::Reason::Outside ? ProfileFault::Outside
                                                             : ProfileFault::Void;
            faultPlace_ = places_[i];
            return {};
        }
        double mask = 0;
        point.surface = seaMask_ && seaMask_->NearestAt(places_[i], mask, maskHint_) && mask != 0
                            ? PathSurface::Sea
                            : PathSurface::Land;
        if (landCover_) {
            const ClutterClass* cover = nullptr;
            if (landCover_->At(places_[i], point.landCover, cover, coverHint_) !=
                LandCover::Lookup::Found) {
                fault = ProfileFault::LandCover;
                faultPlace_ = places_[i];
                return {};
            }
            point.clutterHeight =
                point.surface == PathSurface::Sea || cover->water ? 0 : cover->height;
        }
    }
    return std::span<const PathPoint>(points_.data(), n + 1);
}

std::vector<PathPoint> MakeProfile(const ElevationModel& dem, const ElevationModel* seaMask,
                                   GeoPoint from, GeoPoint to, double step,
                                   const LandCover* landCover) {
    ProfileMaker maker(dem, seaMask, landCover);
    ProfileFault fault;
    const auto points = maker.Make(from, to, Inverse(from, to), step, fault);
    switch (fault) {
        case ProfileFault::None:
            return {points.begin(), points.end()};
        case ProfileFault::SamePlace:
            throw ProfileMakingError(fault, from,
                                     "the two places " + GeoPointText(from) + " and " +
                                         GeoPointText(to) + " coincide: there is no path");
        case ProfileFault::BadStep:
            throw ProfileMakingError(fault, from,
                                     "the step must be a number of metres > 0 that makes at "
                                     "most a million points");
        case ProfileFault::LandCover:
            throw ProfileMakingError(fault, maker.FaultPlace(),
                                     landCover->FaultText(maker.FaultPlace()));
        case ProfileFault::Outside:
        case ProfileFault::Void:
            break;
    }
    // The model's own words for the place at fault.
    try {
        (void)dem.Height(maker.FaultPlace());
    } catch (const NoHeightError& height) {
        throw ProfileMakingError(fault, maker.FaultPlace(), height.what());
    }
    throw ProfileMakingError(fault, maker.FaultPlace(),
                             NoHeightError(maker.FaultPlace(), NoHeightError::Reason::Void).what());
}

}  // namespace terrain
