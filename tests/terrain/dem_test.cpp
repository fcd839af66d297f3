// The elevation model: heights bilinear between known posts, tiles side by
// side, voids and places outside, the files it takes and those it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "dem.h"
#include "profile.h"
#include "synthetic.h"
#include "tempfolder.h"
#include "testraster.h"

namespace {

using polemer_test::TempFolder;
using polemer_test::TestRaster;
using terrain::ElevationModel;
using terrain::GeoPoint;

// A tile of 6 x 5 posts of irregular heights at 0.01°, its north-west post at
// (46, 7): pixels of GDAL's geotransform centred on the posts.
TestRaster KnownPosts() {
    TestRaster r;
    r.width = 6;
    r.height = 5;
    for (int i = 0; i < r.width * r.height; ++i) {
        r.values.push_back(static_cast<float>((i * 37) % 23) * 10.5f - 20);
    }
    const double d = 0.01;
    r.gt[0] = 7 - d / 2;
    r.gt[1] = d;
    r.gt[3] = 46 + d / 2;
    r.gt[5] = -d;
    return r;
}

// The bilinear value of the posts around a place, by hand.
double Bilinear(const TestRaster& r, double lat0, double lon0, double d, GeoPoint p) {
    const double x = (p.lon - lon0) / d, y = (lat0 - p.lat) / d;
    const int c = std::min(static_cast<int>(x), r.width - 2);
    const int row = std::min(static_cast<int>(y), r.height - 2);
    const double fx = x - c, fy = y - row;
    const auto v = [&](int rr, int cc) { return double(r.values[rr * r.width + cc]); };
    return v(row, c) * (1 - fx) * (1 - fy) + v(row, c + 1) * fx * (1 - fy) +
           v(row + 1, c) * (1 - fx) * fy + v(row + 1, c + 1) * fx * fy;
}

TEST(ElevationModel, HeightsAreBilinearBetweenTheKnownPosts) {
    const TempFolder folder;
    const TestRaster r = KnownPosts();
    polemer_test::WriteTestRaster(folder.Path("posts.tif"), r);
    ElevationModel dem;
    dem.Add(folder.Path("posts.tif"));
    // On each post its own height.
    for (int row = 0; row < r.height; ++row) {
        for (int c = 0; c < r.width; ++c) {
            EXPECT_NEAR(dem.Height({46 - row * 0.01, 7 + c * 0.01}), r.values[row * r.width + c],
                        1e-9);
        }
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> lat(45.96, 46), lon(7, 7.05);
    for (int i = 0; i < 200; ++i) {
        const GeoPoint p{lat(random), lon(random)};
        EXPECT_NEAR(dem.Height(p), Bilinear(r, 46, 7, 0.01, p), 1e-9);
    }
    EXPECT_NEAR(dem.PostSpacingDegrees(), 0.01, 1e-15);
    EXPECT_NEAR(dem.PostSpacingMetres(), 1111.5, 1.0);  // 0.01° of meridian at 46°
}

// A GeoTIFF marked pixel-is-point holds the place of the first post itself
// as its tiepoint; GDAL gives its geotransform half a pixel beyond, so that
// the posts stand at the pixel centres as in any other raster.
TEST(ElevationModel, PixelIsPointPutsThePostsOnTheTiepoints) {
    const TempFolder folder;
    TestRaster r = KnownPosts();
    r.pixelIsPoint = true;
    polemer_test::WriteTestRaster(folder.Path("points.tif"), r);
    ElevationModel dem;
    dem.Add(folder.Path("points.tif"));
    EXPECT_NEAR(dem.Height({46, 7}), r.values[0], 1e-9);
    EXPECT_NEAR(dem.Height({45.96, 7.05}), r.values.back(), 1e-9);
    EXPECT_NEAR(dem.Height({45.985, 7.0125}), Bilinear(r, 46, 7, 0.01, {45.985, 7.0125}), 1e-9);
    EXPECT_THROW((void)dem.Height({46.004, 7}), terrain::NoHeightError);
}

// An SRTM .hgt file read directly: its posts at whole degrees and 3" steps.
TEST(ElevationModel, ReadsAnSrtmFileWithItsPostsOnTheDegrees) {
    const TempFolder folder;
    terrain::SyntheticTerrain shape = terrain::SrtmTile(terrain::TerrainKind::Fractal, 45, 7);
    const terrain::Raster heights = terrain::GenerateTerrain(shape);
    const std::string path = folder.Path(terrain::HgtName(heights));
    terrain::WriteHgt(path, heights);
    ElevationModel dem;
    dem.Add(path);
    EXPECT_NEAR(dem.PostSpacingDegrees(), 1.0 / 1200, 1e-12);
    EXPECT_EQ(dem.Height({46, 7}), heights.At(0, 0));
    EXPECT_EQ(dem.Height({45, 8}), heights.At(1200, 1200));
    EXPECT_EQ(dem.Height({45.5, 7.25}), heights.At(600, 300));
    const double between = dem.Height({45.5 - 0.5 / 1200, 7.25});
    EXPECT_NEAR(between, (double(heights.At(600, 300)) + heights.At(601, 300)) / 2, 1e-9);
}

// Tiles that meet edge to edge, as pixel-is-area tiles do, leave a strip
// between their outer posts: heights there come from both.
TEST(ElevationModel, TilesSideBySideAddUpAndFillTheStripBetween) {
    const TempFolder folder;
    TestRaster west = KnownPosts(), east = KnownPosts();
    for (float& v : east.values) v += 1000;
    east.gt[0] += 6 * 0.01;  // the next 6 columns east
    std::filesystem::create_directory(folder.Path("tiles"));
    polemer_test::WriteTestRaster(folder.Path("tiles/a.tif"), west);
    polemer_test::WriteTestRaster(folder.Path("tiles/b.tif"), east);
    std::ofstream(folder.Path("tiles/readme.txt")) << "not a raster\n";

    ElevationModel dem;
    dem.Add(folder.Path("tiles"));
    ASSERT_EQ(dem.Tiles().size(), 2u);
    EXPECT_NEAR(dem.Height({46, 7.05}), west.values[5], 1e-9);
    EXPECT_NEAR(dem.Height({46, 7.06}), east.values[0], 1e-9);
    // Halfway between the west tile's last column and the east tile's first.
    EXPECT_NEAR(dem.Height({45.98, 7.055}), (west.values[17] + east.values[12]) / 2.0, 1e-9);
    // The same two files named one by one.
    ElevationModel files;
    files.Add(folder.Path("tiles/a.tif"));
    files.Add(folder.Path("tiles/b.tif"));
    EXPECT_EQ(files.Height({45.98, 7.055}), dem.Height({45.98, 7.055}));
}

TEST(ElevationModel, NoHeightOutsideOrBesideAVoidNamingThePlace) {
    const TempFolder folder;
    TestRaster r = KnownPosts();
    r.nodata = -32768;
    r.values[2 * r.width + 3] = -32768;  // the post at (45.98, 7.03)
    polemer_test::WriteTestRaster(folder.Path("void.tif"), r);
    ElevationModel dem;
    dem.Add(folder.Path("void.tif"));
    const struct {
        GeoPoint place;
        terrain::NoHeightError::Reason reason;
    } cases[] = {
        {{45.98, 7.03}, terrain::NoHeightError::Reason::Void},
        {{45.975, 7.025}, terrain::NoHeightError::Reason::Void},
        {{45.985, 7.035}, terrain::NoHeightError::Reason::Void},
        {{46.001, 7.01}, terrain::NoHeightError::Reason::Outside},
        {{45.95, 7.02}, terrain::NoHeightError::Reason::Outside},
        {{45.98, 6.999}, terrain::NoHeightError::Reason::Outside},
        {{45.98, 7.051}, terrain::NoHeightError::Reason::Outside},
    };
    for (const auto& c : cases) {
        const std::string place = terrain::GeoPointText(c.place);
        SCOPED_TRACE(place);
        try {
            (void)dem.Height(c.place);
            ADD_FAILURE() << "a height";
        } catch (const terrain::NoHeightError& error) {
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_NE(std::string(error.what()).find(place), std::string::npos) << error.what();
        }
    }
    // Beside the void, on the posts and lines that do not touch it: heights.
    EXPECT_NEAR(dem.Height({45.98, 7.02}), r.values[2 * r.width + 2], 1e-9);
    EXPECT_NEAR(dem.Height({45.98, 7.04}), r.values[2 * r.width + 4], 1e-9);
    EXPECT_NO_THROW((void)dem.Height({45.99, 7.025}));
}

TEST(ElevationModel, RefusesWhatIsNoGeographicRasterNamingTheFile) {
    const TempFolder folder;
    std::ofstream(folder.Path("text.tif")) << "distance_km,height_m,zone\n";
    TestRaster projected = KnownPosts();
    projected.epsg = 32632;  // UTM 32N
    projected.gt[0] = 400000;
    projected.gt[1] = 90;
    projected.gt[3] = 5000000;
    projected.gt[5] = -90;
    polemer_test::WriteTestRaster(folder.Path("utm.tif"), projected);
    std::filesystem::create_directory(folder.Path("empty"));
    for (const std::string& path : {folder.Path("text.tif"), folder.Path("utm.tif"),
                                    folder.Path("missing.hgt"), folder.Path("empty")}) {
        SCOPED_TRACE(path);
        ElevationModel dem;
        try {
            dem.Add(path);
            ADD_FAILURE() << "taken";
        } catch (const terrain::RasterFileError& error) {
            EXPECT_EQ(error.path(), path);
            EXPECT_TRUE(std::string(error.what()).starts_with(path + ": ")) << error.what();
        }
        EXPECT_TRUE(dem.Empty());
    }
}

// Files that are no file, or a file cut short: the words say which, rather
// than "no such file" for a loop of links or "no georeference" for a tile
// whose georeference was cut off.
TEST(ElevationModel, MissingLinkedOrCutShortFilesSayWhich) {
    const TempFolder folder;
    terrain::SyntheticTerrain shape;
    shape.kind = terrain::TerrainKind::Fractal;
    shape.posts = 201;
    terrain::WriteElevationGeoTiff(folder.Path("whole.tif"), terrain::GenerateTerrain(shape));
    std::string bytes;
    {
        std::ifstream in(folder.Path("whole.tif"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The header and the directory, without the values of the georeference's
    // tags that follow them.
    ASSERT_GT(bytes.size(), 300u);
    std::ofstream(folder.Path("cut.tif"), std::ios::binary) << bytes.substr(0, 300);
    std::filesystem::create_symlink("loop-b", folder.Path("loop-a"));
    std::filesystem::create_symlink("loop-a", folder.Path("loop-b"));
    std::filesystem::create_symlink("gone.tif", folder.Path("dangling.tif"));
    const std::pair<std::string, std::string> cases[] = {
        {"missing.tif", "no such file"},
        {"loop-a", "its symbolic links lead round in a loop"},
        {"dangling.tif", "a symbolic link to a file that does not exist"},
        {"cut.tif", "the file is cut short or damaged: its georeference cannot be read"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        ElevationModel dem;
        try {
            dem.Add(folder.Path(name));
            ADD_FAILURE() << "taken";
        } catch (const terrain::RasterFileError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(folder.Path(name) + ": " + why))
                << error.what();
        }
    }
}

// Heights no terrain has, as a wrong scale or an unmarked nodata gives them:
// no height beside them, as beside a void, naming the place; a profile
// past them is refused as a path past a void is.
TEST(ElevationModel, NoHeightBesideAHeightNoTerrainHasNamingThePlace) {
    const TempFolder folder;
    TestRaster r = KnownPosts();
    r.values[1 * r.width + 1] = 20000;  // the post at (45.99, 7.01)
    r.values[3 * r.width + 4] = 1e30f;  // (45.97, 7.04)
    r.values[0] = -600;                 // (46, 7)
    r.values[5] = 9000;                 // (46, 7.05): the highest terrain, a height
    polemer_test::WriteTestRaster(folder.Path("high.tif"), r);
    ElevationModel dem;
    dem.Add(folder.Path("high.tif"));
    for (const GeoPoint place :
         {GeoPoint{45.99, 7.01}, GeoPoint{45.985, 7.015}, GeoPoint{45.97, 7.04},
          GeoPoint{45.975, 7.035}, GeoPoint{46, 7}, GeoPoint{45.995, 7.005}}) {
        const std::string text = terrain::GeoPointText(place);
        SCOPED_TRACE(text);
        double height = 0;
        std::size_t hint = 0;
        terrain::NoHeightError::Reason reason{};
        EXPECT_FALSE(dem.HeightAt(place, height, hint, &reason));
        EXPECT_EQ(reason, terrain::NoHeightError::Reason::OutOfRange);
        try {
            (void)dem.Height(place);
            ADD_FAILURE() << "a height";
        } catch (const terrain::NoHeightError& error) {
            EXPECT_EQ(error.reason(), terrain::NoHeightError::Reason::OutOfRange);
            const std::string what = error.what();
            EXPECT_TRUE(what.starts_with("the place " + text + " lies beside a height of "))
                << what;
            EXPECT_TRUE(what.ends_with(
                " m in the elevation model, outside -500 to 9000 m, which no terrain has"))
                << what;
        }
    }
    // The height the file has, in the message.
    for (const auto& [place, height] :
         {std::pair{GeoPoint{45.97, 7.04}, "1e+30"}, std::pair{GeoPoint{45.985, 7.015}, "20000"},
          std::pair{GeoPoint{46, 7}, "-600"}}) {
        try {
            (void)dem.Height(place);
        } catch (const terrain::NoHeightError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("a height of ") + height + " m"),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_NEAR(dem.Height({46, 7.05}), 9000, 1e-9);
    EXPECT_NEAR(dem.Height({45.96, 7}), r.values[4 * r.width], 1e-9);  // away from them
    // A path from the west edge to the east along 45.97 passes the 1e30.
    try {
        (void)terrain::MakeProfile(dem, nullptr, {45.97, 7}, {45.97, 7.05}, 100);
        ADD_FAILURE() << "a profile";
    } catch (const terrain::ProfileMakingError& error) {
        EXPECT_EQ(error.fault(), terrain::ProfileFault::Void);
        EXPECT_NE(std::string(error.what()).find("outside -500 to 9000 m"), std::string::npos)
            << error.what();
    }
    // A mask reads such a post as beyond every value, not as a void.
    double value = 0;
    std::size_t hint = 0;
    ASSERT_TRUE(dem.NearestAt({45.97, 7.04}, value, hint));
    EXPECT_EQ(value, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(dem.NearestAt({46, 7}, value, hint));
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
}

// A place off the model: the message gives where the model is, and says when
// the place with its latitude and longitude swapped would lie in it.
TEST(ElevationModel, APlaceOutsideIsToldTheExtentAndALikelySwap) {
    const TempFolder folder;
    polemer_test::WriteTestRaster(folder.Path("posts.tif"), KnownPosts());
    ElevationModel dem;
    EXPECT_EQ(dem.Extent().north, 0);
    dem.Add(folder.Path("posts.tif"));
    const terrain::ModelExtent e = dem.Extent();
    EXPECT_NEAR(e.south, 45.96, 1e-12);
    EXPECT_NEAR(e.north, 46, 1e-12);
    EXPECT_NEAR(e.west, 7, 1e-12);
    EXPECT_NEAR(e.east, 7.05, 1e-12);
    const std::string covers =
        " lies outside the elevation model, which covers latitudes 45.96 to 46 and longitudes 7 "
        "to 7.05";
    const struct {
        GeoPoint place;
        std::string message;
    } cases[] = {
        {{45.5, 8.5}, "the place 45.5,8.5" + covers},
        {{7.02, 45.98},
         "the place 7.02,45.98" + covers +
             "; are latitude and longitude swapped? 45.98,7.02 lies within it"},
        {{-7.02, 45.98}, "the place -7.02,45.98" + covers},
        {{45.98, 120}, "the place 45.98,120" + covers},  // no latitude of 120
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dem.OutsideText(c.place), c.message);
        try {
            (void)dem.Height(c.place);
            ADD_FAILURE() << "a height";
        } catch (const terrain::NoHeightError& error) {
            EXPECT_EQ(error.reason(), terrain::NoHeightError::Reason::Outside);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// Two tiles of 0.05° either side of the antimeridian, and one that runs
// beyond it in longitudes above 180: a place is found by its meridian,
// whichever way its longitude is written.
TEST(ElevationModel, TilesEitherSideOfTheAntimeridianAnswerForBoth) {
    const TempFolder folder;
    TestRaster west = KnownPosts(), east = KnownPosts();
    for (float& v : east.values) v += 1000;
    west.gt[0] = 179.95 - 0.005;  // posts 179.95 to 180
    east.gt[0] = -180 - 0.005;    // posts -180 to -179.95
    west.gt[3] = east.gt[3] = 0.01 + 0.005;
    polemer_test::WriteTestRaster(folder.Path("w.tif"), west);
    polemer_test::WriteTestRaster(folder.Path("e.tif"), east);
    ElevationModel dem;
    dem.Add(folder.Path("w.tif"));
    dem.Add(folder.Path("e.tif"));
    const double onEast = east.values[2 * east.width + 1];  // (-0.01, -179.99)
    EXPECT_NEAR(dem.Height({-0.01, -179.99}), onEast, 1e-9);
    EXPECT_NEAR(dem.Height({-0.01, 180.01}), onEast, 1e-9);
    EXPECT_NEAR(dem.Height({-0.01, 179.99}), west.values[2 * west.width + 4], 1e-9);
    EXPECT_NEAR(dem.Height({-0.01, -180.01}), west.values[2 * west.width + 4], 1e-9);
    const terrain::ModelExtent e = dem.Extent();
    EXPECT_NEAR(e.west, 179.95, 1e-9);
    EXPECT_NEAR(e.east, 180.05, 1e-9);
    EXPECT_NE(dem.OutsideText({1, 0}).find("longitudes 179.95 to 180 and -180 to -179.95"),
              std::string::npos)
        << dem.OutsideText({1, 0});

    // A path across the meridian: heights on both sides.
    const auto profile =
        terrain::MakeProfile(dem, nullptr, {-0.015, 179.96}, {-0.015, -179.96}, 200);
    bool sawWest = false, sawEast = false;
    for (const auto& point : profile) {
        (point.height >= 1000 - 20 ? sawEast : sawWest) = true;
    }
    EXPECT_TRUE(sawWest && sawEast);

    // One raster whose longitudes run on beyond 180.
    TestRaster across = KnownPosts();
    across.gt[0] = 179.98 - 0.005;  // posts 179.98 to 180.03
    polemer_test::WriteTestRaster(folder.Path("across.tif"), across);
    ElevationModel one;
    one.Add(folder.Path("across.tif"));
    EXPECT_NEAR(one.Height({45.98, -179.99}), across.values[2 * across.width + 3], 1e-9);
    EXPECT_NEAR(one.Height({45.98, 180.01}), across.values[2 * across.width + 3], 1e-9);
}

}  // namespace
