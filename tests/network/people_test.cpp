// People served: a population raster's cells summed by hand over the served
// pixels that hold their centres, and the synthetic population a function of
// the place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "mapfile.h"
#include "network.h"
#include "synthetic.h"

namespace {

namespace fs = std::filesystem;
using terrain::Raster;

class People : public testing::Test {
  protected:
    // Runs before each test, so the folder, the model and the raster are made anew, and TearDown
    // removes the files again.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("polemer-people-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        terrain::SyntheticTerrain shape;
        shape.kind = terrain::TerrainKind::Fractal;
        shape.posts = 241;
        terrain::WriteElevationGeoTiff((folder_ / "dem.tif").string(),
                                       terrain::GenerateTerrain(shape));
        dem_.Add((folder_ / "dem.tif").string());
        // People on cells of 4" (the network's pixels are 15"), their centres
        // 0.3" off the half seconds where the pixels' edges lie: 1, 2 or 3 a
        // cell, every seventh no one.
        population_.width = 400;
        population_.height = 300;
        // West and north edge first, then the width and height of a cell. The 400 by 300 cells of
        // 4" cover about 0.44° by 0.33°.
        population_.transform = {7.45 + 0.3 / 3600, 45.56 - 0.3 / 3600, 4.0 / 3600, 4.0 / 3600};
        population_.values.resize(population_.width * population_.height);
        // The order of the conditions counts: cell 38 meets both (38 % 7 = 3 and 38 % 11 = 5) and
        // stays empty. Cell 5 gets 20000, and cell 4 gets 1 + 4 % 3 = 2.
        for (std::size_t i = 0; i < population_.values.size(); ++i) {
            // A town's cell of 20000 people, more than any terrain is metres high.
            population_.values[i] = i % 7 == 3    ? Raster::kNodata
                                    : i % 11 == 5 ? 20000.0f
                                                  : static_cast<float>(1 + i % 3);
        }
        terrain::WriteGeoTiffBands((folder_ / "people.tif").string(), {{"people", &population_}});
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    terrain::ElevationModel dem_;
    Raster population_;
};

TEST_F(People, CellsSummedOverTheServedPixelsHoldingTheirCentres) {
    network::NetworkRequest r;
    r.stations = network::ParseStations(
        "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\n"
        "a,45.5,7.5,50,0,600\nb,45.52,7.54,40,3,600\n",
        "net.csv");
    r.radius = 4;
    r.resolution = 15.0 / 3600;
    r.threads = 2;
    r.threshold = 70;
    // Station 0, a, is the wanted one, so the protected people counted below are a's.
    r.wanted = 0;
    r.protectionRatio = 10;
    r.population = (folder_ / "people.tif").string();
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    const network::Tile tile = *network::ComputeTile(r, plan, dem_, nullptr, 0, plan.grid.height);
    const network::Areas areas = network::AreasOf(plan.grid.transform, tile.counts);
    const Raster a = network::StationMap(plan, dem_, nullptr, 0);
    const Raster b = network::StationMap(plan, dem_, nullptr, 1);

    double served[2] = {0, 0}, any = 0, safe = 0, everyone = 0;
    const auto& g = plan.grid.transform;
    for (std::size_t row = 0; row < population_.height; ++row) {
        for (std::size_t column = 0; column < population_.width; ++column) {
            const float n = population_.At(row, column);
            if (n == Raster::kNodata) continue;
            const double lat = population_.transform.RowCentreLat(row);
            const double lon = population_.transform.ColumnCentreLon(column);
            // A cell belongs to the pixel that holds its centre. It takes floor and not a bare
            // cast: a centre 0.4 pixels north of the grid gives -0.4, which floor takes to -1,
            // outside, while a cast would put it in row 0.
            const long long R = static_cast<long long>(std::floor((g.north - lat) / g.dlat));
            const long long C = static_cast<long long>(std::floor((lon - g.west) / g.dlon));
            if (R < 0 || C < 0 || R >= static_cast<long long>(plan.grid.height) ||
                C >= static_cast<long long>(plan.grid.width)) {
                continue;
            }
            // Added before any test of service: these are the people on the grid, an upper limit
            // for the served ones.
            everyone += n;
            const std::size_t i =
                static_cast<std::size_t>(R) * plan.grid.width + static_cast<std::size_t>(C);
            const float A = a.values[i], B = b.values[i];
            const bool byA = A != Raster::kNodata && A >= r.threshold;
            const bool byB = B != Raster::kNodata && B >= r.threshold;
            served[0] += byA ? n : 0;
            served[1] += byB ? n : 0;
            // A cell that both stations serve counts once here, but in both entries of served.
            any += byA || byB ? n : 0;
            const float ci = tile.bands.ci->values[i];
            // A pixel that a serves and that has no C/I value counts as protected; otherwise a C/I
            // equal to the ratio is already enough.
            if (byA && (ci == Raster::kNodata || ci >= r.protectionRatio)) safe += n;
        }
    }
    ASSERT_TRUE(areas.servedPeople && areas.networkPeople && areas.protectedPeople);
    EXPECT_GT(served[0], 1000);
    EXPECT_GT(served[1], 1000);
    EXPECT_LT(any, served[0] + served[1]);  // the two overlap
    // Strict, so that the data puts the rules to use: some of a's people are not protected, and
    // some people on the grid are served by neither station.
    EXPECT_LT(safe, served[0]);
    EXPECT_LT(any, everyone);
    EXPECT_NEAR((*areas.servedPeople)[0], served[0], 1e-9 * served[0]);
    EXPECT_NEAR((*areas.servedPeople)[1], served[1], 1e-9 * served[1]);
    EXPECT_NEAR(*areas.networkPeople, any, 1e-9 * any);
    EXPECT_NEAR(*areas.protectedPeople, safe, 1e-9 * safe);

    // Tiles of rows sum to the same people, row by row.
    const network::Tile upper = *network::ComputeTile(r, plan, dem_, nullptr, 0, 7);
    const network::Tile lower = *network::ComputeTile(r, plan, dem_, nullptr, 7, plan.grid.height);
    // One entry for each row: 7 from the upper tile, then the rest from the lower. Exact equality
    // can be asked because a row's sum takes in no other row.
    std::vector<double> rows = *upper.counts.networkPeople;
    rows.insert(rows.end(), lower.counts.networkPeople->begin(), lower.counts.networkPeople->end());
    EXPECT_EQ(rows, *tile.counts.networkPeople);

    // No such raster was written, and it is MakePlan that throws, before any tile is computed.
    r.population = (folder_ / "none.tif").string();
    EXPECT_THROW((void)network::MakePlan(r, dem_), terrain::RasterFileError);
}

TEST(SyntheticPopulation, AFunctionOfThePlace) {
    terrain::SyntheticTerrain one, other;
    one.posts = other.posts = 61;
    one.resolution = other.resolution = 15;
    one.base = other.base = 50;
    one.featureKm = other.featureKm = 4;
    other.lat = one.lat + 10 * 15.0 / 3600;  // 10 cells north
    other.lon = one.lon - 20 * 15.0 / 3600;  // 20 cells west
    const Raster a = terrain::GeneratePopulation(one), b = terrain::GeneratePopulation(other);
    double least = INFINITY, most = 0;
    // The area both rasters share starts at row 10 and column 20 of b, which are row 0 and column
    // 0 of a, and holds 51 by 41 cells. A generator going by raster index instead of place would
    // give them different numbers.
    for (std::size_t row = 10; row < 61; ++row) {
        for (std::size_t column = 20; column < 61; ++column) {
            const float n = a.At(row - 10, column - 20);
            ASSERT_NEAR(b.At(row, column), n, 1e-5 * n) << row << ',' << column;
            least = std::min<double>(least, n);
            most = std::max<double>(most, n);
        }
    }
    // 50 people a km² on cells of about 0.13 km², towns many times denser.
    EXPECT_GT(least, 0);
    // A raster of one constant value would pass the comparison above; a spread of more than five
    // to one rules it out.
    EXPECT_GT(most, 5 * least);
}

}  // namespace
