// Networks on synthetic tiles: the exactness checks of the combination, and a
// station's map inside the network against the map of that station alone.
#include "network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gdal.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "memory.h"
#include "synthetic.h"

namespace {

namespace fs = std::filesystem;
using terrain::Raster;

// A flat tile of 0.2° around 45.5N 7.5E, written once for the whole suite.
class Network : public testing::Test {
  protected:
    // The process id in the folder's name keeps two test processes running at once out of each
    // other's files. The path is held by a static pointer because the suite shares it across
    // fixture objects; TearDownTestSuite removes the folder, then frees the pointer.
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() /
                               ("polemer-network-test-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        terrain::SyntheticTerrain shape;
        shape.kind = terrain::TerrainKind::Flat;
        shape.posts = 241;
        terrain::WriteElevationGeoTiff((*folder_ / "flat.tif").string(),
                                       terrain::GenerateTerrain(shape));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
    }

    // GoogleTest builds a new fixture for each test, so each test fills its own elevation model
    // from the one tile on disk.
    void SetUp() override { dem_.Add((*folder_ / "flat.tif").string()); }

    // The header is supplied here, so callers pass bare rows of six fields, each ended by a
    // newline. Row order matters: the first row becomes station 0, the index that StationMap and
    // wanted use.
    network::NetworkRequest Request(const std::string& stations) const {
        network::NetworkRequest r;
        r.stations = network::ParseStations(
            "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\n" + stations, "net.csv");
        r.radius = 4;
        r.resolution = 15.0 / 3600;
        r.threads = 2;
        return r;
    }

    // Rows are given as a range from the first to one past the last, so 0 to height computes the
    // whole grid as one tile.
    network::Tile Compute(const network::NetworkRequest& r, const network::NetworkPlan& plan) {
        return *network::ComputeTile(r, plan, dem_, nullptr, 0, plan.grid.height);
    }

    static fs::path* folder_;
    terrain::ElevationModel dem_;
};
fs::path* Network::folder_ = nullptr;

TEST_F(Network, TwoEqualStationsAtOnePlaceAddThreeDecibels) {
    const auto r = Request("a,45.5,7.5,50,0,600\nb,45.5,7.5,50,0,600\n");
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const network::Tile tile = Compute(r, plan);
    const Raster one = network::StationMap(plan, dem_, nullptr, 0);
    std::size_t compared = 0;
    for (std::size_t i = 0; i < one.values.size(); ++i) {
        // Nodata is a marker, not a field strength, so it is set aside before the subtraction.
        // With two equal stations, a pixel that one leaves empty must be empty in the composite
        // too.
        if (one.values[i] == Raster::kNodata) {
            EXPECT_EQ(tile.bands.composite.values[i], Raster::kNodata);
            continue;
        }
        // Powers add, not decibels: twice the power of one station is 10·log10(2), about 3.0103
        // dB, above it.
        EXPECT_NEAR(tile.bands.composite.values[i] - one.values[i], 10 * std::log10(2.0), 1e-4);
        // bestServer counts stations from 1, so 1 here is station 0.
        EXPECT_EQ(tile.bands.bestServer.values[i], 1);  // the first of equals
        ++compared;
    }
    // Guards against a pass on empty maps, where the loop would compare nothing.
    EXPECT_GT(compared, 100u);
}

TEST_F(Network, BestServerSplitsAtTheBisectorAndCiIsTheDifference) {
    // Two equal stations 4.4 km apart on one parallel: the bisector is the
    // meridian halfway between them.
    auto r = Request("west,45.5,7.4717,50,0,600\neast,45.5,7.5283,50,0,600\n");
    // wanted is an index from 0, unlike the values of bestServer, so the western station is the
    // carrier and the eastern one the interferer.
    r.wanted = 0;
    r.protectionRatio = 0;
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const network::Tile tile = Compute(r, plan);
    const Raster west = network::StationMap(plan, dem_, nullptr, 0);
    const Raster east = network::StationMap(plan, dem_, nullptr, 1);
    const double middle = 7.5, pixel = plan.grid.transform.dlon;
    std::size_t split = 0, ci = 0;
    for (std::size_t row = 0; row < plan.grid.height; ++row) {
        for (std::size_t column = 0; column < plan.grid.width; ++column) {
            const std::size_t i = row * plan.grid.width + column;
            const double lon = plan.grid.transform.ColumnCentreLon(column);
            if (west.values[i] != Raster::kNodata && east.values[i] != Raster::kNodata) {
                // The expected value takes the interferer from decibels to power and back, the
                // route of a power sum with a single term, and is held to four units in the last
                // place. The plain difference below is allowed 1e-4 dB.
                EXPECT_FLOAT_EQ(
                    tile.bands.ci->values[i],
                    static_cast<float>(west.values[i] -
                                       10 * std::log10(std::pow(10.0, east.values[i] / 10.0))));
                EXPECT_NEAR(tile.bands.ci->values[i], west.values[i] - east.values[i], 1e-4);
                ++ci;
                // Columns within one pixel of the bisector, 0.00417° to either side, are left out.
                // At a centre on 7.5° the two fields are equal and the tie goes to the first
                // station, and close to it rounding could decide.
                if (std::abs(lon - middle) > pixel) {
                    EXPECT_EQ(tile.bands.bestServer.values[i], lon < middle ? 1 : 2)
                        << row << ',' << column;
                    ++split;
                }
            }
        }
    }
    EXPECT_GT(split, 50u);
    EXPECT_GT(ci, 50u);
}

TEST_F(Network, TilesPutTogetherAreTheWholeGrid) {
    auto r = Request("a,45.49,7.49,60,3,600\nb,45.52,7.53,40,0,602\nc,45.5,7.5,80,-3,650\n");
    // b at 602 MHz is the wanted station. a, 2 MHz below, counts as co-channel in the check at the
    // end of the test, and so does b itself; c, 48 MHz above, does not.
    r.wanted = 1;
    r.protectionRatio = 10;
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const network::Tile whole = Compute(r, plan);
    const std::size_t cut = plan.grid.height / 3;
    const network::Tile upper = *network::ComputeTile(r, plan, dem_, nullptr, 0, cut);
    const network::Tile lower =
        *network::ComputeTile(r, plan, dem_, nullptr, cut, plan.grid.height);
    // Values are stored row by row, so the upper tile fills the first cut·width places. With a cut
    // of 10 and a width of 100, place 1003 of the whole grid is place 3 of the lower tile.
    const std::size_t split = cut * plan.grid.width;
    for (std::size_t i = 0; i < whole.bands.composite.values.size(); ++i) {
        const network::Tile& part = i < split ? upper : lower;
        const std::size_t j = i < split ? i : i - split;
        // Exact equality, not a tolerance: a pixel's result may not depend on which rows are
        // computed along with it. ASSERT stops at the first difference and prints its index.
        ASSERT_EQ(whole.bands.composite.values[i], part.bands.composite.values[j]) << i;
        ASSERT_EQ(whole.bands.bestServer.values[i], part.bands.bestServer.values[j]) << i;
        ASSERT_EQ(whole.bands.ci->values[i], part.bands.ci->values[j]) << i;
    }
    // Only c is on another channel than b (602 MHz, 8 MHz apart): it does not interfere.
    EXPECT_EQ(plan.combine.coChannel, (std::vector<bool>{true, true, false}));
}

TEST_F(Network, BoundsAndErrors) {
    auto r = Request("a,45.5,7.5,50,0,600\n");
    // The order is south, west, north, east.
    r.bounds = std::array<double, 4>{45.49, 7.49, 45.51, 7.52};
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    // Pixel centres at multiples of 15" inside the bounds.
    EXPECT_EQ(plan.grid.height, 5u);  // 45.49·240 = 10917.6 to 45.51·240 = 10922.4
    EXPECT_EQ(plan.grid.width, 7u);   // 7.49·240 = 1797.6 to 7.52·240 = 1804.8
    // South and north are exchanged. MakePlan refuses such bounds instead of putting them in
    // order.
    r.bounds = std::array<double, 4>{45.51, 7.49, 45.49, 7.52};
    EXPECT_THROW(network::MakePlan(r, dem_), network::NetworkError);
    r.bounds.reset();
    // The error comes from MakePlan: a bad antenna file is noticed when the plan is made, before
    // any tile is computed.
    r.stations[0].antennaFile = (*folder_ / "missing.msi").string();
    EXPECT_THROW(network::MakePlan(r, dem_), terrain::PatternError);
}

// A station's map inside the network is the map that polemer-cli map
// computes for that station alone, bit for bit, on every pixel they share.
TEST_F(Network, StationMapIsTheCommandsMap) {
    const auto r = Request("a,45.5,7.5,50,0,600\nb,45.51,7.46,30,5,700\n");
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const fs::path tif = *folder_ / "b.tif";
    // The options have to repeat the second station's row and the request's radius and resolution,
    // or the two maps would rightly differ. The command takes the resolution in arcseconds, the
    // request in degrees.
    const std::string command = std::string(POLEMER_CLI) + " map --dem " +
                                (*folder_ / "flat.tif").string() +
                                " --tx 45.51,7.46 --radius 4 --resolution 15 --tx-mast-height 30 "
                                "--erp 5 --frequency 700 --output " +
                                tif.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Raster b = network::StationMap(plan, dem_, nullptr, 1);

    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.string().c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    // In GDAL's geotransform t[0] and t[3] are the west and north edges of the first pixel, and
    // t[1] is the pixel width.
    double t[6];
    GDALGetGeoTransform(ds, t);
    const int width = GDALGetRasterXSize(ds), height = GDALGetRasterYSize(ds);
    std::vector<float> map(static_cast<std::size_t>(width) * height);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, width, height, map.data(),
                           width, height, GDT_Float32, 0, 0),
              CE_None);
    GDALClose(ds);
    // The map's grid within the network's: the same pixel size, whole pixels apart.
    const auto& g = plan.grid.transform;
    // How many whole pixels the map's corner lies inside the network's grid; rounding clears the
    // floating-point residue, so 2.9999999 becomes 3. Rows count southwards, hence north minus
    // t[3] for dy.
    const long long dx = std::llround((t[0] - g.west) / g.dlon);
    const long long dy = std::llround((g.north - t[3]) / g.dlat);
    ASSERT_EQ(t[1], g.dlon);
    std::size_t values = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const float expected = map[static_cast<std::size_t>(row) * width + column];
            // Signed, so that a map reaching past the grid's west or north edge gives a negative
            // index the check can catch, where an unsigned one would wrap.
            const long long R = row + dy, C = column + dx;
            ASSERT_TRUE(R >= 0 && R < static_cast<long long>(plan.grid.height) && C >= 0 &&
                        C < static_cast<long long>(plan.grid.width));
            // Nodata pixels are compared as well, so the two maps must agree on where they end,
            // not just on their values.
            ASSERT_EQ(b.At(static_cast<std::size_t>(R), static_cast<std::size_t>(C)), expected)
                << row << ',' << column;
            values += expected != Raster::kNodata;
        }
    }
    EXPECT_GT(values, 100u);
}

}  // namespace

namespace {

// A station off the elevation model has no map: refused naming it, before
// any grid is made, with a word on a likely swap of its halves.
TEST_F(Network, AStationOffTheModelIsRefusedNamingIt) {
    const struct {
        const char* station;
        std::vector<std::string> said;
    } cases[] = {
        {"b,47.5,7.5,50,0,600", {"station 'b': ", "47.5", "outside the elevation model"}},
        // Swapped, the two stations would span a grid of some 2·10⁹ pixels.
        {"b,7.5,45.5,50,0,600",
         {"station 'b': ", "outside", "latitudes 45", "swapped? 45.5,7.5 lies within it"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        const auto r = Request(std::string("a,45.5,7.5,50,0,600\n") + c.station + "\n");
        try {
            (void)network::MakePlan(r, dem_);
            ADD_FAILURE() << "no error";
        } catch (const network::StationError& error) {
            EXPECT_EQ(error.station(), 1u);
            for (const std::string& text : c.said) {
                EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
            }
        }
    }
    // What a map of the station alone refuses, refused for every front end.
    auto r = Request("a,45.5,7.5,50,0,600\nb,45.51,7.46,30,5,700\n");
    // h2 belongs to the common settings and so concerns both stations; the first of them, a, is
    // the one the error names.
    r.common.h2 = 5000;
    try {
        (void)network::MakePlan(r, dem_);
        ADD_FAILURE() << "no error";
    } catch (const network::StationError& error) {
        EXPECT_EQ(error.station(), 0u);
        EXPECT_NE(std::string(error.what()).find("station 'a': receiving antenna height h2 must"),
                  std::string::npos)
            << error.what();
    }
    // The command names the file and the line, and writes nothing.
    const fs::path stations = *folder_ / "off.csv", err = *folder_ / "off.err";
    std::ofstream(stations) << "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\n"
                               "a,45.5,7.5,50,0,600\nb,7.5,45.5,50,0,600\n";
    const std::string command = std::string(POLEMER_CLI) + " network --stations " +
                                stations.string() + " --dem " + (*folder_ / "flat.tif").string() +
                                " --radius 4 --output " + (*folder_ / "off.tif").string() + " 2> " +
                                err.string();
    // std::system returns a wait status, not the exit code, so the code has to be taken out with
    // the wait macros.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find(stations.string() + ", line 3: station 'b': the place 7.5,45.5 lies "
                                            "outside the elevation model"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(*folder_ / "off.tif"));
}

// Bounds up to the pole: the grid's last row reaches past it, and the areas
// stay those of the stations' pixels, finite.
TEST_F(Network, BoundsToThePoleGiveFiniteAreas) {
    auto r = Request("a,45.5,7.5,50,0,600\n");
    r.resolution = 60.0 / 3600;
    r.threshold = -1000;  // every pixel with a value served
    r.bounds = std::array<double, 4>{45.4, 7.4, 90, 7.6};
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const network::Tile tile = Compute(r, plan);
    const double toThePole = network::AreasOf(plan.grid.transform, tile.counts).served[0];
    // Bounds close around the station, on the same pixel raster, give the area to compare with.
    r.bounds = std::array<double, 4>{45.4, 7.4, 45.6, 7.6};
    const network::NetworkPlan near = network::MakePlan(r, dem_);
    const double around = network::AreasOf(near.grid.transform, Compute(r, near).counts).served[0];
    EXPECT_TRUE(std::isfinite(toThePole));
    EXPECT_GT(around, 0);
    EXPECT_NEAR(toThePole, around, 1e-9 * around);
}

// A grid the machine cannot hold is refused with its size before it is taken.
TEST_F(Network, AGridBeyondTheMachinesMemoryIsRefusedWithItsSize) {
    auto r = Request("a,45.5,7.5,50,0,600\n");
    r.bounds = std::array<double, 4>{0, 0, 40, 40};
    r.resolution = 3.2 / 3600;  // 45000 pixels a side, under 2^31 in all
    // Planning the huge grid succeeds; the refusal belongs to ComputeTile, which would have to
    // hold it.
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const double bytes = network::TileBytes(plan, plan.grid.height);
    // 24 bytes for each of 2.025·10⁹ pixels make a lower bound of 48.6 GB.
    EXPECT_GE(bytes, 24.0 * 45000 * 45000);
    // Where the memory suffices, ComputeTile would go ahead and compute the whole grid, so the
    // test is skipped there.
    if (!(bytes > static_cast<double>(terrain::UsableMemory())))
        GTEST_SKIP() << "a machine that holds it";
    try {
        (void)network::ComputeTile(r, plan, dem_, nullptr, 0, plan.grid.height);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find(" GB, more than the "), std::string::npos)
            << error.what();
    }
}

}  // namespace
