// polemer-cli map and network as a planner meets them: --location-sigma in
// both, its standard deviation recorded in the GeoTIFF; the warnings of a
// result that stands (a map past its elevation model, a contour cut by the
// radius); and the refusals of inputs every station shares, naming their
// option.
#include <gdal.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "clirun.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

using Args = std::vector<std::string>;
using polemer_test::TempFolder;

// A fractal tile of 241 posts a side at 3" (0.2°) around (45.5, 7.5).
std::string Tile(const TempFolder& folder) {
    terrain::SyntheticTerrain shape;
    shape.kind = terrain::TerrainKind::Fractal;
    shape.posts = 241;
    shape.featureKm = 3;
    terrain::WriteElevationGeoTiff(folder.Path("tile.tif"), terrain::GenerateTerrain(shape));
    return folder.Path("tile.tif");
}

Args Join(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A GeoTIFF as the tests read it: its first band and its metadata.
struct GeoTiff {
    int width = 0, height = 0;
    double gt[6] = {};
    std::vector<float> values;
    std::string Item(const char* name) const {
        for (const std::string& item : metadata) {
            if (item.starts_with(std::string(name) + "=")) return item.substr(item.find('=') + 1);
        }
        return "";
    }
    std::vector<std::string> metadata;
};

GeoTiff Read(const std::string& path) {
    GDALAllRegister();
    GeoTiff tif;
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    EXPECT_NE(dataset, nullptr) << path;
    if (!dataset) return tif;
    tif.width = GDALGetRasterXSize(dataset);
    tif.height = GDALGetRasterYSize(dataset);
    EXPECT_EQ(GDALGetGeoTransform(dataset, tif.gt), CE_None);
    tif.values.resize(static_cast<std::size_t>(tif.width) * tif.height);
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, tif.width, tif.height,
                           tif.values.data(), tif.width, tif.height, GDT_Float32, 0, 0),
              CE_None);
    for (char** item = GDALGetMetadata(dataset, nullptr); item && *item; ++item) {
        tif.metadata.emplace_back(*item);
    }
    GDALClose(dataset);
    return tif;
}

const Args kMap = {"--tx-mast-height", "50", "--frequency", "600", "--separator", "."};

// The map's pixel against p1546 --dem to its centre, and the item of the
// file, with --location-sigma and without; the network's one-station
// composite is the same map.
TEST(MapOptions, LocationSigmaGoesIntoEveryPixelAndTheFile) {
    const TempFolder folder;
    const std::string tile = Tile(folder);
    const Args job = Join({"map", "--dem", tile, "--tx", "45.5,7.5", "--radius", "2",
                           "--resolution", "15", "--locations", "95"},
                          kMap);
    // One profile a pixel, so that a pixel is the point prediction at its centre.
    const Args base = Join(job, {"--exact"});
    const CliRun own = RunPolemerCli(
        Join(base, {"--location-sigma", "5.5", "--output", folder.Path("sigma.tif")}));
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.err, "");
    const CliRun method = RunPolemerCli(Join(base, {"--output", folder.Path("method.tif")}));
    ASSERT_EQ(method.status, 0) << method.err;
    const GeoTiff sigma = Read(folder.Path("sigma.tif"));
    const GeoTiff without = Read(folder.Path("method.tif"));
    EXPECT_EQ(sigma.Item("POLEMER_LOCATION_SIGMA_DB"), "5.5");
    EXPECT_EQ(without.Item("POLEMER_LOCATION_SIGMA_DB"), "");
    ASSERT_EQ(sigma.values.size(), without.values.size());

    // A pixel 1 km or so east: the point prediction at its centre.
    const int row = sigma.height / 2, column = sigma.width * 3 / 4;
    const double lat = sigma.gt[3] + (row + 0.5) * sigma.gt[5];
    const double lon = sigma.gt[0] + (column + 0.5) * sigma.gt[1];
    char place[64];
    std::snprintf(place, sizeof place, "%.12f,%.12f", lat, lon);  // C locale: a test process
    for (const auto& [tif, extra] :
         {std::pair{&sigma, Args{"--location-sigma", "5.5"}}, std::pair{&without, Args{}}}) {
        const CliRun point =
            RunPolemerCli(Join(Join({"p1546", "--dem", tile, "--tx", "45.5,7.5", "--rx", place,
                                     "--locations", "95", "--digits", "6"},
                                    kMap),
                               extra));
        ASSERT_EQ(point.status, 0) << point.err;
        const std::string row2 = Lines(point.out).at(1);
        const std::string e = row2.substr(
            row2.find('\t') + 1, row2.find('\t', row2.find('\t') + 1) - row2.find('\t') - 1);
        double expected = 0;
        std::from_chars(e.data(), e.data() + e.size(), expected);
        EXPECT_NEAR(tif->values[static_cast<std::size_t>(row) * tif->width + column], expected,
                    1e-4)
            << extra.size();
    }
    // 5.5 dB is not the method's own deviation along a profile: another field.
    const std::size_t at = static_cast<std::size_t>(row) * sigma.width + column;
    EXPECT_GT(std::abs(sigma.values[at] - without.values[at]), 1) << sigma.values[at];

    std::ofstream(folder.Path("one.csv"))
        << "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\nA,45.5,7.5,50,0,600\n";
    const CliRun network =
        RunPolemerCli({"network", "--stations", folder.Path("one.csv"), "--dem", tile, "--radius",
                       "2", "--resolution", "15", "--locations", "95", "--location-sigma", "5.5",
                       "--output", folder.Path("network.tif"), "--separator", "."});
    ASSERT_EQ(network.status, 0) << network.err;
    const GeoTiff composite = Read(folder.Path("network.tif"));
    EXPECT_EQ(composite.Item("POLEMER_LOCATION_SIGMA_DB"), "5.5");
    // A network's station is its map, as map computes it (along rays).
    const CliRun map =
        RunPolemerCli(Join(job, {"--location-sigma", "5.5", "--output", folder.Path("rays.tif")}));
    ASSERT_EQ(map.status, 0) << map.err;
    const GeoTiff alone = Read(folder.Path("rays.tif"));
    ASSERT_EQ(composite.values.size(), alone.values.size());
    EXPECT_EQ(composite.values, alone.values);
}

// The inputs every station shares are refused naming their option, not a
// line of the stations file; a deviation below 0 dB is refused by both.
TEST(MapOptions, SharedInputsAreRefusedNamingTheirOption) {
    const TempFolder folder;
    const std::string tile = Tile(folder);
    std::ofstream(folder.Path("two.csv")) << "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\n"
                                             "A,45.5,7.5,50,0,600\nB,45.52,7.52,50,0,600\n";
    const Args network = {"network", "--stations", folder.Path("two.csv"),
                          "--dem",   tile,         "--radius",
                          "2",       "--output",   folder.Path("n.tif")};
    const Args map = Join({"map", "--dem", tile, "--tx", "45.5,7.5", "--radius", "2", "--output",
                           folder.Path("m.tif")},
                          kMap);
    struct Case {
        Args args;
        const char* message;
    } cases[] = {
        {Join(network, {"--time", "0"}), "--time '0': percentage of time t must be 1–50 %"},
        {Join(network, {"--locations", "0"}),
         "--locations '0': percentage of locations q must be 1–99 %"},
        {Join(network, {"--rx-height", "0"}),
         "--rx-height '0': receiving antenna height h2 must be 1 m or more"},
        {Join(network, {"--location-sigma", "-1", "--locations", "95"}),
         "--location-sigma '-1': the standard deviation of location variability must be 0 dB "
         "or more"},
        {Join(map, {"--location-sigma", "-1", "--locations", "95"}),
         "--location-sigma '-1': the standard deviation of location variability must be 0 dB "
         "or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunPolemerCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  std::string("polemer-cli: ") + c.message + "\nsee 'polemer-cli --help'\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("n.tif")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("m.tif")));
    // At 50 % of locations the deviation has nothing to correct: said, and the map stands.
    const CliRun unused = RunPolemerCli(Join(map, {"--location-sigma", "5.5"}));
    EXPECT_EQ(unused.status, 0);
    EXPECT_EQ(unused.err,
              "warning: --location-sigma 5.5 is ignored: at 50 % of locations there is no "
              "location correction\n");
}

// The share of a map's area off the elevation model, to the circle's
// segment beyond the tile's eastern edge, and a contour that the radius
// cuts: warnings, the map written all the same.
TEST(MapOptions, WarnsOfAMapPastTheTerrainAndOfAContourCutByTheRadius) {
    const TempFolder folder;
    const std::string tile = Tile(folder);
    const auto map = [&](const Args& more) {
        return RunPolemerCli(
            Join(Join({"map", "--dem", tile, "--output", folder.Path("m.tif")}, kMap), more));
    };
    // 0.02° west of the tile's eastern edge at 7.6°E: a segment of the circle
    // whose chord lies d = 0.02° of longitude from the centre.
    const double d = 0.02 * std::cos(45.5 * M_PI / 180) * 111.32 / 5;
    const double segment = (std::acos(d) - d * std::sqrt(1 - d * d)) / M_PI;
    const CliRun past = map({"--tx", "45.5,7.58", "--radius", "5"});
    ASSERT_EQ(past.status, 0) << past.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        past.err, m,
        std::regex("warning: the map runs past the elevation model: ([0-9.]+) % of its area "
                   "within the radius lies off it, without values\n")))
        << past.err;
    EXPECT_NEAR(std::stod(m[1]), segment * 100, 1.0) << "a segment of " << segment;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("m.tif")));
    // Within the tile: no word.
    EXPECT_EQ(map({"--tx", "45.5,7.5", "--radius", "5"}).err, "");

    const auto kml = [&](const char* threshold) {
        return map({"--tx", "45.5,7.5", "--radius", "3", "--kml", folder.Path("m.kml"),
                    "--threshold", threshold});
    };
    const CliRun cut = kml("40");
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.err,
              "warning: the contour of --threshold 40 reaches the map's edge: the area served is "
              "cut by --radius 3 and goes on beyond it\n");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("m.kml")));
    // A contour around the transmitter, within the radius, and none at all.
    for (const char* inside : {"110", "300"}) {
        const CliRun run = kml(inside);
        EXPECT_EQ(run.status, 0) << inside;
        EXPECT_EQ(run.err, "") << inside;
    }
}

// Along a profile of an elevation model the area's width counts, as along a
// file's: no warning that it is ignored, and another field. Beside
// --location-sigma it counts nowhere, which p1546 and map both say.
TEST(MapOptions, AreaWidthCountsAlongTheTerrainAndNotBesideASigma) {
    const TempFolder folder;
    const std::string tile = Tile(folder);
    const Args path = Join({"p1546", "--dem", tile, "--tx", "45.5,7.5", "--rx", "45.51,7.51",
                            "--locations", "90", "--digits", "4"},
                           kMap);
    const CliRun narrow = RunPolemerCli(Join(path, {"--area-width", "100"}));
    const CliRun wide = RunPolemerCli(Join(path, {"--area-width", "5000"}));
    EXPECT_EQ(narrow.status, 0);
    EXPECT_EQ(narrow.err, "");
    EXPECT_EQ(wide.err, "");
    EXPECT_NE(narrow.out, wide.out);

    const std::string warning =
        "warning: --area-width 300 is ignored: --location-sigma gives the standard deviation\n";
    const Args sigma = {"--locations", "90", "--location-sigma", "5.5", "--area-width", "300"};
    const CliRun point = RunPolemerCli(Join(path, sigma));
    EXPECT_EQ(point.status, 0);
    EXPECT_EQ(point.err, warning);
    const CliRun map = RunPolemerCli(Join(Join({"map", "--dem", tile, "--tx", "45.5,7.5",
                                                "--radius", "1", "--output", folder.Path("m.tif")},
                                               kMap),
                                          sigma));
    EXPECT_EQ(map.status, 0);
    EXPECT_EQ(map.err, warning);
}

}  // namespace
