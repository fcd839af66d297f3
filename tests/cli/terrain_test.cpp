// polemer-cli profile, map and p1546 --dem as processes, on synthetic tiles:
// the profile chains into p1546 --profile, --dem adds up, a map's pixels are
// the point predictions at their centres, and faults are usage errors that
// leave nothing written.
#include <fcntl.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clirun.h"
#include "geodesy.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

using Args = std::vector<std::string>;
using polemer_test::TempFolder;
using terrain::TerrainKind;

// A fractal tile of 241 posts a side at 3" (0.2°) around (45.5, 7.5).
terrain::SyntheticTerrain Shape(TerrainKind kind) {
    terrain::SyntheticTerrain shape;
    shape.kind = kind;
    shape.posts = 241;
    shape.featureKm = 3;
    return shape;
}

// Writes the tile into the folder under the given name and returns its full path, ready to pass as
// --dem. A test can change the shape first, as the faults test does to cut a hole.
std::string Tile(const TempFolder& folder, const terrain::SyntheticTerrain& shape,
                 const std::string& name) {
    // The tile has to be on disk before the path is handed out, because the program under test
    // runs as a process of its own and sees only files.
    terrain::WriteElevationGeoTiff(folder.Path(name), terrain::GenerateTerrain(shape));
    return folder.Path(name);
}

// Reads a number with the point as separator, whatever the locale. The whole text must be used up:
// "12.5x" gives 12.5 and a failed expectation, and a text with no number gives 0 and a failed
// expectation. The failure doesn't stop the caller.
double Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The inputs that most runs share. The mast height is required with --dem, and the point as
// separator keeps the output readable for Number().
const Args kInputs = {"--tx-mast-height", "50", "--frequency", "600", "--separator", "."};

// Takes the head by value, so shared lists such as kInputs and the base commands of the faults
// test stay unchanged. The tail goes last, and cases that repeat an option, such as a second
// --radius, expect the program to act on the later value.
Args Join(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Runs the same path twice, once as a CSV written by profile and read back by p1546 --profile, and
// once with p1546 sampling the tile itself. The two outputs must match as text at six digits, so
// the CSV may not lose precision that matters.
TEST(TerrainCli, TheProfileChainsIntoP1546) {
    const TempFolder folder;
    const std::string tile = Tile(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    // The mask is generated from the same shape as the tile but for its kind, so both cover the
    // same ground.
    terrain::WriteMaskGeoTiff(folder.Path("mask.tif"),
                              terrain::GenerateSeaMask(Shape(TerrainKind::SeaLand)));
    // From the land east of 7.5° out over the sea of the mask west of it.
    const Args places = {"45.52,7.53", "45°28'N 7°26'24\"E"};
    // The two places are spelled differently, decimal degrees and degrees with minutes and
    // seconds. The second one is 45.46667, 7.44, which makes a path of about 9.2 km.
    const CliRun profile = RunPolemerCli({"profile", "--dem", tile, "--from", places[0], "--to",
                                          places[1], "--sea-mask", folder.Path("mask.tif")});
    ASSERT_EQ(profile.status, 0) << profile.err;
    const std::vector<std::string> lines = Lines(profile.out);
    // Stops the test here if the output is short, since the lines below index into it.
    ASSERT_GT(lines.size(), 50u);
    EXPECT_EQ(lines[0], "distance_km,height_m,zone");
    EXPECT_TRUE(lines[1].starts_with("0,")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(",land"));
    EXPECT_TRUE(lines.back().ends_with(",sea"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next process opens it.
    std::ofstream(folder.Path("path.csv")) << profile.out;

    const CliRun fromFile = RunPolemerCli(
        Join({"p1546", "--profile", folder.Path("path.csv"), "--digits", "6"}, kInputs));
    const CliRun fromDem =
        RunPolemerCli(Join({"p1546", "--dem", tile, "--tx", places[0], "--rx", places[1],
                            "--sea-mask", folder.Path("mask.tif"), "--digits", "6"},
                           kInputs));
    ASSERT_EQ(fromDem.status, 0) << fromDem.err;
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    // Compared only along with both statuses, because two failed runs could also agree by printing
    // nothing.
    EXPECT_EQ(fromDem.out, fromFile.out);
    // Without the mask the path is all land, and another prediction.
    const CliRun land = RunPolemerCli(Join(
        {"p1546", "--dem", tile, "--tx", places[0], "--rx", places[1], "--digits", "6"}, kInputs));
    EXPECT_EQ(land.status, 0) << land.err;
    // Shows that the zones count: if they had no effect on the prediction, the equality above
    // would hold just as well.
    EXPECT_NE(land.out, fromDem.out);

    // A step of its own: ceil(d / step) steps.
    const CliRun coarse = RunPolemerCli(
        {"profile", "--dem", tile, "--from", places[0], "--to", places[1], "--step", "500"});
    ASSERT_EQ(coarse.status, 0) << coarse.err;
    const std::vector<std::string> points = Lines(coarse.out);
    // The last row's first cell is the whole length of the path in km.
    const double d = Number(points.back().substr(0, points.back().find(',')));
    // The header and the starting point are the two lines that are not steps. About 9.2 km in
    // steps of 500 m is 18.4, rounded up to 19 steps, which are 20 points and 21 lines.
    EXPECT_EQ(points.size() - 2, static_cast<std::size_t>(std::ceil(d * 1000 / 500)));
}

// Cuts one tile into two that share a column and expects the same text from the pair as from the
// whole, so the seam may not alter any height. One half alone must fail, which proves that the
// path needs both.
TEST(TerrainCli, DemRepeatsAddUpAsTilesSideBySide) {
    const TempFolder folder;
    const std::string whole = Tile(folder, Shape(TerrainKind::Fractal), "whole.tif");
    // The west and east halves, sharing the middle column of posts.
    GDALAllRegister();
    GDALDatasetH source = GDALOpen(whole.c_str(), GA_ReadOnly);
    ASSERT_NE(source, nullptr);
    // Each x is the first column of a window 121 posts wide: columns 0 to 120 for the west and 120
    // to 240 for the east. Column 120 lies on 7.5°E.
    for (const auto& [name, x] : {std::pair{"west.tif", "0"}, std::pair{"east.tif", "120"}}) {
        // The arguments of -srcwin are x, y, width and height. GDAL takes a list of non-const
        // strings closed by a null pointer, hence the casts and the last element.
        char* argv[] = {const_cast<char*>("-srcwin"), const_cast<char*>(x),
                        const_cast<char*>("0"),       const_cast<char*>("121"),
                        const_cast<char*>("241"),     nullptr};
        GDALTranslateOptions* options = GDALTranslateOptionsNew(argv, nullptr);
        // Closing the new dataset is what completes the file on disk, and the program opens it
        // further down.
        GDALClose(GDALTranslate(folder.Path(name).c_str(), source, options, nullptr));
        GDALTranslateOptionsFree(options);
    }
    GDALClose(source);
    // Runs from 7.43°E to 7.57°E, across the seam at 7.5°E.
    const Args path = {"--tx", "45.52,7.43", "--rx", "45.47,7.57", "--digits", "6"};
    const CliRun one = RunPolemerCli(Join(Join({"p1546", "--dem", whole}, path), kInputs));
    const CliRun two = RunPolemerCli(Join(
        Join({"p1546", "--dem", folder.Path("west.tif"), "--dem", folder.Path("east.tif")}, path),
        kInputs));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, one.out);
    // The west half ends at 7.5°E, so the transmitter is inside it and the receiver is not. The
    // message must therefore name --rx.
    const CliRun half =
        RunPolemerCli(Join(Join({"p1546", "--dem", folder.Path("west.tif")}, path), kInputs));
    EXPECT_EQ(half.status, 2);
    EXPECT_TRUE(half.err.starts_with("polemer-cli: --rx '45.47,7.57': the place 45.47"))
        << half.err;
}

// The map as a GeoTIFF read back with GDAL: random pixels against
// p1546 --dem --tx --rx <the pixel's centre> --digits 6, each a process.
TEST(TerrainCli, MapPixelsAreThePointPredictionsAtTheirCentres) {
    const TempFolder folder;
    const std::string tile = Tile(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    // Named to come before its tile in the folder.
    const std::string tif = folder.Path("a-map.tif");
    const CliRun map = RunPolemerCli(Join(
        {"map", "--exact", "--dem", tile, "--tx", "45.5,7.5", "--radius", "5", "--output", tif},
        kInputs));
    ASSERT_EQ(map.status, 0) << map.err;
    EXPECT_EQ(map.err, "");  // stderr is no terminal: no percentage

    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(dataset, nullptr);
    // GDAL's geotransform: gt[0] and gt[3] are the west and north edges of the raster, gt[1] the
    // pixel width and gt[5] the pixel height, negative for a raster with north up.
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(dataset, gt), CE_None);
    const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int hasNodata = 0;
    const double nodata = GDALGetRasterNoDataValue(band, &hasNodata);
    EXPECT_TRUE(hasNodata);
    // The cast comes before the product, so the multiplication is done in size_t and not in int.
    std::vector<float> values(static_cast<std::size_t>(width) * height);
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, width, height, values.data(), width, height,
                           GDT_Float32, 0, 0),
              CE_None);
    GDALClose(dataset);
    EXPECT_EQ(values.front(), nodata);  // a corner, beyond the radius

    // A fixed seed, and a generator whose sequence the C++ standard defines, so a failing pixel
    // turns up again in the next run.
    std::mt19937 random(2024);
    int tested = 0;
    // Up to 1000 draws for 12 pixels that hold a value. The limit ends the loop if the map is
    // empty, and the count after it then fails.
    for (int attempt = 0; attempt < 1000 && tested < 12; ++attempt) {
        const int row = static_cast<int>(random() % height);
        const int column = static_cast<int>(random() % width);
        const float value = values[static_cast<std::size_t>(row) * width + column];
        // Pixels beyond the radius have no value to compare and don't count as tested.
        if (value == nodata) continue;
        // The centre k·3", as the double nearest it (45.5375, say).
        const double n = std::round(1 / gt[1]);
        // The edges lie half a pixel outside the first centres, hence -0.5 for the north and +0.5
        // for the west. A north edge of 54645.5/1200 gives 54645, so row 0 is at 45.5375 and row
        // 45 at 54600/1200 = 45.5. Working in whole pixels and dividing once keeps the errors from
        // adding up.
        const terrain::GeoPoint centre{(std::round(gt[3] * n - 0.5) - row) / n,
                                       (std::round(gt[0] * n + 0.5) + column) / n};
        const CliRun point = RunPolemerCli(Join({"p1546", "--dem", tile, "--tx", "45.5,7.5", "--rx",
                                                 terrain::GeoPointText(centre), "--digits", "6"},
                                                kInputs));
        ASSERT_EQ(point.status, 0) << point.err;
        const std::vector<std::string> lines = Lines(point.out);
        // A header and one row of results; the row's second cell is the one compared with the
        // pixel.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(value, Number(Cells(lines[1]).at(1)), 0.01)
            << "pixel " << row << "," << column << " at " << terrain::GeoPointText(centre);
        ++tested;
    }
    // Without this a map with too few values would pass with little or nothing compared.
    EXPECT_EQ(tested, 12);

    // The map in its tile's folder is no tile, and named alone it is refused.
    const Args path = {"--tx", "45.5,7.5", "--rx", "45.51,7.52", "--digits", "6"};
    // The reference for the folder run: the tile given directly, with the same path and inputs.
    const CliRun viaTile = RunPolemerCli(Join(Join({"p1546", "--dem", tile}, path), kInputs));
    const CliRun viaFolder =
        RunPolemerCli(Join(Join({"p1546", "--dem", folder.Path("")}, path), kInputs));
    EXPECT_EQ(viaTile.status, 0) << viaTile.err;
    EXPECT_EQ(viaFolder.out, viaTile.out) << viaFolder.err;
    const CliRun viaMap = RunPolemerCli(Join(Join({"p1546", "--dem", tif}, path), kInputs));
    EXPECT_EQ(viaMap.status, 2);
    EXPECT_NE(viaMap.err.find(tif + ": a coverage map"), std::string::npos) << viaMap.err;
}

// The pixel the transmitter stands in is nearer it than the method's 0.04 km:
// no value there, whether the transmitter is on the pixel's centre or a few
// metres off it; the pixels around it, 90 m away, have theirs.
TEST(TerrainCli, TheTransmittersOwnPixelHasNoValue) {
    const TempFolder folder;
    const std::string tile = Tile(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    GDALAllRegister();
    // The second place is about 8 m from the first, well inside both the pixel and the 0.04 km.
    for (const terrain::GeoPoint tx : {terrain::GeoPoint{45.5, 7.5}, {45.50005, 7.50007}}) {
        const std::string place = terrain::GeoPointText(tx);
        SCOPED_TRACE(place);
        // Both rounds write the same file, so the dataset must be closed before the next map
        // replaces it.
        const std::string tif = folder.Path("near.tif");
        const CliRun map = RunPolemerCli(
            Join({"map", "--dem", tile, "--tx", place, "--radius", "1", "--output", tif}, kInputs));
        ASSERT_EQ(map.status, 0) << map.err;
        GDALDatasetH dataset = GDALOpen(tif.c_str(), GA_ReadOnly);
        ASSERT_NE(dataset, nullptr);
        double gt[6];
        ASSERT_EQ(GDALGetGeoTransform(dataset, gt), CE_None);
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        const double nodata = GDALGetRasterNoDataValue(band, nullptr);
        // The transmitter's pixel and its eight neighbours.
        const int column = static_cast<int>(std::floor((tx.lon - gt[0]) / gt[1]));
        // Both the difference and gt[5] are negative for a place south of the north edge, so the
        // quotient counts rows downwards from 0.
        const int row = static_cast<int>(std::floor((tx.lat - gt[3]) / gt[5]));
        float values[9];
        ASSERT_EQ(
            GDALRasterIO(band, GF_Read, column - 1, row - 1, 3, 3, values, 3, 3, GDT_Float32, 0, 0),
            CE_None);
        GDALClose(dataset);
        EXPECT_EQ(values[4], nodata);
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
            EXPECT_NE(values[i], nodata) << i;
            // The free-space field at 0.09 km is 106.9 - 20*log10(0.09), about 128 dB(µV/m), so
            // the bound has ample room. It also fails on a NaN, which the comparison with nodata
            // lets through.
            EXPECT_LT(values[i], 200) << i;  // dB(µV/m) at 90 m of 1 kW
        }
    }
}

// Gives --kml with its --threshold and compares the whole content of the folder, so a missing
// image and a leftover temporary file both fail. The frequency is not given here and is left to
// the program.
TEST(TerrainCli, MapWritesTheKmlBesideTheGeoTiff) {
    const TempFolder folder;
    const std::string tile = Tile(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    const CliRun map = RunPolemerCli(Join({"map",
                                           "--dem",
                                           tile,
                                           "--tx",
                                           "45.5,7.5",
                                           "--radius",
                                           "3",
                                           "--resolution",
                                           "6",
                                           "--output",
                                           folder.Path("m.tif"),
                                           "--kml",
                                           folder.Path("m.kml"),
                                           "--threshold",
                                           "70",
                                           "--power",
                                           "500",
                                           "--gain",
                                           "3",
                                           "--feeder-loss",
                                           "1"},
                                          {"--tx-mast-height", "50"}));
    ASSERT_EQ(map.status, 0) << map.err;
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"fractal.tif", "m-legend.png", "m.kml", "m.png", "m.tif"}));
}

// The e.r.p. of a map from --power, --gain and --feeder-loss: the gain over a
// half-wave dipole with its sign, so -3 dB lowers the field where +3 dB raises it.
TEST(TerrainCli, MapTakesTheGainWithItsSign) {
    const TempFolder folder;
    const std::string tile = Tile(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    GDALAllRegister();
    // Computes a map with the given power options and returns its pixels row by row. The checks
    // inside are EXPECTs because an ASSERT can't be used in a function that returns a value.
    const auto pixels = [&](const Args& erp) {
        const std::string tif = folder.Path("erp.tif");
        const CliRun map = RunPolemerCli(Join(
            Join({"map", "--dem", tile, "--tx", "45.5,7.5", "--radius", "2", "--output", tif}, erp),
            kInputs));
        EXPECT_EQ(map.status, 0) << map.err;
        std::vector<float> values;
        GDALDatasetH dataset = GDALOpen(tif.c_str(), GA_ReadOnly);
        // A map that can't be opened comes back empty, and the size checks below then stop the
        // test.
        if (!dataset) return values;
        const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
        values.resize(static_cast<std::size_t>(width) * height);
        EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height,
                               values.data(), width, height, GDT_Float32, 0, 0),
                  CE_None);
        GDALClose(dataset);
        return values;
    };
    // The reference e.r.p. in dBkW. 1000 W is 0 dBkW, so a gain of -3 dB and a loss of 2 dB make 0
    // - 3 - 2 = -5, the same figure; a gain of +3 dB makes 0 + 3 - 2 = +1, which is 6 dB more.
    const std::vector<float> erp = pixels({"--erp", "-5"});
    const std::vector<float> negative =
        pixels({"--power", "1000", "--gain", "-3", "--feeder-loss", "2"});
    const std::vector<float> positive =
        pixels({"--power", "1000", "--gain", "3", "--feeder-loss", "2"});
    ASSERT_FALSE(erp.empty());
    ASSERT_EQ(negative.size(), erp.size());
    ASSERT_EQ(positive.size(), erp.size());
    int values = 0;
    for (std::size_t i = 0; i < erp.size(); ++i) {
        // -9999 marks a pixel without a value, and a change of power must not change which pixels
        // those are.
        if (erp[i] == -9999) {
            EXPECT_EQ(negative[i], -9999);
            continue;
        }
        ++values;
        EXPECT_NEAR(negative[i], erp[i], 1e-4) << i;
        // The field in dB follows the e.r.p. one for one, so the whole map moves by the same 6 dB.
        EXPECT_NEAR(positive[i], erp[i] + 6, 1e-4) << i;
    }
    // Guards against a map of nothing but nodata, for which the loop would compare no fields at
    // all.
    EXPECT_GT(values, 100);
}

// Ctrl+C while a map is computed: status 130 and no file, neither the
// GeoTIFF nor a temporary one beside it.
TEST(TerrainCli, AnInterruptedMapLeavesNoFile) {
    const TempFolder folder;
    // A tile of one degree holds the whole circle: 35 km is less than the 39 km or so from 7.5°E
    // to its east and west edges at this latitude.
    const terrain::SyntheticTerrain shape = terrain::SrtmTile(TerrainKind::Fractal, 45, 7);
    const std::string tile = folder.Path("N45E007.tif");
    terrain::WriteElevationGeoTiff(tile, terrain::GenerateTerrain(shape));
    const std::string tif = folder.Path("map.tif");
    // Starts with the program's name, as argv[0], because the process is spawned here directly;
    // the test needs its pid to send the signal.
    const Args args = {"polemer-cli",
                       "map",
                       "--dem",
                       tile,
                       "--tx",
                       "45.5,7.5",
                       "--radius",
                       "35",
                       "--resolution",
                       "1",
                       "--tx-mast-height",
                       "50",
                       "--output",
                       tif,
                       "--kml",
                       folder.Path("map.kml"),
                       "--threshold",
                       "60"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay alive and unchanged until the
    // process is spawned.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's stderr to nowhere, so its messages don't mix with the test's own output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* envp[] = {nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and 0 on success. The child gets an empty
    // environment.
    ASSERT_EQ(posix_spawn(&pid, POLEMER_CLI, &actions, nullptr, argv.data(), envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Inside the computation, a minute of one core (7 million pixels of 1");
    // on a machine so busy that the program has not reached it yet, the
    // signal ends the process itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(pid, SIGINT);
    int status = 0;
    // Waits for the process to be gone before the folder is looked at; until then it could still
    // be removing its files.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // 130 is 128 + 2, the shell's convention for an end by SIGINT.
    const bool handled = WIFEXITED(status) && WEXITSTATUS(status) == 130;
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
    EXPECT_TRUE(handled || killed) << status;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"N45E007.tif"});
}

// Each fault: status 2, one line naming the input, nothing written.
TEST(TerrainCli, FaultsAreUsageErrorsNamingTheInputAndWriteNothing) {
    const TempFolder folder;
    const std::string tile = Tile(folder, Shape(TerrainKind::Fractal), "fractal.tif");
    terrain::SyntheticTerrain holed = Shape(TerrainKind::Flat);
    // The hole, 0.5 km in radius, lies on the path from 7.5°E to 7.58°E of the case below but
    // covers neither end. The fault must therefore be laid to the path and not to --tx or --rx.
    holed.voidLat = 45.5;
    holed.voidLon = 7.55;
    holed.voidRadiusKm = 0.5;
    const std::string holes = Tile(folder, holed, "holed.tif");
    std::ofstream(folder.Path("notes.txt")) << "no raster\n";
    // Announces two points of the horizontal pattern and gives one.
    std::ofstream(folder.Path("bad.msi")) << "NAME X\nHORIZONTAL 2\n0 0\n";
    const std::string out = folder.Path("out.tif");
    const std::string text = folder.Path("notes.txt");
    // The base commands leave out --tx, and p1546 also --rx, so that each case can supply them,
    // wrong or missing.
    const Args p1546 = {"p1546", "--tx-mast-height", "50", "--dem", tile};
    const Args map = {"map", "--dem",    tile, "--tx-mast-height", "50", "--radius",
                      "3",   "--output", out};
    // The error is a part of the first line on stderr, not the whole of it. The status is 2 except
    // in the last case, where the output's folder doesn't exist and 4 is expected.
    const struct {
        Args args;
        std::string error;
        int status;
    } cases[] = {
        {Join(p1546, {"--tx", "91,7.5", "--rx", "45.5,7.55"}), "--tx '91,7.5': ", 2},
        {Join(p1546, {"--tx", "45.5,7.5", "--rx", "abc"}), "--rx 'abc': ", 2},
        {Join(p1546, {"--tx", "45.5,7.5", "--rx", "45.5;7.55"}), "--rx '45.5;7.55': ", 2},
        {Join(p1546, {"--tx", "45.5,7.5", "--rx", "45.5,8.5"}),
         "--rx '45.5,8.5': the place 45.5,8.5 lies outside the elevation model", 2},
        {Join(p1546, {"--tx", "44,7.5", "--rx", "45.5,7.55"}),
         "--tx '44,7.5': the place 44,7.5 lies outside", 2},
        {{"p1546", "--tx-mast-height", "50", "--dem", holes, "--tx", "45.5,7.5", "--rx",
          "45.5,7.58"},
         "the path from --tx to --rx: the place 45.",
         2},
        {{"p1546", "--tx-mast-height", "50", "--dem", text, "--tx", "45.5,7.5", "--rx",
          "45.5,7.55"},
         "--dem " + text + ": not a raster GDAL reads",
         2},
        {{"p1546", "--tx-mast-height", "50", "--dem", folder.Path("none.hgt"), "--tx", "45.5,7.5",
          "--rx", "45.5,7.55"},
         "--dem " + folder.Path("none.hgt") + ": no such file",
         2},
        {{"p1546", "--dem", tile, "--tx", "45.5,7.5", "--rx", "45.5,7.55"},
         "--dem needs --tx-mast-height",
         2},
        {Join(p1546, {"--tx", "45.5,7.5"}), "--rx is missing", 2},
        {Join(p1546, {"--tx", "45.5,7.5", "--rx", "45.5,7.55", "--distance", "5"}),
         "--distance cannot be given with --dem", 2},
        {Join(p1546, {"--tx", "45.5,7.5", "--rx", "45.5,7.55", "--sea-mask", text}),
         "--sea-mask " + text + ": not a raster", 2},
        {{"profile", "--dem", tile, "--from", "45.5,7.5", "--to", "45.5N,7.5E"},
         "--from and --to name the same place",
         2},
        {{"profile", "--dem", tile, "--from", "45.5,7.5", "--to", "45.5,7.55", "--step", "0"},
         "--step '0': ",
         2},
        {{"profile", "--dem", tile, "--to", "45.5,7.55"}, "--from is required", 2},
        {Join(map, {"--tx", "45.5,8.5"}), "--tx '45.5,8.5': the place", 2},
        {Join(map, {"--tx", "45.5,7.5", "--kml", folder.Path("out.kml")}),
         "--kml and --threshold go together", 2},
        {Join(map, {"--tx", "45.5,7.5", "--radius", "0"}), "--radius '0': ", 2},
        {Join(map, {"--tx", "45.5,7.5", "--azimuth", "30"}), "--azimuth turns the pattern", 2},
        {Join(map, {"--tx", "45.5,7.5", "--antenna", folder.Path("bad.msi")}),
         "--antenna " + folder.Path("bad.msi") + ":", 2},
        {Join(map, {"--tx", "45.5,7.5", "--erp", "3", "--power", "100"}),
         "--erp cannot be given with --power", 2},
        {Join(map, {"--tx", "45.5,7.5", "--time", "70"}), "--time '70': ", 2},
        {Join(map, {"--tx", "45.5,7.5", "--feeder-loss", "-2"}),
         "--feeder-loss '-2': the feeder loss must be 0 dB or more", 2},
        {{"map", "--dem", tile, "--tx", "45.5,7.5", "--radius", "3", "--output", out},
         "map needs --tx-mast-height",
         2},
        {Join(map, {"--tx", "45.5,7.5", "--output", folder.Path("no/such/folder/m.tif")}),
         folder.Path("no/such/folder/m.tif"), 4},
    };
    for (const auto& c : cases) {
        std::string line;
        // Puts the command line into the trace, since the failures of all the cases come from the
        // same few lines.
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const CliRun run = RunPolemerCli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // With nothing on stderr this is an empty text, which fails the checks below instead of
        // reading a line that isn't there.
        const std::string first = Lines(run.err).empty() ? "" : Lines(run.err)[0];
        EXPECT_TRUE(first.starts_with("polemer-cli: ")) << run.err;
        EXPECT_NE(first.find(c.error), std::string::npos) << run.err;
        // The folder must hold just the four inputs after each case. The cases share it, so a file
        // left by one fails the later ones as well; look at the first failure.
        EXPECT_EQ(folder.Names(),
                  (std::vector<std::string>{"bad.msi", "fractal.tif", "holed.tif", "notes.txt"}));
    }
}

}  // namespace
