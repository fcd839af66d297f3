// What a profile gives the method, and the profiles it cannot use. (The ITU
// validation profiles are checked against the reference's derivation in
// validation_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formulas.h"
#include "p1546.h"

using namespace p1546;

namespace {

std::vector<ProfilePoint> Flat(double length, double step, Zone zone = Zone::Land) {
    std::vector<ProfilePoint> points;
    for (int i = 0; i * step <= length + 1e-9; ++i) points.push_back({i * step, 0, zone});
    return points;
}

}  // namespace

// Worked example flat_10km: 27 points at 0, 0.2, ..., 2.0, 2.5, ..., 10 km, all 0 m.
TEST(P1546Profile, WorkedExampleFlat10km) {
    std::vector<ProfilePoint> points;
    for (int i = 0; i <= 10; ++i) points.push_back({i * 0.2, 0, Zone::Land});
    for (int i = 1; i <= 16; ++i) points.push_back({2.0 + i * 0.5, 0, Zone::Land});
    ASSERT_EQ(points.size(), 27u);
    const ProfileQuantities q = AnalyseProfile(points, 100, 5);
    EXPECT_NEAR(q.d, 10, 1e-12);
    EXPECT_NEAR(q.lengths.land, 10, 1e-12);
    EXPECT_EQ(q.lengths.sea + q.lengths.warmSea + q.lengths.coldSea, 0);
    EXPECT_EQ(q.heff, 100);
    ASSERT_TRUE(q.hb);
    EXPECT_EQ(*q.hb, 100);
    EXPECT_NEAR(q.tca, -0.028647887369217372, 1e-15);
    EXPECT_NEAR(q.thetaEff1, -0.5729386976834859, 1e-15);
    EXPECT_EQ(q.thetaEff2, q.tca);
    EXPECT_EQ(q.htter, 0);
    EXPECT_EQ(q.hrter, 0);

    Inputs in;
    in.ha = 100;
    in.h2 = 5;
    ApplyProfile(q, in);
    EXPECT_TRUE(in.terrainInfo);
    EXPECT_EQ(in.d, q.d);
    ASSERT_TRUE(in.subPaths && in.tca && in.thetaEff1 && in.thetaEff2);
    EXPECT_EQ(in.subPaths->land, q.lengths.land);
    EXPECT_EQ(*in.tca, q.tca);
}

// Each point owns half of each interval beside it.
TEST(P1546Profile, ZoneLengthsFromHalfIntervals) {
    const std::vector<ProfilePoint> points = {{0, 0, Zone::Land},    {1, 0, Zone::Land},
                                              {2, 0, Zone::Sea},     {3, 0, Zone::Sea},
                                              {4, 0, Zone::WarmSea}, {6, 0, Zone::ColdSea}};
    const ProfileQuantities q = AnalyseProfile(points, 50, 10);
    EXPECT_EQ(q.lengths.land, 1.5);
    EXPECT_EQ(q.lengths.sea, 2);
    EXPECT_EQ(q.lengths.warmSea, 1.5);
    EXPECT_EQ(q.lengths.coldSea, 1);
    EXPECT_EQ(q.d, 6);
}

// The effective height: the antenna over the trapezoid mean of the window's
// samples; 3-15 km on a long path, 0.2·d to d on a short one, both ends included.
TEST(P1546Profile, EffectiveHeightWindows) {
    std::vector<ProfilePoint> longPath = Flat(30, 1);
    for (ProfilePoint& p : longPath) p.height = p.distance >= 3 && p.distance <= 15 ? 100 : 900;
    longPath[9].height = 300;  // 9 km: a triangle of 200 m over 2 km in 12 km
    EXPECT_NEAR(AnalyseProfile(longPath, 40, 10).heff, 40 + 900 - (100 + 200.0 / 12), 1e-12);
    EXPECT_FALSE(AnalyseProfile(longPath, 40, 10).hb);

    const std::vector<ProfilePoint> shortPath = {{0, 50, Zone::Land},
                                                 {1.99, 1000, Zone::Land},
                                                 {2, 40, Zone::Land},
                                                 {5, 20, Zone::Land},
                                                 {10, 20, Zone::Land}};
    const ProfileQuantities q = AnalyseProfile(shortPath, 30, 10);
    EXPECT_EQ(q.heff, 30 + 50 - (3 * 30 + 5 * 20) / 8.0);
    ASSERT_TRUE(q.hb);
    EXPECT_EQ(*q.hb, q.heff);
}

// θtca: seen from the receiving antenna, terrain within 16 km, no curvature;
// 0 when no point is that close. θeff1: seen from the transmitting antenna,
// terrain within 15 km, the receiver's ground included on a short path.
TEST(P1546Profile, ClearanceAngles) {
    std::vector<ProfilePoint> points = Flat(40, 1);
    points[30].height = 50;   // 10 km before the receiver
    points[20].height = 500;  // 20 km before it: too far to count
    points[5].height = 120;   // 5 km from the transmitter
    const ProfileQuantities q = AnalyseProfile(points, 100, 10);
    EXPECT_NEAR(q.tca, Atand(40.0 / 10000), 1e-15);
    EXPECT_NEAR(q.thetaEff1, Atand(20.0 / 5000), 1e-15);

    const std::vector<ProfilePoint> sparse = {
        {0, 0, Zone::Land}, {10, 0, Zone::Land}, {14, 0, Zone::Land}, {40, 0, Zone::Land}};
    EXPECT_EQ(AnalyseProfile(sparse, 100, 10).tca, 0);

    const std::vector<ProfilePoint> uphill = {
        {0, 0, Zone::Land}, {1, 0, Zone::Land}, {2, 200, Zone::Land}};
    EXPECT_NEAR(AnalyseProfile(uphill, 10, 10).thetaEff1, Atand(190.0 / 2000), 1e-15);
}

TEST(P1546Profile, ProfilesTheMethodCannotUse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<ProfilePoint> points;
        std::optional<std::size_t> point;
    } cases[] = {
        {"no point", {}, std::nullopt},
        {"one point", {{0, 0, Zone::Land}}, std::nullopt},
        {"not from 0", {{0.5, 0, Zone::Land}, {5, 0, Zone::Land}, {20, 0, Zone::Land}}, 0},
        {"not increasing",
         {{0, 0, Zone::Land}, {5, 0, Zone::Land}, {5, 0, Zone::Land}, {20, 0, Zone::Land}},
         2},
        {"decreasing", {{0, 0, Zone::Land}, {5, 0, Zone::Land}, {4, 0, Zone::Land}}, 2},
        {"beyond 1000 km",
         {{0, 0, Zone::Land}, {5, 0, Zone::Land}, {10, 0, Zone::Land}, {1000.5, 0, Zone::Land}},
         3},
        {"height not a number", {{0, 0, Zone::Land}, {5, nan, Zone::Land}}, 1},
        {"heff window of one point",
         {{0, 0, Zone::Land}, {1, 0, Zone::Land}, {10, 0, Zone::Land}, {20, 0, Zone::Land}},
         std::nullopt},
        {"hb window of one point", {{0, 0, Zone::Land}, {10, 0, Zone::Land}}, std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            AnalyseProfile(c.points, 50, 10);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ProfileError& e) {
            EXPECT_EQ(e.point(), c.point) << c.name << ": " << e.what();
            EXPECT_GT(std::string(e.what()).size(), 10u) << c.name;
        }
    }
    EXPECT_THROW(AnalyseProfile(Flat(20, 1), nan, 10), InputError);
}

// A whole prediction from a profile with land and sea: a mixed path, h1 = hb
// on a short path, the result between the all-land and the all-sea ones.
TEST(P1546Profile, MixedProfilePrediction) {
    std::vector<ProfilePoint> points = Flat(10, 0.5);
    for (ProfilePoint& p : points) p.zone = p.distance > 5 ? Zone::Sea : Zone::Land;
    Inputs in;
    in.f = 600;
    in.ha = 60;
    in.h2 = 10;
    ApplyProfile(AnalyseProfile(points, *in.ha, in.h2), in);
    const Result mixed = Predict(in);
    EXPECT_EQ(mixed.h1, 60);
    EXPECT_EQ(mixed.warnings, 0u);
    in.subPaths = ZoneLengths{.land = 10};
    const Result land = Predict(in);
    in.subPaths = ZoneLengths{.sea = 10};
    const Result sea = Predict(in);
    EXPECT_GT(mixed.E, land.E);
    EXPECT_LT(mixed.E, sea.E);
}

// The terrain's points read in place give what their copy as this method's
// profile gives, on a hilly path that goes out to sea and back, and a fault
// still names its point.
TEST(P1546Profile, TheTerrainsPointsReadAsTheirCopy) {
    std::vector<PathPoint> path;
    for (int i = 0; i <= 60; ++i) {
        PathPoint point;
        point.distance = i * 0.5;
        point.height = 120 + 80 * std::sin(i * 0.7);
        point.surface = i >= 20 && i < 41 ? PathSurface::Sea : PathSurface::Land;
        point.clutterHeight = 15;
        point.landCover = 10;
        path.push_back(point);
    }
    const std::vector<ProfilePoint> copy = ProfileFromPath(path);
    ASSERT_EQ(copy.size(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(copy[i].distance, path[i].distance);
        EXPECT_EQ(copy[i].height, path[i].height);
        EXPECT_EQ(copy[i].zone, path[i].surface == PathSurface::Sea ? Zone::Sea : Zone::Land);
    }
    const ProfileQuantities a = AnalyseProfile(path, 50, 10), b = AnalyseProfile(copy, 50, 10);
    EXPECT_NEAR(a.lengths.sea, 10.5, 1e-12);
    EXPECT_EQ(a.lengths.sea, b.lengths.sea);
    EXPECT_EQ(a.lengths.land, b.lengths.land);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.heff, b.heff);
    EXPECT_EQ(a.tca, b.tca);
    EXPECT_EQ(a.thetaEff1, b.thetaEff1);
    EXPECT_EQ(a.htter, b.htter);
    EXPECT_EQ(a.hrter, b.hrter);

    path[7].distance = path[6].distance;
    try {
        (void)AnalyseProfile(path, 50, 10);
        ADD_FAILURE() << "a distance that does not increase passed";
    } catch (const ProfileError& error) {
        EXPECT_EQ(error.point(), 7u);
    }
}
