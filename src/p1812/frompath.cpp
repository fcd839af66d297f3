#include "frompath.h"

namespace p1812 {

std::vector<ProfilePoint> ProfileFromPath(std::span<const PathPoint> path) {
    std::vector<ProfilePoint> profile;
    profile.reserve(path.size());
    for (const PathPoint& point : path) {
        const bool sea = point.surface == PathSurface::Sea;
        profile.push_back({point.distance, point.height, sea ? 0.0 : point.clutterHeight,
                           sea ? Zone::Sea : Zone::Inland});
    }
    return profile;
}

}  // namespace p1812
