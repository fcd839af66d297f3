// Profiles between places and coverage maps on synthetic tiles: the profile's
// distances and heights, its zones from a sea mask, and each pixel as the
// prediction along its own profile; the metadata a map file carries.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "coveragejob.h"
#include "map.h"
#include "profile.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

using polemer_test::TempFolder;
using terrain::ElevationModel;
using terrain::GeoPoint;
using terrain::TerrainKind;

// A tile of 241 posts a side at 3" (0.2°) around (45.5, 7.5), read back
// through GDAL as a user's tile would be.
terrain::SyntheticTerrain Shape(TerrainKind kind) {
    // The fields set here are the ones the tests vary. What they leave alone keeps its default, so
    // a test can adjust the returned copy, as the one with a hole does, without touching another
    // test's tile.
    terrain::SyntheticTerrain shape;
    shape.kind = kind;
    // 241 posts make 240 gaps: 240 × 3" = 720" = 0.2°, so the tile runs from 45.4 to 45.6 and from
    // 7.4 to 7.6. The messages about places off the model expect exactly these bounds.
    shape.posts = 241;
    shape.featureKm = 3;
    return shape;
}

// Writes the tile into the folder under the given name and loads it from there. Two models in one
// folder need different names, as in the ridge test, or the second file would take the first one's
// place. Each test declares its folder before the model, so the folder object outlives it.
ElevationModel Model(const TempFolder& folder, const terrain::SyntheticTerrain& shape,
                     const std::string& name) {
    terrain::WriteElevationGeoTiff(folder.Path(name), terrain::GenerateTerrain(shape));
    ElevationModel dem;
    dem.Add(folder.Path(name));
    return dem;
}

// The centre of the tile, 0.1° from each edge: about 11 km to the north and south but only about
// 7.8 km to the east and west, which limits the radius a map can fill.
constexpr GeoPoint kTx{45.5, 7.5};

TEST(Profile, DistancesAreTheGeodesicsAndHeightsTheModelsAtItsPoints) {
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    // Receivers to the north-east and the south-west, and one due east at only 0.003°, about 234
    // m, so that a path shorter than most of the steps is covered too.
    for (const GeoPoint rx :
         {GeoPoint{45.58, 7.59}, GeoPoint{45.45, 7.43}, GeoPoint{45.5, 7.503}}) {
        // The model's own spacing, a round step that divides no path evenly, and a 10 km step that
        // is longer than some of the paths.
        for (const double step : {dem.PostSpacingMetres(), 250.0, 1e4}) {
            SCOPED_TRACE(terrain::GeoPointText(rx) + " step " + std::to_string(step));
            const auto profile = terrain::MakeProfile(dem, nullptr, kTx, rx, step);
            double s12;
            g.Inverse(kTx.lat, kTx.lon, rx.lat, rx.lon, s12);
            // The profile holds both ends, so it has one point more than it has intervals.
            const std::size_t n = profile.size() - 1;
            // The step is an upper bound: the interval count is rounded up and the points are then
            // spread evenly. There are at least two intervals: 234 m at a step of 250 m gives
            // ceil(0.94) = 1, raised to 2, so a point between the ends remains.
            EXPECT_EQ(n, std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(s12 / step))));
            // Profile distances are in kilometres and the geodesic's in metres. The comparison is
            // exact, so the last distance must be the whole length itself and not a sum of rounded
            // steps.
            EXPECT_EQ(profile.back().distance, s12 / 1000);
            const GeographicLib::GeodesicLine line =
                g.InverseLine(kTx.lat, kTx.lon, rx.lat, rx.lon);
            for (std::size_t i = 0; i <= n; ++i) {
                // Point i lies at the fraction i / n of the whole length, not at i times the
                // requested step, which would overshoot the receiver whenever the step does not
                // divide the path.
                const double s = s12 * static_cast<double>(i) / static_cast<double>(n);
                EXPECT_NEAR(profile[i].distance * 1000, s, 1e-3);
                double lat, lon;
                line.Position(s, lat, lon);
                // A millimetre off the place moves the height by a millimetre
                // times the slope, well under a centimetre on these hills.
                EXPECT_NEAR(profile[i].height, dem.Height({lat, lon}), 1e-2) << i;
                // No mask was passed, so no point may be taken for sea.
                EXPECT_EQ(profile[i].surface, PathSurface::Land);
            }
        }
    }
}

TEST(Profile, ZonesFollowTheSeaMask) {
    const TempFolder folder;
    const terrain::SyntheticTerrain shape = Shape(TerrainKind::SeaLand);
    const ElevationModel dem = Model(folder, shape, "coast.tif");
    // The mask is generated from the same shape as the heights, so both put the coast on the same
    // meridian, 7.5.
    terrain::WriteMaskGeoTiff(folder.Path("mask.tif"), terrain::GenerateSeaMask(shape));
    ElevationModel mask;
    // A sea mask is loaded through the same class as the heights, and handed to the profile by
    // pointer.
    mask.Add(folder.Path("mask.tif"));
    // From the land east of the centre's meridian out to sea west of it.
    const auto profile = terrain::MakeProfile(dem, &mask, {45.5, 7.58}, {45.5, 7.42}, 100);
    for (const auto& point : profile) {
        // Both ends share a latitude and the path is short, so longitude falls almost evenly with
        // distance: a point halfway gives 7.58 - 0.16 × 0.5 = 7.5, the coast.
        const double lon = 7.58 - 0.16 * point.distance / profile.back().distance;
        // The mask's posts are 3" apart, about 0.00083°, so within 0.001° of the coast the nearest
        // posts may be of either kind. At 100 m between points the skipped band holds only a point
        // or two.
        if (std::abs(lon - 7.5) < 0.001) continue;  // the coast itself
        EXPECT_EQ(point.surface, lon < 7.5 ? PathSurface::Sea : PathSurface::Land)
            << point.distance;
    }
    // Without a mask every point is land, whatever its height.
    for (const auto& point : terrain::MakeProfile(dem, nullptr, {45.5, 7.58}, {45.5, 7.42}, 100)) {
        EXPECT_EQ(point.surface, PathSurface::Land);
    }
}

// Each way a profile can fail must arrive as its own fault, and where a point is to blame the
// message must contain that point as text.
TEST(Profile, FaultsNameThePlace) {
    const TempFolder folder;
    terrain::SyntheticTerrain shape = Shape(TerrainKind::Flat);
    shape.voidLat = 45.5;
    shape.voidLon = 7.55;
    // The hole is centred about 3.9 km east of the transmitter and is 1 km across, so a path to
    // 7.6 with points every 90 m cannot step over it.
    shape.voidRadiusKm = 0.5;
    const ElevationModel dem = Model(folder, shape, "holed.tif");
    // The three ends: beyond the hole, 0.1° west of the tile's western edge at 7.4, and the
    // transmitter's own place, which leaves no path at all.
    const struct {
        GeoPoint to;
        terrain::ProfileFault fault;
    } cases[] = {
        {{45.5, 7.6}, terrain::ProfileFault::Void},
        {{45.5, 7.3}, terrain::ProfileFault::Outside},
        {{45.5, 7.5}, terrain::ProfileFault::SamePlace},
    };
    for (const auto& c : cases) {
        try {
            (void)terrain::MakeProfile(dem, nullptr, kTx, c.to, 90);
            // Reached only when no exception came; without it a profile made by mistake would pass
            // unnoticed.
            ADD_FAILURE() << "a profile to " << terrain::GeoPointText(c.to);
        } catch (const terrain::ProfileMakingError& error) {
            EXPECT_EQ(error.fault(), c.fault);
            // The place is checked only for the two faults that a point of the path causes.
            if (c.fault != terrain::ProfileFault::SamePlace) {
                EXPECT_NE(std::string(error.what()).find(terrain::GeoPointText(error.place())),
                          std::string::npos);
                // Both ends lie on 45.5 and the geodesic strays from that parallel by only a few
                // metres here, far less than 0.001° (about 111 m). Exchanged coordinates would
                // fail at once.
                EXPECT_NEAR(error.place().lat, 45.5, 1e-3);
            }
        }
    }
}

// The request the map tests start from, with the radius in kilometres. The mast height ha has to
// be set: FlatPrediction dereferences it and the metadata cannot be made without it. Whatever else
// a test needs, it sets on the returned copy.
coverage::MapRequest Request(double radius) {
    coverage::MapRequest request;
    request.tx = kTx;
    request.radius = radius;
    request.inputs.ha = 50;
    request.inputs.f = 600;
    return request;
}

// The prediction along a profile of the same points at one height, on land.
double FlatPrediction(const std::vector<PathPoint>& profile, double height, p1546::Inputs in) {
    // Works on a copy that keeps the distances and surfaces, so only the heights differ from the
    // caller's profile.
    std::vector<PathPoint> flat = profile;
    for (auto& point : flat) point.height = height;
    // The inputs came by value, so what the profile's analysis writes into them stays in this call
    // and the caller's request is unchanged for the next pixel.
    p1546::ApplyProfile(p1546::AnalyseProfile(flat, *in.ha, in.h2), in);
    return p1546::Predict(in).E;
}

TEST(Map, OnAFlatTileEachPixelIsTheFlatPrediction) {
    const TempFolder folder;
    const terrain::SyntheticTerrain shape = Shape(TerrainKind::Flat);
    const ElevationModel dem = Model(folder, shape, "flat.tif");
    coverage::MapRequest request = Request(6);
    // Set in the tests that hold pixels to 1e-4 of a prediction or of another map; the ridge test
    // leaves it alone and allows more.
    request.exact = true;
    const auto map = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(map.has_value());
    // The grid: whole multiples of the 3" posts, the transmitter inside it.
    EXPECT_NEAR(map->transform.dlat, 1.0 / 1200, 1e-15);
    // std::remainder gives the signed distance to the nearest multiple, so a centre a hair below
    // one still comes out near 0; std::fmod would return almost a whole cell there.
    EXPECT_NEAR(std::remainder(map->transform.RowCentreLat(0), 1.0 / 1200), 0, 1e-9);
    EXPECT_NEAR(std::remainder(map->transform.ColumnCentreLon(0), 1.0 / 1200), 0, 1e-9);
    std::size_t inside = 0, tested = 0;
    for (std::size_t row = 0; row < map->height; ++row) {
        for (std::size_t column = 0; column < map->width; ++column) {
            const GeoPoint centre{map->transform.RowCentreLat(row),
                                  map->transform.ColumnCentreLon(column)};
            // This distance is in metres while the request's radius is in kilometres, hence the
            // 6000 for a radius of 6.
            const double d = terrain::Inverse(kTx, centre).distance;
            const float value = map->At(row, column);
            if (d > 6000) {
                ASSERT_EQ(value, terrain::Raster::kNodata) << row << "," << column;
                continue;
            }
            // Pixels closer than 100 m are left unchecked, whether or not they hold a value.
            if (d < 100) continue;
            ++inside;
            ASSERT_NE(value, terrain::Raster::kNodata) << row << "," << column;
            // Every pixel is checked for having a value, but only about one in 97 is predicted
            // again, to keep the test quick. 97 is prime and divides neither factor, so the sample
            // shifts from row to row instead of keeping to fixed columns.
            if ((row * 31 + column * 17) % 97 != 0) continue;
            ++tested;
            const auto profile =
                terrain::MakeProfile(dem, nullptr, kTx, centre, dem.PostSpacingMetres());
            // The reference is made at the shape's base height, not at the heights read back, so
            // it does not depend on what the model returned.
            EXPECT_NEAR(value, FlatPrediction(profile, shape.base, request.inputs), 1e-4)
                << row << "," << column;
        }
    }
    // The loops skip a great deal, so these counts prove that something was compared. A circle of
    // 6 km holds about 18,700 pixels of 3", of which the sample takes about 190.
    EXPECT_GT(inside, 10000u);
    EXPECT_GT(tested, 100u);
}

// A north-south ridge 3 km east of the transmitter: the field strength falls
// behind it, and stays where the ridge is not between.
TEST(Map, PixelsBehindARidgeFall) {
    const TempFolder folder;
    const ElevationModel flat = Model(folder, Shape(TerrainKind::Flat), "flat.tif");
    const ElevationModel ridge = Model(folder, Shape(TerrainKind::Ridge), "ridge.tif");
    // The tile ends about 7.8 km to the east and west, a little short of this radius, so pixels at
    // the ends of a row may have no value.
    const coverage::MapRequest request = Request(8);
    const auto open = coverage::ComputeMap(flat, nullptr, request);
    const auto shadowed = coverage::ComputeMap(ridge, nullptr, request);
    ASSERT_TRUE(open && shadowed);
    // The two maps are compared at equal rows and columns, which means something only if they
    // share a grid.
    ASSERT_EQ(open->values.size(), shadowed->values.size());
    // The row through the transmitter's latitude: its paths run almost due east or west and so
    // meet the north-south ridge squarely.
    const std::size_t middle = open->height / 2;
    int behind = 0, west = 0;
    for (std::size_t column = 0; column < open->width; ++column) {
        const double lon = open->transform.ColumnCentreLon(column);
        // Signed, positive to the east: a longitude of 7.58 gives about 6.3 km.
        const double km = (lon - kTx.lon) * 78.7;  // at 45.5°N
        const float a = open->At(middle, column), b = shadowed->At(middle, column);
        if (a == terrain::Raster::kNodata || std::abs(km) < 0.5) continue;
        // Only pixels well past the ridge at 3 km are held to a loss, of more than 3 dB. Those
        // between 0.5 and 6 km east are not judged, since the ridge affects them by varying
        // amounts.
        if (km > 6) {
            EXPECT_LT(b, a - 3) << km << " km east";
            ++behind;
        } else if (km < -0.5) {
            // West of the transmitter the terrain toward each pixel is flat on both.
            EXPECT_NEAR(b, a, 1e-3) << -km << " km west";
            ++west;
        }
    }
    // Columns are about 65 m wide, so nearly 30 lie beyond 6 km in the east and over 100 in the
    // west. The limits keep the test from passing on an empty row.
    EXPECT_GT(behind, 10);
    EXPECT_GT(west, 50);
}

TEST(Map, AnAntennaPatternLowersTheErpTowardEachPixel) {
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    // Pairs of azimuth and attenuation in dB, uneven on purpose so that a wrong azimuth changes
    // the result. The expected values come from this same turned pattern, so the test covers how
    // the map applies it, not which way the turn goes.
    const terrain::AntennaPattern pattern =
        terrain::AntennaPattern({{0, 0}, {90, 6}, {180, 20}, {270, 3}}).Turned(30);
    coverage::MapRequest request = Request(5);
    request.exact = true;
    const auto omni = coverage::ComputeMap(dem, nullptr, request);
    // The request holds a pointer, so the pattern has to live until the map is computed. The map
    // without it is made first from the same request, so nothing else differs.
    request.pattern = &pattern;
    const auto directed = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(omni && directed);
    int tested = 0;
    // Every seventh row and column, one pixel in 49: about 13,000 pixels within 5 km leave some
    // 260 comparisons.
    for (std::size_t row = 0; row < omni->height; row += 7) {
        for (std::size_t column = 0; column < omni->width; column += 7) {
            const float a = omni->At(row, column);
            // Only the map without a pattern is asked for missing values; a pixel missing in the
            // directed map alone fails the comparison below.
            if (a == terrain::Raster::kNodata) continue;
            const GeoPoint centre{omni->transform.RowCentreLat(row),
                                  omni->transform.ColumnCentreLon(column)};
            // The azimuth at the first place, the direction in which the path leaves the
            // transmitter. The one at the pixel's end differs slightly, as meridians converge.
            const double azimuth = terrain::Inverse(kTx, centre).azimuth1;
            // Field strength follows the e.r.p. decibel for decibel, so the attenuation is simply
            // subtracted.
            EXPECT_NEAR(directed->At(row, column), a - pattern.AttenuationDb(azimuth), 1e-4);
            ++tested;
        }
    }
    EXPECT_GT(tested, 100);
}

TEST(Map, TheSameWhateverTheThreadsAndStoppedByItsCallback) {
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    coverage::MapRequest request = Request(4);
    request.threads = 1;
    std::vector<double> fractions;
    // The callback gets the fraction done and a text, and answers whether to go on. It fills a
    // plain vector without a lock, in the run that has one thread.
    const auto one = coverage::ComputeMap(dem, nullptr, request, [&](double f, std::string_view) {
        fractions.push_back(f);
        return true;
    });
    request.threads = 5;
    const auto five = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(one && five);
    // Equality to the last bit, not within a tolerance: the share of work a thread gets must not
    // affect any pixel. Pixels without a value compare equal too, as kNodata is an ordinary number
    // and not a NaN.
    EXPECT_EQ(one->values, five->values);
    ASSERT_FALSE(fractions.empty());
    // The last report must be exactly 1, so a progress display ends full. Equal fractions in a row
    // are allowed below, but never a step back.
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));

    int calls = 0;
    // A refusal at the first report gives no map at all, not a partial one, and the callback is
    // not asked again even though five threads are at work.
    const auto stopped = coverage::ComputeMap(dem, nullptr, request, [&](double, std::string_view) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(stopped.has_value());
    EXPECT_EQ(calls, 1);
}

// Far more threads than the machine has, as a script may ask for: the same
// map, never an abort of the process.
TEST(Map, AHugeNumberOfThreadsGivesTheSameMap) {
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    coverage::MapRequest request = Request(3);
    request.threads = 1;
    const auto one = coverage::ComputeMap(dem, nullptr, request);
    // A radius of 3 km holds only some 4,700 pixels, so there are also far more threads than
    // pixels to share out.
    request.threads = 100000;
    const auto many = coverage::ComputeMap(dem, nullptr, request);
    ASSERT_TRUE(one && many);
    EXPECT_EQ(one->values, many->values);
}

// The metadata: the items every map has in one order, then those that apply
// in theirs, and numbers as the shortest text that reads back to the same
// double. The resolution is the map's own, whatever the request asked.
TEST(MapMetadata, TheItemsThatApplyInTheirOrder) {
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Flat), "flat.tif");
    terrain::Raster map;
    // Only the transform matters here, so the raster gets no values. 0.00125° × 3600 = 4.5", the
    // resolution each case must report.
    map.transform.dlat = map.transform.dlon = 0.00125;
    const std::vector<std::string> always = {"POLEMER_METHOD",
                                             "POLEMER_UNITS",
                                             "POLEMER_TX",
                                             "POLEMER_RADIUS_KM",
                                             "POLEMER_RESOLUTION_ARCSEC",
                                             "POLEMER_STEP_M",
                                             "POLEMER_FREQUENCY_MHZ",
                                             "POLEMER_TIME_PERCENT",
                                             "POLEMER_LOCATIONS_PERCENT",
                                             "POLEMER_TX_MAST_HEIGHT_M",
                                             "POLEMER_RX_HEIGHT_M",
                                             "POLEMER_ENVIRONMENT",
                                             "POLEMER_ERP_DBKW"};
    using Change = std::function<void(coverage::MapRequest&, coverage::MapSources&)>;
    // Each case changes a fresh request and fresh sources, then lists the keys that must follow
    // the common ones and the values it cares about.
    const struct {
        const char* name;
        Change change;
        std::vector<std::string> more;              // the keys after `always`, in order
        std::map<std::string, std::string> values;  // some of the items
    } cases[] = {
        {"one tile, nothing else",
         [](coverage::MapRequest&, coverage::MapSources& s) { s.dem = {"a.tif"}; },
         {"POLEMER_DEM"},
         {{"POLEMER_DEM", "a.tif"},
          {"POLEMER_ENVIRONMENT", "rural"},
          {"POLEMER_FREQUENCY_MHZ", "600"},
          {"POLEMER_TX_MAST_HEIGHT_M", "50"},
          {"POLEMER_RESOLUTION_ARCSEC", "4.5"}}},
        {"clutter at both ends, 90 % of locations, suburban",
         [](coverage::MapRequest& r, coverage::MapSources& s) {
             s.dem = {"a.tif"};
             // R1 belongs to the transmitter's end and R2 to the receiver's, though the receiver's
             // item is written first. Different heights show up an exchange.
             r.inputs.R1 = 20.5;
             r.inputs.R2 = 10;
             // Anything but 50 % of locations makes the area width matter, so its item appears.
             r.inputs.q = 90;
             r.inputs.wa = 1000;
             r.inputs.environment = p1546::Environment::Suburban;
         },
         {"POLEMER_RX_CLUTTER_HEIGHT_M", "POLEMER_TX_CLUTTER_HEIGHT_M", "POLEMER_AREA_WIDTH_M",
          "POLEMER_DEM"},
         {{"POLEMER_RX_CLUTTER_HEIGHT_M", "10"},
          {"POLEMER_TX_CLUTTER_HEIGHT_M", "20.5"},
          {"POLEMER_AREA_WIDTH_M", "1000"},
          {"POLEMER_LOCATIONS_PERCENT", "90"},
          {"POLEMER_ENVIRONMENT", "suburban"}}},
        {"a tile and a folder, a sea mask, a pattern not turned, 10 % of locations",
         [](coverage::MapRequest& r, coverage::MapSources& s) {
             // Several sources share one item, joined by semicolons, and a space in a name is kept
             // as it is.
             s.dem = {"a.tif", "b c"};
             s.seaMask = "море.tif";
             // With a pattern the azimuth is written even when none was given, as 0.
             s.antenna = "p.txt";
             // The width is left at its default here, and the item must still state it: 500.
             r.inputs.q = 10;
             r.inputs.environment = p1546::Environment::DenseUrban;
         },
         {"POLEMER_AREA_WIDTH_M", "POLEMER_DEM", "POLEMER_SEA_MASK", "POLEMER_ANTENNA",
          "POLEMER_AZIMUTH_DEG"},
         {{"POLEMER_AREA_WIDTH_M", "500"},
          {"POLEMER_DEM", "a.tif;b c"},
          {"POLEMER_SEA_MASK", "море.tif"},
          {"POLEMER_ANTENNA", "p.txt"},
          {"POLEMER_AZIMUTH_DEG", "0"},
          {"POLEMER_ENVIRONMENT", "dense-urban"}}},
        {"a step and a resolution of its own, numbers that need every digit",
         [](coverage::MapRequest& r, coverage::MapSources& s) {
             s.dem = {"a.tif"};
             s.antenna = "p.txt";
             s.azimuth = 112.5;
             r.step = 250;
             // A request for 1" that the map did not follow: the item must still say 4.5, from the
             // map's transform.
             r.resolution = 1.0 / 3600;
             // In doubles this sum is 0.30000000000000004. Written as 0.3 it would read back as a
             // different number.
             r.radius = 0.1 + 0.2;
             r.inputs.f = 85.25;
             r.inputs.erp = -10;
             r.inputs.ha = 37.5;
             r.inputs.environment = p1546::Environment::Sea;
         },
         {"POLEMER_DEM", "POLEMER_ANTENNA", "POLEMER_AZIMUTH_DEG"},
         {{"POLEMER_STEP_M", "250"},
          {"POLEMER_RESOLUTION_ARCSEC", "4.5"},
          {"POLEMER_RADIUS_KM", "0.30000000000000004"},
          {"POLEMER_FREQUENCY_MHZ", "85.25"},
          {"POLEMER_ERP_DBKW", "-10"},
          {"POLEMER_TX_MAST_HEIGHT_M", "37.5"},
          {"POLEMER_AZIMUTH_DEG", "112.5"},
          {"POLEMER_ENVIRONMENT", "sea"}}},
        {"urban with 50 % of locations: no area width whatever it is",
         [](coverage::MapRequest& r, coverage::MapSources& s) {
             s.dem = {"a.tif"};
             // A width that must not be written, because the percentage of locations stays at its
             // default of 50.
             r.inputs.wa = 200;
             r.inputs.environment = p1546::Environment::Urban;
         },
         {"POLEMER_DEM"},
         {{"POLEMER_ENVIRONMENT", "urban"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coverage::MapRequest request = Request(6);
        coverage::MapSources sources;
        c.change(request, sources);
        const terrain::MapMetadata metadata = coverage::MapMetadataOf(request, dem, map, sources);
        std::vector<std::string> keys = always;
        keys.insert(keys.end(), c.more.begin(), c.more.end());
        std::vector<std::string> got;
        std::map<std::string, std::string> items;
        // The vector keeps the order and any repeated key; the std::map sorts its keys and keeps
        // one of each, so it serves only for looking up values.
        for (const auto& [key, value] : metadata) {
            got.push_back(key);
            items[key] = value;
        }
        EXPECT_EQ(got, keys);
        // A key that is absent reads as an empty text here and so fails the comparison instead of
        // stopping the test.
        for (const auto& [key, value] : c.values) EXPECT_EQ(items[key], value) << key;
        EXPECT_EQ(items["POLEMER_METHOD"], "ITU-R P.1546-6");
        EXPECT_EQ(items["POLEMER_TX"], terrain::GeoPointText(request.tx));
        // Without a step of its own, the one the map was computed with: the model's.
        EXPECT_EQ(std::stod(items["POLEMER_STEP_M"]),
                  request.step > 0 ? request.step : dem.PostSpacingMetres());
    }

    coverage::MapRequest request = Request(6);
    // The mast height is among the items every map has, so a request without it is refused rather
    // than described in part.
    request.inputs.ha.reset();
    EXPECT_THROW(coverage::MapMetadataOf(request, dem, map, {}), std::invalid_argument);
}

}  // namespace

namespace {

// The transmitter against the model: on it no fault; off it, the place named,
// and a likely swap of latitude and longitude said with the model's extent.
TEST(Map, ATransmitterOffTheModelIsNamedWithALikelySwap) {
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Flat), "flat.tif");
    EXPECT_FALSE(coverage::CheckPlace(dem, kTx));
    // Exchanged, this would be 7.5,47.5, which is off the model as well, so the message must make
    // no suggestion.
    const auto far = coverage::CheckPlace(dem, {47.5, 7.5});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->field, coverage::CoverageField::Tx);
    EXPECT_EQ(far->why,
              "the place 47.5,7.5 lies outside the elevation model, which covers latitudes 45.4 "
              "to 45.6 and longitudes 7.4 to 7.6");
    // The transmitter's own coordinates the wrong way round: exchanging them gives a place on the
    // model, so the question is added after the same sentence.
    const auto swapped = coverage::CheckPlace(dem, {7.5, 45.5});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->why,
              "the place 7.5,45.5 lies outside the elevation model, which covers latitudes 45.4 "
              "to 45.6 and longitudes 7.4 to 7.6; are latitude and longitude swapped? 45.5,7.5 "
              "lies within it");
}

}  // namespace

namespace {

// Around a pole: no row beyond it, and never more than one turn of longitudes
// (a map close to the pole would otherwise span many turns of tiny cells).
TEST(MapGrid, NoRowBeyondAPoleAndAtMostOneTurn) {
    // The model covers only the tile around 45.5,7.5. The grid is laid out from the request alone,
    // so places far off the model can be tried.
    const TempFolder folder;
    const ElevationModel dem = Model(folder, Shape(TerrainKind::Flat), "flat.tif");
    // 0.001° of latitude is about 111 m and 0.02° about 2.2 km, so radii of 5 and 3 km reach past
    // the north and the south pole. Near a pole a few kilometres cover very many degrees of
    // longitude.
    const struct {
        GeoPoint tx;
        double radius;  // [km]
        bool wholeTurn;
    } cases[] = {
        {{89.999, 10}, 5, true},   // holds the pole
        {{89.99, -170}, 2, true},  // beside it, its longitudes more than a turn
        {{-89.98, 45}, 3, true},
        {{60, 10}, 50, false},  // far from either: as it always was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tx.lat);
        coverage::MapRequest request;
        request.tx = c.tx;
        request.radius = c.radius;
        // 30" is 1/120 of a degree, so a whole turn takes about 43,200 columns.
        request.resolution = 30.0 / 3600;
        const coverage::Raster grid = coverage::MapGrid(request, dem);
        const double res = request.resolution;
        // Row 0 is the northernmost and the last row the southernmost. A centre may lie on the
        // pole itself.
        EXPECT_LE(grid.transform.RowCentreLat(0), 90);
        EXPECT_GE(grid.transform.RowCentreLat(grid.height - 1), -90);
        // Measured between the centres of the outer columns, a whole turn is one cell short of
        // 360°, so no longitude appears twice.
        const double span =
            grid.transform.ColumnCentreLon(grid.width - 1) - grid.transform.ColumnCentreLon(0);
        EXPECT_LT(span, 360);
        if (c.wholeTurn) {
            EXPECT_EQ(grid.width, static_cast<std::size_t>(std::floor(360 / res)));
        } else {
            // At 60° north 50 km is about 0.9° of longitude, so some 215 columns are enough.
            EXPECT_LT(grid.width, 1000u);
        }
    }
}

}  // namespace
