// The map window's export writes the file the command writes for the same
// job, byte for byte, metadata included (Python's is held to the command's in
// tests/python): one engine and one writer behind every front end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clirun.h"
#include "mapengine.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MapExport, TheWindowsGeoTiffIsTheCommandsByteForByte) {
    const polemer_test::TempFolder folder;
    terrain::SyntheticTerrain shape;
    shape.kind = terrain::TerrainKind::Fractal;
    shape.posts = 241;
    shape.featureKm = 3;
    const std::string dem = folder.Path("hills.tif");
    terrain::WriteElevationGeoTiff(dem, terrain::GenerateTerrain(shape));
    const std::string pattern =
        std::string(POLEMER_SOURCE_DIR) + "/tests/terrain/data/regulator36.txt";

    mapengine::MapJob job;
    job.dem = {dem};
    job.lat = 45.51;
    job.lon = 7.49;
    job.radius = 4;
    job.resolution = 9;
    job.antenna = pattern;
    job.azimuth = 120;
    job.f = 602;
    job.erp = 3.5;
    job.ha = 60;
    job.h2 = 10;
    job.pL = 90;
    job.pT = 10;
    // Along rays, and with a profile per pixel (the window's "Точная карта").
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "--exact" : "along rays");
        job.exact = exact;
        const auto picture = mapengine::ComputeMap(job, {});
        ASSERT_TRUE(picture);
        const std::string window = folder.Path(exact ? "window-exact.tif" : "window.tif");
        mapengine::WriteGeoTiff(job, picture->field, window);

        const std::string command = folder.Path(exact ? "command-exact.tif" : "command.tif");
        std::vector<std::string> args = {
            "map",          dem,   "--tx",        "45.51,7.49", "--radius",         "4",
            "--resolution", "9",   "--antenna",   pattern,      "--azimuth",        "120",
            "--frequency",  "602", "--erp",       "3.5",        "--tx-mast-height", "60",
            "--rx-height",  "10",  "--locations", "90",         "--time",           "10",
            "--separator",  ".",   "--output",    command};
        args.insert(args.begin() + 1, "--dem");
        if (exact) args.push_back("--exact");
        const CliRun run = RunPolemerCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string written = Bytes(window);
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(written == Bytes(command)) << "the window's and the command's GeoTIFFs differ";
    }
    // The job is large enough for the rays to pay: the two maps differ, so
    // the exact export is no ray map under another name.
    EXPECT_FALSE(Bytes(folder.Path("window.tif")) == Bytes(folder.Path("window-exact.tif")));
}

}  // namespace
