// polemer-cli map refuses, before any work, what p1546 refuses: inputs no
// real station has, whether typed as they are or made of the e.r.p.'s parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clirun.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

using polemer_test::TempFolder;

TEST(MapCommand, RefusesWhatP1546RefusesNamingTheOption) {
    const TempFolder folder;
    terrain::SyntheticTerrain shape;
    // 120 gaps of 3" make a tile of 0.1°, which reaches about 3.9 km to the east and west of the
    // transmitter: enough for the 2 km radius.
    shape.posts = 121;
    const std::string tile = folder.Path("flat.tif");
    terrain::WriteElevationGeoTiff(tile, terrain::GenerateTerrain(shape));
    const std::string out = folder.Path("map.tif");
    const std::vector<std::string> map = {"map",      "--dem",    tile, "--tx",
                                          "45.5,7.5", "--radius", "2",  "--tx-mast-height",
                                          "50",       "--output", out};
    // The parts combine as 10 log10(watts / 1000) plus gain minus loss: 1e300 W gives 3000 - 30 =
    // 2970 dBkW. A gain of -1e308 less a loss of 1e308 exceeds the range of a double and becomes
    // infinite, hence the message about a finite number.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--erp", "1000"}, "--erp '1000': e.r.p. must be 100 dBkW at most"},
        {{"--frequency", "1e12"},
         "--frequency '1e12': frequency f must be 0.003 to 100000 MHz (3 kHz to 100 GHz)"},
        {{"--rx-height", "5000"}, "--rx-height '5000': receiving antenna height h2 must be 1000 m"},
        {{"--power", "1e300"},
         "the e.r.p. of --power, --gain and --feeder-loss, 2970 dBkW: e.r.p. must be 100 dBkW "
         "at most"},
        {{"--gain", "1e300"}, "--feeder-loss, 1e+300 dBkW: e.r.p. must be 100 dBkW at most"},
        {{"--gain", "-1e308", "--feeder-loss", "1e308"}, "e.r.p. must be a finite number of dBkW"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = map;
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // All runs name the same output, so a file left by any refused run would show up here. The
        // run that does make a map has to come last.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The mast height is the map's own: it must be given, and be plausible.
    std::vector<std::string> tall = map;
    // Element 8 is the value after --tx-mast-height; adding an argument before it to the list
    // moves it.
    tall[8] = "1e9";
    const CliRun run = RunPolemerCli(tall);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--tx-mast-height '1e9': antenna height above ground ha must be "
                           "10000 m at most"),
              std::string::npos)
        << run.err;
    // At the bounds a map is made.
    std::vector<std::string> bounds = map;
    // The limits themselves are allowed, so the same options that were refused above now succeed.
    bounds.insert(bounds.end(), {"--erp", "100", "--rx-height", "1000"});
    const CliRun made = RunPolemerCli(bounds);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
