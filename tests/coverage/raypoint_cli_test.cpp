// A ray point of a map is a place the point command takes: its value along
// the ray is `polemer-cli p1546 --dem … --tx … --rx <ray point>`'s, each a process.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "clirun.h"
#include "map.h"
#include "rays.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

double Number(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(RayPoints, AreThePointCommandsPredictionsAtTheirPlaces) {
    const polemer_test::TempFolder folder;
    const std::string tile = folder.Path("N45E007.hgt");
    terrain::WriteHgt(
        tile, terrain::GenerateTerrain(terrain::SrtmTile(terrain::TerrainKind::Fractal, 45, 7)));
    terrain::ElevationModel dem;
    dem.Add(tile);
    coverage::MapRequest request;
    request.tx = {45.5, 7.5};
    request.radius = 30;
    request.inputs.ha = 50;
    request.inputs.h2 = 10;
    request.inputs.f = 600;
    request.step = dem.PostSpacingMetres();
    const coverage::Raster grid = coverage::MapGrid(request, dem);
    const coverage::RayLayout layout = coverage::LayoutOf(request, grid);
    // Rays in every quarter; points short and long of 15 km (none whose
    // fifth is a whole point under it: see rays_test.cpp).
    const struct {
        std::size_t ray, point;
    } table[] = {{0, 7},
                 {layout.rays / 9, 41},
                 {layout.rays / 4 + 3, 118},
                 {layout.rays / 3, 163},
                 {layout.rays / 2 + 17, 202},
                 {2 * layout.rays / 3, 251},
                 {layout.rays - 5, 299},
                 {layout.rays - 1, 322}};
    for (const auto& row : table) {
        const coverage::RayPoints points =
            coverage::WalkRay(dem, nullptr, request, layout, row.ray, row.point);
        ASSERT_TRUE(points.values[row.point].has_value()) << row.ray << "/" << row.point;
        const std::string place = terrain::GeoPointText(points.places[row.point]);
        const CliRun run =
            RunPolemerCli({"p1546", "--dem", tile, "--tx", "45.5,7.5", "--rx", place,
                           "--tx-mast-height", "50", "--rx-height", "10", "--frequency", "600",
                           "--time", "50", "--locations", "50", "--digits", "6"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 2u);
        // The command prints six decimals.
        EXPECT_NEAR(*points.values[row.point], Number(Cells(lines[1]).at(1)), 5e-7 + 1e-8)
            << "ray " << row.ray << " point " << row.point << " at " << place;
    }
}

}  // namespace
