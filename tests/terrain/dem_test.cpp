// The elevation model: heights bilinear between known posts, tiles side by
// side, voids and places outside, the files it takes and those it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dem.h"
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
    terrain::SyntheticTerrain spec = terrain::SrtmTile(terrain::TerrainKind::Fractal, 45, 7);
    const terrain::Raster heights = terrain::GenerateTerrain(spec);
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

}  // namespace
