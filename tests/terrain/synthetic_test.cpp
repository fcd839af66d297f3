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
#include <utility>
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

// The heights of the posts two tiles share (their places within 1e-9°), in
// pairs: the first tile's and the second's.
std::vector<std::pair<float, float>> SharedPosts(const Raster& a, const Raster& b) {
    const auto index = [](double offset, double step, std::size_t count) -> std::ptrdiff_t {
        const double i = offset / step - 0.5, k = std::round(i);
        const bool post =
            std::abs(i - k) * step <= 1e-9 && k >= 0 && k < static_cast<double>(count);
        return post ? static_cast<std::ptrdiff_t>(k) : -1;
    };
    std::vector<std::pair<float, float>> shared;
    for (std::size_t row = 0; row < b.height; ++row) {
        const std::ptrdiff_t ra =
            index(a.transform.north - b.transform.RowCentreLat(row), a.transform.dlat, a.height);
        for (std::size_t column = 0; ra >= 0 && column < b.width; ++column) {
            const std::ptrdiff_t ca = index(b.transform.ColumnCentreLon(column) - a.transform.west,
                                            a.transform.dlon, a.width);
            if (ca >= 0) shared.emplace_back(a.At(ra, ca), b.At(row, column));
        }
    }
    return shared;
}

// Every kind is the landscape at the post's place, whatever tile the post
// falls in: tiles side by side have the same posts along their shared edge,
// and tiles that overlap, at another resolution too, the same heights where
// their posts meet. The ridge, the cone and the coast are laid out from one
// place for all the tiles; on their own, each tile's centre.
TEST(SyntheticTerrain, TilesJoinAtTheirEdgesAndAgreeWhereTheyOverlap) {
    const auto at = [](TerrainKind kind, double lat, double lon, std::size_t posts,
                       double resolution) {
        SyntheticTerrain s = Small(kind);  // 45.0-45.5°N 7.5-8.0°E
        s.lat = lat;
        s.lon = lon;
        s.posts = posts;
        s.resolution = resolution;
        // The ridge's crest just east of the edge at 8°E, its western slope on it.
        s.featureLat = 45.3;
        s.featureLon = 7.88;
        return s;
    };
    const struct {
        const char* what;
        double lat, lon;
        std::size_t posts;
        double resolution;
        std::size_t shared;
    } neighbours[] = {
        {"east", 45.25, 8.25, 201, 9, 201},
        {"north", 45.75, 7.75, 201, 9, 201},
        {"north-west, its corner", 45.75, 7.25, 201, 9, 1},
        {"overlapping at 3\" (every third post)", 45.3, 7.9, 121, 3, 41 * 41},
    };
    for (const TerrainKind kind :
         {TerrainKind::Fractal, TerrainKind::Ridge, TerrainKind::Cone, TerrainKind::SeaLand}) {
        const Raster tile = terrain::GenerateTerrain(at(kind, 45.25, 7.75, 201, 9));
        for (const auto& n : neighbours) {
            SCOPED_TRACE(std::string(n.what) + ", kind " + std::to_string(static_cast<int>(kind)));
            const SyntheticTerrain other = at(kind, n.lat, n.lon, n.posts, n.resolution);
            const auto shared = SharedPosts(tile, terrain::GenerateTerrain(other));
            ASSERT_EQ(shared.size(), n.shared);
            std::size_t differ = 0;
            for (const auto& [mine, theirs] : shared) differ += mine != theirs;
            EXPECT_EQ(differ, 0u);
            if (kind == TerrainKind::SeaLand) {
                const auto mask =
                    SharedPosts(terrain::GenerateSeaMask(at(kind, 45.25, 7.75, 201, 9)),
                                terrain::GenerateSeaMask(other));
                EXPECT_TRUE(std::all_of(mask.begin(), mask.end(),
                                        [](const auto& p) { return p.first == p.second; }));
            }
        }
    }
    // The edge at 8°E is no plain: hills, and the ridge's slope.
    const Raster hills = terrain::GenerateTerrain(at(TerrainKind::Fractal, 45.25, 7.75, 201, 9));
    const Raster ridge = terrain::GenerateTerrain(at(TerrainKind::Ridge, 45.25, 7.75, 201, 9));
    float low = 1e9f, high = -1e9f;
    std::size_t lowRidge = 0;
    for (std::size_t row = 0; row < hills.height; ++row) {
        low = std::min(low, hills.At(row, 200));
        high = std::max(high, hills.At(row, 200));
        lowRidge += ridge.At(row, 200) < 200;
    }
    EXPECT_GT(high - low, 20);
    EXPECT_EQ(lowRidge, 0u);

    // Across ±180°: the column at 180°E of the tile west of it is the column at
    // 180°W of the tile east of it.
    for (const TerrainKind kind : {TerrainKind::Fractal, TerrainKind::Cone}) {
        SyntheticTerrain west = at(kind, 45.25, 179.75, 201, 9), east = west;
        east.lon = -179.75;
        west.featureLon = east.featureLon = 179.95;
        const Raster w = terrain::GenerateTerrain(west), e = terrain::GenerateTerrain(east);
        std::size_t differ = 0;
        for (std::size_t row = 0; row < w.height; ++row) differ += w.At(row, 200) != e.At(row, 0);
        EXPECT_EQ(differ, 0u) << static_cast<int>(kind);
        if (kind == TerrainKind::Cone) {
            EXPECT_GT(e.At(100, 0), 150) << "the cone's eastern slope";
        }
    }

    // SRTM tiles: N45E007's eastern and northern edges are N45E008's western
    // and N46E007's southern, and a tile at 1" over N45E007 meets its posts.
    const Raster n45e007 = terrain::GenerateTerrain(terrain::SrtmTile(TerrainKind::Fractal, 45, 7));
    SyntheticTerrain fine = Small(TerrainKind::Fractal);
    fine.lat = 45.95;
    fine.lon = 7.95;
    fine.posts = 361;
    fine.resolution = 1;
    const struct {
        const char* what;
        SyntheticTerrain other;
        std::size_t shared;
    } tiles[] = {{"N45E008", terrain::SrtmTile(TerrainKind::Fractal, 45, 8), 1201},
                 {"N46E007", terrain::SrtmTile(TerrainKind::Fractal, 46, 7), 1201},
                 {"0.1° at 1\" in the north-east corner", fine, 121 * 121}};
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.what);
        const auto shared = SharedPosts(n45e007, terrain::GenerateTerrain(t.other));
        ASSERT_EQ(shared.size(), t.shared);
        std::size_t differ = 0;
        float low = 1e9f, high = -1e9f;
        for (const auto& [mine, theirs] : shared) {
            differ += mine != theirs;
            low = std::min(low, mine);
            high = std::max(high, mine);
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(high - low, 20) << "hills along what the tiles share";
    }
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
        with([](SyntheticTerrain& s) { s.featureLon = 200; }),
        with([](SyntheticTerrain& s) { s.featureLat = NAN; }),
        with([](SyntheticTerrain& s) {
            s.kind = TerrainKind::Fractal;
            s.featureKm = 1e-300;
        }),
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
        {"--kind ridge --at 45,200 --output t.tif", "--at '45,200'"},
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

// Two SRTM tiles side by side from the command, and a map across their shared
// edge at 8°E: the field changes from one column to the next no more there
// than it does elsewhere (with a step in the terrain along the edge it changed
// four times as much, in places by 18 dB).
TEST(TerrainGenerator, AMapAcrossTwoTilesHasNoSeam) {
    const polemer_test::TempFolder folder;
    const std::string tiles = folder.Path("tiles");
    std::filesystem::create_directory(tiles);
    const std::string gen = "'" POLEMER_GEN_DIR "/polemer-terrain-gen' --kind fractal --srtm ";
    for (const char* corner : {"45,7", "45,8"}) {
        ASSERT_EQ(std::system((gen + corner + " --output '" + tiles + "'").c_str()), 0) << corner;
    }
    const std::string map = folder.Path("map.tif");
    const std::string command = "'" POLEMER_CLI_DIR "/polemer-cli' map --dem '" + tiles +
                                "' --tx 45.5,7.97 --radius 8 --resolution 9 --tx-mast-height 50"
                                " --frequency 600 --output '" +
                                map + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(map.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    const int width = GDALGetRasterXSize(ds), height = GDALGetRasterYSize(ds);
    double gt[6];
    GDALGetGeoTransform(ds, gt);
    std::vector<float> field(static_cast<std::size_t>(width) * height);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, width, height, field.data(),
                           width, height, GDT_Float32, 0, 0),
              CE_None);
    GDALClose(ds);

    // The mean change between each column and the next, over the rows with both.
    std::vector<double> steps(width - 1, -1);
    for (int c = 0; c + 1 < width; ++c) {
        double sum = 0;
        int rows = 0;
        for (int r = 0; r < height; ++r) {
            const float a = field[r * width + c], b = field[r * width + c + 1];
            if (a == Raster::kNodata || b == Raster::kNodata) continue;
            sum += std::abs(b - a);
            ++rows;
        }
        if (rows >= 10) steps[c] = sum / rows;
    }
    std::vector<double> typical;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(typical),
                 [](double s) { return s >= 0; });
    ASSERT_GT(typical.size(), 50u);
    std::nth_element(typical.begin(), typical.begin() + typical.size() / 2, typical.end());
    const double median = typical[typical.size() / 2];
    // The columns on either side of the column at 8°E.
    const int edge = static_cast<int>(std::lround((8 - gt[0]) / gt[1] - 0.5));
    ASSERT_GT(edge, 0);
    ASSERT_LT(edge + 1, width);
    for (const int c : {edge - 1, edge}) {
        ASSERT_GE(steps[c], 0);
        EXPECT_LT(steps[c], 1.5 * median) << "column " << c << " of " << width;
    }
}

}  // namespace
