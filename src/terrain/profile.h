// The path profile between two places, for any method: the points of the
// geodesic at equal steps from the transmitter (distance 0) to the receiver,
// each with the terrain height of the elevation model (bilinear between its
// posts) and its surface, sea where a sea mask says so (PathPoint). Each method
// reads these points into its own profile.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "dem.h"
#include "geodesy.h"
#include "landcover.h"
#include "pathprofile.h"

namespace terrain {

// The most points a profile may have: a step that would need more is refused.
inline constexpr std::size_t kMaxProfilePoints = 1'000'000;

// The number of equal steps of a path of `distance` metres at a step of at
// most `step` metres: the distance over the step, rounded up, and at least 2,
// so that the profile analysis finds two points beside the transmitter's even
// on the shortest path. 0 when the step is not a finite number > 0 or would
// make more than kMaxProfilePoints points.
std::size_t ProfileSteps(double distance, double step);

// Why a profile could not be made.
enum class ProfileFault {
    None,
    SamePlace,  // the two places coincide: there is no path
    BadStep,    // the step is not > 0, or too fine (ProfileSteps gives 0)
    Outside,    // a point lies outside the elevation model (ProfileMaker::FaultPlace)
    Void,       // a point lies beside a void of the model
    LandCover,  // a point has no land-cover class, or one the table lacks (FaultPlace)
};

// Makes profiles with buffers of its own that grow to the longest path and
// stay: one maker per thread, no allocation per profile after the first.
class ProfileMaker {
  public:
    // The models must outlive the maker. A sea mask is any raster: where its
    // value is non-zero, a point is sea (PathSurface::Sea); elsewhere, also
    // outside the mask or on its voids, land. Without one, every point is land.
    // With land cover, each point takes its class and the class's clutter
    // height R (0 at sea and on water); without, no class and R = 0.
    ProfileMaker(const ElevationModel& dem, const ElevationModel* seaMask,
                 const LandCover* landCover = nullptr);

    // The profile from `from` (the transmitter) to `to` at a step of at most
    // `step` metres; `path` is the geodesic between them (Inverse(from, to)),
    // given by a caller who has it already. The points' distances are i·d/n
    // [km] for i = 0..n, the last the geodesic distance d itself. Returns the
    // points, valid until the next call, or an empty span and the fault.
    std::span<const PathPoint> Make(GeoPoint from, GeoPoint to, const GeodesicPath& path,
                                    double step, ProfileFault& fault);

    // The place at fault after Outside, Void or LandCover.
    GeoPoint FaultPlace() const { return faultPlace_; }

  private:
    const ElevationModel& dem_;
    const ElevationModel* seaMask_;
    const LandCover* landCover_;
    std::vector<GeoPoint> places_;
    std::vector<PathPoint> points_;
    std::size_t demHint_ = 0, maskHint_ = 0, coverHint_ = 0;
    GeoPoint faultPlace_;
};

// A profile that cannot be made: what() says why, naming the place at fault.
class ProfileMakingError : public std::runtime_error {
  public:
    ProfileMakingError(ProfileFault fault, GeoPoint place, const std::string& what)
        : std::runtime_error(what), fault_(fault), place_(place) {}
    ProfileFault fault() const { return fault_; }
    GeoPoint place() const { return place_; }

  private:
    ProfileFault fault_;
    GeoPoint place_;
};

// The profile from `from` to `to`, as ProfileMaker makes it. Throws
// ProfileMakingError.
std::vector<PathPoint> MakeProfile(const ElevationModel& dem, const ElevationModel* seaMask,
                                   GeoPoint from, GeoPoint to, double step,
                                   const LandCover* landCover = nullptr);

}  // namespace terrain
