// Interference at its own range and time, adjacent channels by their
// protection ratios, and the composite of each channel alone, on a flat tile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <gdal.h>

#include <unistd.h>

#include "geodesy.h"
#include "network.h"
#include "synthetic.h"

namespace {

namespace fs = std::filesystem;
using terrain::Raster;

class Interference : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() /
                               ("polemer-interference-test-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        terrain::SyntheticTerrain shape;
        shape.kind = terrain::TerrainKind::Fractal;
        shape.posts = 241;
        terrain::WriteElevationGeoTiff((*folder_ / "fractal.tif").string(),
                                       terrain::GenerateTerrain(shape));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
    }
    void SetUp() override { dem_.Add(Tif()); }
    static std::string Tif() { return (*folder_ / "fractal.tif").string(); }

    network::NetworkRequest Request(const std::string& stations) const {
        network::NetworkRequest r;
        r.stations = network::ParseStations(
            "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\n" + stations, "net.csv");
        r.radius = 4;
        r.resolution = 15.0 / 3600;
        r.threads = 2;
        r.wanted = 0;
        r.protectionRatio = 20;
        return r;
    }
    network::Tile Compute(const network::NetworkRequest& r, const network::NetworkPlan& plan) {
        return *network::ComputeTile(r, plan, dem_, nullptr, 0, plan.grid.height);
    }
    // A band's values by pixel centre, in whole multiples of the resolution.
    static std::map<std::pair<long long, long long>, float> ByPlace(const Raster& band) {
        std::map<std::pair<long long, long long>, float> out;
        const auto& g = band.transform;
        for (std::size_t row = 0; row < band.height; ++row) {
            for (std::size_t column = 0; column < band.width; ++column) {
                out[{std::llround(g.RowCentreLat(row) / g.dlat),
                     std::llround(g.ColumnCentreLon(column) / g.dlon)}] = band.At(row, column);
            }
        }
        return out;
    }

    static fs::path* folder_;
    terrain::ElevationModel dem_;
};
fs::path* Interference::folder_ = nullptr;

// The band of a GeoTIFF that polemer-cli writes, on its own grid.
Raster ReadBand(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    Raster r;
    if (!ds) return r;
    double t[6];
    GDALGetGeoTransform(ds, t);
    r.width = static_cast<std::size_t>(GDALGetRasterXSize(ds));
    r.height = static_cast<std::size_t>(GDALGetRasterYSize(ds));
    r.transform = {t[0], t[3], t[1], -t[5]};
    r.values.resize(r.width * r.height);
    if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, static_cast<int>(r.width),
                     static_cast<int>(r.height), r.values.data(), static_cast<int>(r.width),
                     static_cast<int>(r.height), GDT_Float32, 0, 0) != CE_None) {
        r.values.clear();
    }
    GDALClose(ds);
    return r;
}

// The C/I near the wanted station is the same, bit for bit, whatever radius
// bounds its service: the interferer's field is computed out to its own range.
TEST_F(Interference, CiNearTheWantedStationDoesNotDependOnTheServiceRadius) {
    // The interferer 4.7 km east: beyond a service radius of 3 km from the
    // pixels west of the wanted station.
    auto r = Request("a,45.5,7.5,50,0,600\nb,45.5,7.56,50,0,600\n");
    r.interferenceRadius = 9;
    r.interferenceTime = 1;
    std::map<std::pair<long long, long long>, float> ci[2];
    const double radii[] = {3, 5};
    for (int k = 0; k < 2; ++k) {
        r.radius = radii[k];
        const network::NetworkPlan plan = network::MakePlan(r, dem_);
        ci[k] = ByPlace(*Compute(r, plan).bands.ci);
    }
    std::size_t compared = 0;
    for (const auto& [place, value] : ci[0]) {
        if (value == Raster::kNodata) continue;
        ASSERT_EQ(ci[1].at(place), value) << place.first << ',' << place.second;
        ++compared;
    }
    EXPECT_GT(compared, 150u);
}

// The C/I of two stations is the wanted one's map less the interferer's map
// at the interference's time and range, as polemer-cli map computes them.
TEST_F(Interference, CiIsTheWantedMapLessTheInterferersAtItsTime) {
    auto r = Request("a,45.5,7.5,50,0,600\nb,45.52,7.54,40,3,603\n");
    r.interferenceRadius = 7;
    r.interferenceTime = 1;
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const Raster ci = *Compute(r, plan).bands.ci;
    const auto map = [&](const std::string& name, const std::string& arguments) {
        const std::string tif = (*folder_ / (name + ".tif")).string();
        const std::string command = std::string(POLEMER_CLI) + " map --dem " + Tif() +
                                    " --resolution 15 --radius 7 " + arguments + " --output " + tif;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ByPlace(ReadBand(tif));
    };
    const auto wanted =
        map("a", "--tx 45.5,7.5 --tx-mast-height 50 --erp 0 --frequency 600 --time 50");
    const auto unwanted =
        map("b", "--tx 45.52,7.54 --tx-mast-height 40 --erp 3 --frequency 603 --time 1");
    const auto& g = ci.transform;
    std::size_t compared = 0, inside = 0;
    for (std::size_t row = 0; row < ci.height; ++row) {
        for (std::size_t column = 0; column < ci.width; ++column) {
            const std::pair<long long, long long> place{
                std::llround(g.RowCentreLat(row) / g.dlat),
                std::llround(g.ColumnCentreLon(column) / g.dlon)};
            const auto value = [&](const auto& map) {
                const auto at = map.find(place);
                return at == map.end() ? Raster::kNodata : at->second;
            };
            const float C = value(wanted), I = value(unwanted);
            const double d =
                terrain::Inverse({45.5, 7.5}, coverage::PixelCentre(g, row, column)).distance;
            // The wanted service ends at its radius.
            if (d > 4000) {
                EXPECT_EQ(ci.At(row, column), Raster::kNodata);
                continue;
            }
            ++inside;
            if (C == Raster::kNodata || I == Raster::kNodata) continue;
            ASSERT_NEAR(ci.At(row, column), C - I, 1e-4) << row << ',' << column;
            ++compared;
        }
    }
    EXPECT_GT(compared, inside * 9 / 10);
}

// Tiles of a network with interference at its own range and time are the
// whole grid, bit for bit.
TEST_F(Interference, TilesPutTogetherAreTheWholeGrid) {
    auto r = Request("a,45.5,7.5,50,0,600\nb,45.52,7.54,40,3,603\nc,45.47,7.45,60,0,608\n");
    r.interferenceRadius = 8;
    r.interferenceTime = 10;
    r.adjacentRatios = {{8, -30}};
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const network::Tile whole = Compute(r, plan);
    // Tiles of 5 rows, each on one thread, as a cluster's tasks compute them.
    r.threads = 1;
    std::vector<std::uint32_t> protectedRows;
    std::size_t ci = 0;
    for (std::size_t from = 0; from < plan.grid.height; from += 5) {
        const network::Tile part = *network::ComputeTile(r, plan, dem_, nullptr, from, from + 5);
        for (std::size_t j = 0; j < part.bands.composite.values.size(); ++j) {
            const std::size_t i = from * plan.grid.width + j;
            ASSERT_EQ(whole.bands.composite.values[i], part.bands.composite.values[j]) << i;
            ASSERT_EQ(whole.bands.bestServer.values[i], part.bands.bestServer.values[j]) << i;
            ASSERT_EQ(whole.bands.ci->values[i], part.bands.ci->values[j]) << i;
            ci += whole.bands.ci->values[i] != Raster::kNodata;
        }
        protectedRows.insert(protectedRows.end(), part.counts.protectedPixels->begin(),
                             part.counts.protectedPixels->end());
    }
    EXPECT_GT(ci, 200u);
    EXPECT_EQ(protectedRows, *whole.counts.protectedPixels);
}

// An adjacent-channel interferer counts with its own ratio against the
// co-channel one; a channel without a ratio does not interfere; stations of
// different channels never add in the composite.
TEST_F(Interference, AdjacentChannelsByTheirRatiosAndTheCompositeByChannel) {
    // a wanted at 600 MHz; b 8.5 MHz above, c 16 above, d on a's channel.
    auto r = Request(
        "a,45.5,7.5,50,0,600\nb,45.52,7.54,40,3,608.5\nc,45.47,7.45,60,0,616\n"
        "d,45.49,7.52,30,-6,600\n");
    r.adjacentRatios = {{8, -30}, {-8, -25}};
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    EXPECT_EQ(plan.combine.channel, (std::vector<std::size_t>{0, 1, 2, 0}));
    const network::Tile tile = Compute(r, plan);
    Raster maps[4];
    for (std::size_t s = 0; s < 4; ++s) maps[s] = network::StationMap(plan, dem_, nullptr, s);
    std::size_t both = 0, alone = 0;
    for (std::size_t i = 0; i < maps[0].values.size(); ++i) {
        const float A = maps[0].values[i], B = maps[1].values[i], D = maps[3].values[i];
        const float best = tile.bands.bestServer.values[i];
        if (best == Raster::kNodata) continue;
        // The composite is the best server's channel alone.
        const auto power = [&](float E) {
            return E == Raster::kNodata ? 0 : std::pow(10.0, E / 10);
        };
        // b and c are 7.5 MHz apart: one channel.
        const double channel =
            best == 1 || best == 4 ? power(A) + power(D) : power(B) + power(maps[2].values[i]);
        ASSERT_NEAR(tile.bands.composite.values[i], 10 * std::log10(channel), 1e-4) << i;
        if (A == Raster::kNodata) continue;
        // b at -30 dB against 20: its power 50 dB down; c not at all.
        const double I = power(D) + (B == Raster::kNodata ? 0 : power(B) * 1e-5);
        if (I == 0) continue;
        ASSERT_NEAR(tile.bands.ci->values[i], A - 10 * std::log10(I), 1e-4) << i;
        ++(B != Raster::kNodata && D != Raster::kNodata ? both : alone);
    }
    EXPECT_GT(both, 100u);
}

TEST_F(Interference, RefusedRatiosAndRanges) {
    auto r = Request("a,45.5,7.5,50,0,600\nb,45.52,7.54,40,3,608\n");
    const struct {
        std::vector<network::ChannelRatio> ratios;
        std::optional<double> radius;
        const char* said;
    } cases[] = {
        {{{4, -10}}, {}, "within the channel spacing"},
        {{{8, -30}, {10, -28}}, {}, "are one channel"},
        {{{8, NAN}}, {}, "must be numbers"},
        {{}, 1001, "interference radius"},
        {{}, 0, "interference radius"},
    };
    for (const auto& c : cases) {
        r.adjacentRatios = c.ratios;
        r.interferenceRadius = c.radius;
        try {
            (void)network::MakePlan(r, dem_);
            ADD_FAILURE() << c.said;
        } catch (const network::NetworkError& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(network::DefaultInterferenceRadius(40), 120);
    EXPECT_EQ(network::DefaultInterferenceRadius(500), 1000);
}

}  // namespace
