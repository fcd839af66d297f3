// Synthetic tiles: each kind has the shape it promises, the posts stand where
// SRTM puts them, and the files GDAL writes read back as the same heights in
// the same places (the .hgt file byte by byte as SRTM lays it out).
#include "synthetic.h"

#include <gdal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tempfolder.h"

namespace {

using terrain::Raster;
using terrain::SyntheticTerrain;
using terrain::TerrainKind;

SyntheticTerrain Small(TerrainKind kind) {
    SyntheticTerrain s;
    s.kind = kind;
    s.lat = 45.25;
    s.lon = 7.75;
    s.posts = 201;
    s.resolution = 9;  // 0.5° a side: 50 km by 39 km
    s.base = 100;
    s.peak = 300;
    s.featureKm = 10;
    return s;
}

float Centre(const Raster& r) {
    return r.At(r.height / 2, r.width / 2);
}

TEST(SyntheticTerrain, PostsAroundTheCentreAtTheResolution) {
    const Raster r = terrain::GenerateTerrain(Small(TerrainKind::Flat));
    ASSERT_EQ(r.width, 201u);
    ASSERT_EQ(r.height, 201u);
    EXPECT_NEAR(r.transform.dlat, 9.0 / 3600, 1e-15);
    EXPECT_NEAR(r.transform.dlon, 9.0 / 3600, 1e-15);
    EXPECT_NEAR(r.transform.RowCentreLat(100), 45.25, 1e-12);
    EXPECT_NEAR(r.transform.ColumnCentreLon(100), 7.75, 1e-12);
    EXPECT_NEAR(r.transform.RowCentreLat(0), 45.5, 1e-12);
    EXPECT_NEAR(r.transform.ColumnCentreLon(0), 7.5, 1e-12);
    EXPECT_TRUE(std::all_of(r.values.begin(), r.values.end(), [](float h) { return h == 100; }));
}

TEST(SyntheticTerrain, EachKindHasItsShape) {
    // Cone: the peak at the centre, the base beyond 10 km.
    const Raster cone = terrain::GenerateTerrain(Small(TerrainKind::Cone));
    EXPECT_EQ(Centre(cone), 400);
    EXPECT_EQ(cone.At(0, 0), 100);
    EXPECT_EQ(*std::max_element(cone.values.begin(), cone.values.end()), 400);
    // Ridge: along the centre row the highest post stands 10 km east, the
    // terrain west of the centre is the base.
    const Raster ridge = terrain::GenerateTerrain(Small(TerrainKind::Ridge));
    const std::size_t row = ridge.height / 2;
    std::size_t top = 0;
    for (std::size_t c = 0; c < ridge.width; ++c) {
        if (ridge.At(row, c) > ridge.At(row, top)) top = c;
        if (c <= ridge.width / 2) {
            EXPECT_EQ(ridge.At(row, c), 100);
        }
    }
    const double kmPerPost =
        9.0 / 3600 * 6371 * std::numbers::pi / 180 * std::cos(45.25 * std::numbers::pi / 180);
    EXPECT_NEAR((static_cast<double>(top) - 100) * kmPerPost, 10, kmPerPost);
    EXPECT_NEAR(ridge.At(row, top), 400, 300 * kmPerPost / 2);
    for (std::size_t r = 0; r < ridge.height; r += 50)
        EXPECT_EQ(ridge.At(r, top), ridge.At(row, top));
    // Sea and land: 0 m and sea west of the centre, the base and land east.
    const SyntheticTerrain sealand = Small(TerrainKind::SeaLand);
    const Raster heights = terrain::GenerateTerrain(sealand);
    const Raster mask = terrain::GenerateSeaMask(sealand);
    for (std::size_t i = 0; i < heights.values.size(); ++i) {
        const bool west = i % heights.width < heights.width / 2;
        EXPECT_EQ(heights.values[i], west ? 0 : 100);
        EXPECT_EQ(mask.values[i], west ? 1 : 0);
    }
    const Raster noSea = terrain::GenerateSeaMask(Small(TerrainKind::Cone));
    EXPECT_TRUE(
        std::all_of(noSea.values.begin(), noSea.values.end(), [](float v) { return v == 0; }));
}

TEST(SyntheticTerrain, FractalIsTheSameForTheSameSeed) {
    SyntheticTerrain s = Small(TerrainKind::Fractal);
    const Raster a = terrain::GenerateTerrain(s);
    const Raster b = terrain::GenerateTerrain(s);
    s.seed = 2;
    const Raster c = terrain::GenerateTerrain(s);
    EXPECT_EQ(a.values, b.values);
    EXPECT_NE(a.values, c.values);
    const auto [low, high] = std::minmax_element(a.values.begin(), a.values.end());
    EXPECT_GE(*low, 100);
    EXPECT_LE(*high, 400);
    EXPECT_GT(*high - *low, 100) << "a landscape, not a plain";
    // Rough: neighbouring posts differ, somewhere by more than a metre.
    std::size_t steps = 0;
    for (std::size_t i = 1; i < a.width; ++i) steps += std::abs(a.values[i] - a.values[i - 1]) > 1;
    EXPECT_GT(steps, 10u);
}

TEST(SyntheticTerrain, VoidHoleAroundItsPoint) {
    SyntheticTerrain s = Small(TerrainKind::Flat);
    s.voidLat = 45.25;
    s.voidLon = 7.75;
    s.voidRadiusKm = 1;
    const Raster r = terrain::GenerateTerrain(s);
    EXPECT_EQ(Centre(r), Raster::kNodata);
    EXPECT_EQ(r.At(0, 0), 100);
    const auto voids = std::count(r.values.begin(), r.values.end(), Raster::kNodata);
    // π·1 km² over posts of 9" (0.278 × 0.196 km), give or take the edge's.
    const double kmPerPost = 9.0 / 3600 * 6371 * std::numbers::pi / 180;
    const double posts =
        std::numbers::pi / (kmPerPost * kmPerPost * std::cos(45.25 * std::numbers::pi / 180));
    EXPECT_NEAR(static_cast<double>(voids), posts, 0.2 * posts);
}

TEST(SyntheticTerrain, ShapesOutsideTheEarthOrEmptyAreRefused) {
    const auto with = [](auto change) {
        SyntheticTerrain s = Small(TerrainKind::Flat);
        change(s);
        return s;
    };
    const SyntheticTerrain bad[] = {
        with([](SyntheticTerrain& s) { s.posts = 1; }),
        with([](SyntheticTerrain& s) { s.resolution = 0; }),
        with([](SyntheticTerrain& s) { s.resolution = std::nan(""); }),
        with([](SyntheticTerrain& s) { s.lat = 89.9; }),
        with([](SyntheticTerrain& s) { s.lon = -179.9; }),
        with([](SyntheticTerrain& s) { s.featureKm = 0; }),
        with([](SyntheticTerrain& s) { s.base = INFINITY; }),
    };
    for (const SyntheticTerrain& s : bad) {
        EXPECT_THROW((void)terrain::GenerateTerrain(s), std::invalid_argument);
    }
}

TEST(SyntheticTerrain, SrtmNames) {
    const struct {
        int lat, lon;
        bool srtm1;
        const char* name;
    } cases[] = {{45, 7, false, "N45E007.hgt"},
                 {-34, -71, false, "S34W071.hgt"},
                 {0, 0, true, "N00E000.hgt"},
                 {-1, 179, false, "S01E179.hgt"},
                 {59, -180, true, "N59W180.hgt"}};
    for (const auto& c : cases) {
        const Raster tile =
            terrain::GenerateTerrain(terrain::SrtmTile(TerrainKind::Flat, c.lat, c.lon, c.srtm1));
        EXPECT_EQ(tile.width, c.srtm1 ? 3601u : 1201u);
        EXPECT_EQ(terrain::HgtName(tile), c.name);
    }
    EXPECT_THROW((void)terrain::HgtName(terrain::GenerateTerrain(Small(TerrainKind::Flat))),
                 std::invalid_argument);
}

TEST(SyntheticTerrain, HgtFileAsSrtmLaysItOut) {
    const polemer_test::TempFolder folder;
    terrain::SyntheticTerrain s = terrain::SrtmTile(TerrainKind::Fractal, 45, 7);
    s.voidLat = 45.9;  // a void near the north-west corner
    s.voidLon = 7.1;
    s.voidRadiusKm = 2;
    const Raster tile = terrain::GenerateTerrain(s);
    const std::string path = folder.Path("N45E007.hgt");
    terrain::WriteHgt(path, tile);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"N45E007.hgt"});

    // Big-endian Int16, rows from the north, -32768 for a void.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 1201u * 1201u * 2u);
    std::size_t voids = 0;
    for (std::size_t i = 0; i < tile.values.size(); ++i) {
        const auto h = static_cast<std::int16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
        if (tile.values[i] == Raster::kNodata) {
            ++voids;
            ASSERT_EQ(h, -32768) << "post " << i;
        } else {
            ASSERT_EQ(h, tile.values[i]) << "post " << i;
        }
    }
    EXPECT_GT(voids, 100u);

    // GDAL reads it back in place: the posts at whole degrees on the edges.
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    double gt[6];
    GDALGetGeoTransform(ds, gt);
    EXPECT_NEAR(gt[0], 7 - 0.5 / 1200, 1e-12);
    EXPECT_NEAR(gt[3], 46 + 0.5 / 1200, 1e-12);
    EXPECT_NEAR(gt[1], 1.0 / 1200, 1e-15);
    EXPECT_NEAR(gt[5], -1.0 / 1200, 1e-15);
    EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(ds)), "SRTMHGT");
    GDALClose(ds);
}

TEST(SyntheticTerrain, GeoTiffAndMaskReadBack) {
    const polemer_test::TempFolder folder;
    SyntheticTerrain s = Small(TerrainKind::SeaLand);
    s.voidLat = 45.4;
    s.voidLon = 7.9;
    s.voidRadiusKm = 1;
    const Raster heights = terrain::GenerateTerrain(s);
    terrain::WriteElevationGeoTiff(folder.Path("land.tif"), heights);
    terrain::WriteMaskGeoTiff(folder.Path("sea.tif"), terrain::GenerateSeaMask(s));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"land.tif", "sea.tif"}));

    GDALAllRegister();
    for (const char* name : {"land.tif", "sea.tif"}) {
        GDALDatasetH ds = GDALOpen(folder.Path(name).c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr) << name;
        double gt[6];
        GDALGetGeoTransform(ds, gt);
        EXPECT_NEAR(gt[0], heights.transform.west, 1e-12);
        EXPECT_NEAR(gt[3], heights.transform.north, 1e-12);
        EXPECT_NEAR(gt[1], heights.transform.dlon, 1e-15);
        EXPECT_NEAR(gt[5], -heights.transform.dlat, 1e-15);
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        std::vector<float> values(heights.values.size());
        ASSERT_EQ(
            GDALRasterIO(band, GF_Read, 0, 0, 201, 201, values.data(), 201, 201, GDT_Float32, 0, 0),
            CE_None);
        if (std::string(name) == "land.tif") {
            int hasNodata = 0;
            EXPECT_EQ(GDALGetRasterNoDataValue(band, &hasNodata), -32768);
            EXPECT_TRUE(hasNodata);
            EXPECT_EQ(GDALGetRasterDataType(band), GDT_Int16);
            for (std::size_t i = 0; i < values.size(); ++i) {
                ASSERT_EQ(values[i],
                          heights.values[i] == Raster::kNodata ? -32768 : heights.values[i]);
            }
        } else {
            EXPECT_EQ(GDALGetRasterDataType(band), GDT_Byte);
            EXPECT_EQ(values[0], 1);    // north-west: sea
            EXPECT_EQ(values[200], 0);  // north-east: land
        }
        GDALClose(ds);
    }
}

TEST(SyntheticTerrain, FailedWritesLeaveNothing) {
    const polemer_test::TempFolder folder;
    const Raster tile = terrain::GenerateTerrain(terrain::SrtmTile(TerrainKind::Flat, 45, 7));
    // A .hgt file must carry its tile's name; a folder that does not exist.
    EXPECT_THROW(terrain::WriteHgt(folder.Path("N46E007.hgt"), tile), std::runtime_error);
    EXPECT_THROW(terrain::WriteElevationGeoTiff(folder.Path("none/x.tif"), tile),
                 std::runtime_error);
    Raster broken = tile;
    broken.values.pop_back();
    EXPECT_THROW(terrain::WriteElevationGeoTiff(folder.Path("x.tif"), broken),
                 std::invalid_argument);
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace

namespace {

// polemer-terrain-gen as a process: a bad option is one line naming it, exit
// status 2, and nothing written.
TEST(TerrainGenerator, BadOptionsNameThemselvesAndWriteNothing) {
    const struct {
        const char* args;
        const char* named;
    } cases[] = {
        {"--kind hills --output t.tif", "--kind 'hills'"},
        {"--centre 95,7 --output t.tif", "--centre '95,7'"},
        {"--posts 1 --output t.tif", "posts"},
        {"--posts -3 --output t.tif", "--posts '-3'"},
        {"--resolution 0,5 --output t.tif", "--resolution '0,5'"},
        {"--srtm 45.5,7 --output .", "--srtm '45.5,7'"},
        {"--srtm 45,7 --resolution 2 --output .", "--resolution"},
        {"--srtm 45,7 --output N46E007.hgt", "N46E007.hgt"},
        {"--void 45,7 --output t.tif", "--void '45,7'"},
        {"--void 45,7,x --output t.tif", "--void '45,7,x'"},
        {"--seed", "--seed"},
        {"--output none/t.tif", "none/t.tif"},
        {"--kind flat", "--output"},
        {"--colour red --output t.tif", "'--colour'"},
    };
    for (const auto& c : cases) {
        const polemer_test::TempFolder folder;
        const std::string err = folder.Path("err");
        const std::string command = "cd '" + folder.Path("") +
                                    "' && '" POLEMER_GEN_DIR "/polemer-terrain-gen' " + c.args +
                                    " 2> '" + err + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
        std::ifstream in(err);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.rfind("polemer-terrain-gen: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.named), std::string::npos) << c.args << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"err"}) << c.args;
    }
}

}  // namespace
