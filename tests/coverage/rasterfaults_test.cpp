// Rasters whose heights need more than their header: a band of signed bytes,
// and a file whose header opens but whose heights cannot be read, which the
// model meets only where a job first needs them.
#include <gtest/gtest.h>

#include <string>

#include "clirun.h"
#include "dem.h"

namespace {

const std::string kData = TERRAIN_TEST_DATA;

// A 3x3 tile of signed bytes, every post -5 m, its posts at 55.72..55.70 and
// 37.61..37.63 (GDAL hands such a band over as unsigned bytes, 251).
TEST(RasterFaults, SignedBytesReadWithTheirSign) {
    terrain::ElevationModel dem;
    dem.Add(kData + "/signed-bytes-minus-5m.tif");
    EXPECT_EQ(dem.Height({55.715, 37.615}), -5);
    const CliRun run = RunPolemerCli({"profile", "--dem", kData + "/signed-bytes-minus-5m.tif",
                                      "--from", "55.72,37.61", "--to", "55.71,37.62"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).at(1), "0,-5,land");
}

// A header of 32772 x 9219 posts over a file of a few hundred bytes: refused
// when the heights are read, exit 2 as a file that cannot be opened, naming
// the file; and without taking the memory the header claims.
TEST(RasterFaults, HeightsThatCannotBeReadAreAUsageErrorNamingTheFile) {
    const std::string file = kData + "/unreadable-heights.tif";
    const CliRun run = RunPolemerCli(
        {"profile", "--dem", file, "--from", "55.72,37.60", "--to", "55.70,37.60"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("polemer-cli: " + file + ": cannot read the heights", 0), 0u)
        << run.err;
    EXPECT_TRUE(run.out.empty() || run.out == "distance_km,height_m,zone\n") << run.out;
}

}  // namespace
