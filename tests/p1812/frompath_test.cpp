// The terrain's method-neutral profile read as this method's.
#include <gtest/gtest.h>

#include "frompath.h"

using namespace p1812;

// Land keeps its clutter height, the terminals' too (the method decides where
// R counts); a sea point is zone B with R = 0 whatever its land cover says.
TEST(P1812FromPath, ZonesAndClutterHeights) {
    struct Case {
        PathSurface surface;
        double R;
        double wantR;
        Zone wantZone;
    };
    const Case cases[] = {{PathSurface::Land, 15, 15, Zone::Inland},
                          {PathSurface::Land, 0, 0, Zone::Inland},
                          {PathSurface::Sea, 15, 0, Zone::Sea},
                          {PathSurface::Sea, 0, 0, Zone::Sea},
                          {PathSurface::Land, 7.5, 7.5, Zone::Inland}};
    std::vector<PathPoint> path;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        PathPoint point;
        point.distance = 0.25 * static_cast<double>(i);
        point.height = 100 + static_cast<double>(i);
        point.surface = cases[i].surface;
        point.clutterHeight = cases[i].R;
        point.landCover = 50;
        path.push_back(point);
    }
    const std::vector<ProfilePoint> profile = ProfileFromPath(path);
    ASSERT_EQ(profile.size(), std::size(cases));
    for (std::size_t i = 0; i < profile.size(); ++i) {
        EXPECT_EQ(profile[i].d, path[i].distance) << i;
        EXPECT_EQ(profile[i].h, path[i].height) << i;
        EXPECT_EQ(profile[i].R, cases[i].wantR) << i;
        EXPECT_EQ(profile[i].zone, cases[i].wantZone) << i;
    }
}
