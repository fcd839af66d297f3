// The map along rays: the walk's quantities are the profile analysis's of
// each prefix of a ray's profile, a ray point's value is the point
// prediction's at its place, and a whole map stays close to the exact one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "map.h"
#include "profile.h"
#include "rays.h"
#include "raywalk.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

using polemer_test::TempFolder;
using terrain::ElevationModel;
using terrain::GeoPoint;

// A fractal SRTM3 tile, N45E007.hgt, read back as a user's tile is.
const ElevationModel& FractalTile() {
    static const ElevationModel dem = [] {
        const TempFolder folder;
        const std::string tile = folder.Path("N45E007.hgt");
        terrain::WriteHgt(tile, terrain::GenerateTerrain(
                                    terrain::SrtmTile(terrain::TerrainKind::Fractal, 45, 7)));
        ElevationModel model;
        model.Add(tile);
        return model;
    }();
    return dem;
}

coverage::MapRequest Request(double radius) {
    coverage::MapRequest request;
    request.tx = {45.5, 7.5};
    request.radius = radius;
    request.inputs.ha = 50;
    request.inputs.h2 = 10;
    request.inputs.f = 600;
    request.step = FractalTile().PostSpacingMetres();
    return request;
}

TEST(RayWalk, EachPrefixIsAnalysedAsTheWholeProfileWouldBe) {
    // Rough terrain with stretches of sea, out to 40 km, at three spacings
    // (one coarse enough to leave the 3-15 km stretch few points).
    std::mt19937 random(7);
    std::uniform_real_distribution<double> height(0, 900);
    for (const double spacing : {0.0926, 0.25, 2.9}) {
        for (const double ha : {10.0, 150.0}) {
            coverage::P1546Walk walk(ha, 10, spacing);
            std::vector<p1546::ProfilePoint> profile;
            for (std::size_t i = 0; spacing * static_cast<double>(i) <= 40; ++i) {
                const double x = spacing * static_cast<double>(i);
                const p1546::Zone zone =
                    (x > 5 && x < 9) || (x > 20 && x < 21) ? p1546::Zone::Sea : p1546::Zone::Land;
                const double z = zone == p1546::Zone::Sea ? 0 : height(random);
                profile.push_back({x, z, zone});
                walk.Add(z, zone);
                if (profile.size() < 2) continue;
                SCOPED_TRACE(testing::Message()
                             << "spacing " << spacing << " ha " << ha << " point " << i);
                bool analysed = true;
                p1546::ProfileQuantities want;
                try {
                    want = p1546::AnalyseProfile(profile, ha, 10);
                } catch (const p1546::ProfileError&) {
                    analysed = false;
                    EXPECT_THROW((void)walk.Quantities(), p1546::ProfileError);
                }
                if (!analysed) continue;
                const p1546::ProfileQuantities got = walk.Quantities();
                EXPECT_EQ(got.lengths.land, want.lengths.land);
                EXPECT_EQ(got.lengths.sea, want.lengths.sea);
                EXPECT_EQ(got.d, want.d);
                EXPECT_NEAR(got.heff, want.heff, 1e-9);
                EXPECT_EQ(got.hb.has_value(), want.hb.has_value());
                // The window's slopes are multiplied by reciprocals where the analysis divides.
                EXPECT_NEAR(got.tca, want.tca, 1e-10);
                EXPECT_EQ(got.thetaEff1, want.thetaEff1);
                EXPECT_EQ(got.thetaEff2, got.tca);
                EXPECT_EQ(got.htter, want.htter);
                EXPECT_EQ(got.hrter, want.hrter);
            }
        }
    }
}

TEST(Rays, ARayPointIsThePointPredictionAtItsPlace) {
    // Rays in every quarter, their points from the transmitter's to 35 km.
    const ElevationModel& dem = FractalTile();
    const coverage::MapRequest request = Request(35);
    const coverage::Raster grid = coverage::MapGrid(request, dem);
    const coverage::RayLayout layout = coverage::LayoutOf(request, grid);
    ASSERT_GT(layout.rays, 3000u);
    terrain::ProfileMaker maker(dem, nullptr);
    std::size_t compared = 0;
    double worst = 0;
    for (const std::size_t ray : {std::size_t{0}, layout.rays / 7, layout.rays / 3,
                                  layout.rays / 2 + 11, layout.rays - 1}) {
        const coverage::RayPoints points =
            coverage::WalkRay(dem, nullptr, request, layout, ray, layout.points - 1);
        for (std::size_t k = 2; k < points.places.size(); k += 23) {
            // Under 15 km a point whose fifth is a whole point has one on the
            // edge of the window 0.2·d to d of the effective height, inside or
            // outside it by the last bit of d: the point prediction itself
            // moves by some 0.05 dB there when the receiver moves by a micrometre.
            if (k % 5 == 0 && static_cast<double>(k) * layout.spacing < 15000) continue;
            SCOPED_TRACE(testing::Message() << "ray " << ray << " point " << k << " at "
                                            << terrain::GeoPointText(points.places[k]));
            const auto point = coverage::MapValue(request, maker, points.places[k]);
            ASSERT_EQ(point.has_value(), points.values[k].has_value());
            if (!point) continue;
            // The two profiles' points lie within a micrometre of each other
            // (each path is the geodesic through cubics between nodes of its
            // own), which moves the prediction by up to some 1e-8 dB.
            EXPECT_NEAR(*points.values[k], *point, 5e-8);
            worst = std::max(worst, std::abs(*points.values[k] - *point));
            ++compared;
        }
    }
    EXPECT_GT(compared, 50u);
    RecordProperty("worst_db", testing::PrintToString(worst));
}

TEST(Rays, AMapAlongRaysStaysCloseToTheExactMap) {
    const ElevationModel& dem = FractalTile();
    coverage::MapRequest request = Request(12);
    const auto rays = coverage::ComputeMap(dem, nullptr, request);
    request.exact = true;
    const auto exact = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(rays && exact);
    ASSERT_EQ(rays->values.size(), exact->values.size());
    std::vector<double> differences;
    for (std::size_t i = 0; i < exact->values.size(); ++i) {
        const float a = rays->values[i], b = exact->values[i];
        ASSERT_EQ(a == coverage::Raster::kNodata, b == coverage::Raster::kNodata) << i;
        if (b != coverage::Raster::kNodata) differences.push_back(std::abs(double(a) - b));
    }
    ASSERT_GT(differences.size(), 50000u);
    std::sort(differences.begin(), differences.end());
    EXPECT_LE(differences[differences.size() / 2], 0.1);
    EXPECT_LE(differences[differences.size() * 99 / 100], 1.0);
}

TEST(Rays, ATilesRowsAreThoseOfTheWholeMap) {
    const ElevationModel& dem = FractalTile();
    coverage::MapRequest request = Request(5);
    const auto whole = coverage::ComputeMap(dem, nullptr, request);
    request.rowFrom = 40;
    request.rowTo = 75;
    const auto part = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(whole && part);
    for (std::size_t row = 0; row < whole->height; ++row) {
        for (std::size_t column = 0; column < whole->width; ++column) {
            const bool inside = row >= 40 && row < 75;
            ASSERT_EQ(part->At(row, column),
                      inside ? whole->At(row, column) : coverage::Raster::kNodata)
                << row << "," << column;
        }
    }
}

}  // namespace

namespace {

TEST(Map, AnExactPixelIsThePointPredictionAtItsCentresText) {
    // The centre k·3" is the double its shortest text names (45.5375, say),
    // the place the point prediction reads from that text; a centre one bit
    // off can change the profile's number of points, and the value by 0.05 dB.
    const ElevationModel& dem = FractalTile();
    coverage::MapRequest request = Request(8);
    request.exact = true;
    const auto map = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(map);
    const long long kN = std::llround(map->transform.north * 1200 - 0.5);
    const long long kW = std::llround(map->transform.west * 1200 + 0.5);
    terrain::ProfileMaker maker(dem, nullptr);
    std::size_t compared = 0;
    for (std::size_t row = 0; row < map->height; row += 3) {
        for (std::size_t column = row % 5; column < map->width; column += 5) {
            const GeoPoint centre{static_cast<double>(kN - static_cast<long long>(row)) / 1200,
                                  static_cast<double>(kW + static_cast<long long>(column)) / 1200};
            const GeoPoint own = coverage::PixelCentre(map->transform, row, column);
            ASSERT_EQ(own.lat, centre.lat);
            ASSERT_EQ(own.lon, centre.lon);
            const auto E = coverage::MapValue(request, maker, centre);
            const float value = map->At(row, column);
            ASSERT_EQ(value, E ? static_cast<float>(*E) : coverage::Raster::kNodata)
                << terrain::GeoPointText(centre);
            compared += E.has_value();
        }
    }
    EXPECT_GT(compared, 2000u);
}

}  // namespace

namespace {

TEST(Rays, NearThePoleAMapHasAProfilePerPixel) {
    // Pixels a few metres wide would need rays a few metres apart: many points
    // for each pixel, where a profile per pixel costs less.
    const struct {
        GeoPoint tx;
        double radius;
        bool rays;
    } cases[] = {{{45.5, 7.5}, 20, true},
                 {{-60, 7.5}, 20, true},
                 {{88, 7.5}, 50, true},
                 {{89.5, 7.5}, 50, false}};
    for (const auto& c : cases) {
        coverage::MapRequest request = Request(c.radius);
        request.tx = c.tx;
        request.resolution = 1.0 / 1200;
        const coverage::Raster grid = coverage::MapGrid(request, FractalTile());
        EXPECT_EQ(coverage::RaysPay(request, coverage::LayoutOf(request, grid), grid), c.rays)
            << terrain::GeoPointText(c.tx);
    }
}

}  // namespace
