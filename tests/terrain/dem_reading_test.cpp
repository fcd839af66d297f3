// The elevation model reads only what a job touches: the tiles of a folder
// that a path crosses, the blocks of a large raster around it; the heights
// read are GDAL's posts as they are in the file. Sizes a machine cannot hold
// are refused with their figure.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dem.h"
#include "memory.h"
#include "profile.h"
#include "tempfolder.h"
#include "testraster.h"

namespace {

using polemer_test::TempFolder;
using polemer_test::TestRaster;
using terrain::ElevationModel;
using terrain::GeoPoint;

// A raster of 40960 x 40960 posts at 1/4096° from (46, 7) to (36, 17), 6.7 GB
// of heights, in a VRT of a few hundred bytes over a GeoTIFF of 160 x 160
// pixels: each pixel of the GeoTIFF is 256 x 256 posts of the VRT, its value
// 100 + 50·row + column/4. A block of the model is 256 posts a side, so the
// edges of the blocks are where the heights change.
constexpr int kSmall = 160, kScale = 256, kLarge = kSmall * kScale;
constexpr double kPost = 1.0 / 4096;

float SmallValue(int row, int column) {
    return 100.0f + 50.0f * static_cast<float>(row) + 0.25f * static_cast<float>(column);
}

std::string WriteLargeVrt(const TempFolder& folder) {
    TestRaster small;
    small.width = small.height = kSmall;
    for (int r = 0; r < kSmall; ++r) {
        for (int c = 0; c < kSmall; ++c) small.values.push_back(SmallValue(r, c));
    }
    const double size = kScale * kPost;
    const double gt[6] = {7, size, 0, 46, 0, -size};
    std::copy(gt, gt + 6, small.gt);
    polemer_test::WriteTestRaster(folder.Path("small.tif"), small);
    const std::string n = std::to_string(kLarge), s = std::to_string(kSmall);
    std::ofstream(folder.Path("large.vrt"))
        << "<VRTDataset rasterXSize=\"" << n << "\" rasterYSize=\"" << n << "\">\n"
        << "<SRS>EPSG:4326</SRS>\n"
        << "<GeoTransform>7, 0.000244140625, 0, 46, 0, -0.000244140625</GeoTransform>\n"
        << "<VRTRasterBand dataType=\"Float32\" band=\"1\"><SimpleSource>\n"
        << "<SourceFilename relativeToVRT=\"1\">small.tif</SourceFilename>\n"
        << "<SourceBand>1</SourceBand>\n"
        << "<SrcRect xOff=\"0\" yOff=\"0\" xSize=\"" << s << "\" ySize=\"" << s << "\"/>\n"
        << "<DstRect xOff=\"0\" yOff=\"0\" xSize=\"" << n << "\" ySize=\"" << n << "\"/>\n"
        << "</SimpleSource></VRTRasterBand></VRTDataset>\n";
    return folder.Path("large.vrt");
}

// The place of the VRT's post (row, column), fractional between posts.
GeoPoint LargePost(double row, double column) {
    return {46 - (row + 0.5) * kPost, 7 + (column + 0.5) * kPost};
}

TEST(ElevationModelReading, ALargeRasterIsReadInTheBlocksAPathTouches) {
    const TempFolder folder;
    const std::string vrt = WriteLargeVrt(folder);
    ElevationModel dem;
    dem.Add(vrt);
    EXPECT_EQ(dem.BytesHeld(), 0u);  // adding reads where the raster lies, no height
    // The whole raster would take its 6.7 GB; a box of 0.1° a few blocks.
    EXPECT_GE(dem.BytesToHold(36, 46, 7, 17), std::uint64_t{kLarge} * kLarge * 4);
    EXPECT_LT(dem.BytesToHold(40, 40.1, 10, 10.1), std::uint64_t{8} << 20);

    // A path of 1.4 km.
    // within one pixel of the GeoTIFF, (80, 80)
    const GeoPoint from{40.97, 12.03}, to{40.97, 12.0467};
    const auto profile = terrain::MakeProfile(dem, nullptr, from, to, 30);
    ASSERT_GT(profile.size(), 40u);
    EXPECT_GT(dem.BytesHeld(), 0u);
    EXPECT_LE(dem.BytesHeld(), std::uint64_t{2} << 20);
    for (const auto& point : profile) EXPECT_EQ(point.height, SmallValue(80, 80));
}

TEST(ElevationModelReading, HeightsFromBlocksAreThePostsOfTheFile) {
    const TempFolder folder;
    ElevationModel dem;
    dem.Add(WriteLargeVrt(folder));
    // Posts on both sides of the edges of blocks, in the middle and at the
    // raster's own edges (the last blocks are narrower).
    for (const int row : {0, 255, 256, 257, 20479, 20480, 40703, 40704, kLarge - 1}) {
        for (const int column : {0, 255, 256, 511, 512, 30000, kLarge - 2, kLarge - 1}) {
            SCOPED_TRACE(std::to_string(row) + " " + std::to_string(column));
            EXPECT_EQ(dem.Height(LargePost(row, column)),
                      SmallValue(row / kScale, column / kScale));
        }
    }
    // Halfway between two posts either side of an edge: the mean of the two
    // values, the four posts from one block with its last row and column.
    const double mean = (double(SmallValue(3, 1)) + SmallValue(3, 2)) / 2;
    EXPECT_DOUBLE_EQ(dem.Height(LargePost(3 * kScale + 7, 2 * kScale - 0.5)), mean);
    const double corner =
        (double(SmallValue(1, 1)) + SmallValue(1, 2) + SmallValue(2, 1) + SmallValue(2, 2)) / 4;
    EXPECT_DOUBLE_EQ(dem.Height(LargePost(2 * kScale - 0.5, 2 * kScale - 0.5)), corner);
}

// Threads meeting blocks not read yet: each block read once, every height
// the file's.
TEST(ElevationModelReading, ThreadsReadTheBlocksTogether) {
    const TempFolder folder;
    ElevationModel dem;
    dem.Add(WriteLargeVrt(folder));
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&dem, &wrong, i] {
            std::mt19937 random(7);  // the same places in every thread, in turn
            std::uniform_int_distribution<int> post(0, 8 * 256 - 1);  // 64 blocks
            for (int k = 0; k < 2000; ++k) {
                const int row = post(random), column = post(random);
                if (dem.Height(LargePost(row, column)) !=
                    SmallValue(row / kScale, column / kScale)) {
                    ++wrong[i];
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
    EXPECT_EQ(dem.BytesHeld(), std::uint64_t{64} * 257 * 257 * 4);  // each once
}

// 40 tiles of 11 x 11 posts at 0.01°, side by side along the equator (their
// edge posts shared), heights by tile: more tiles than the model keeps open.
std::string WriteRowOfTiles(const TempFolder& folder) {
    std::filesystem::create_directory(folder.Path("tiles"));
    for (int i = 0; i < 40; ++i) {
        TestRaster t;
        t.width = t.height = 11;
        t.values.assign(121, static_cast<float>(10 * i));
        const double gt[6] = {0.1 * i - 0.005, 0.01, 0, 0.055, 0, -0.01};
        std::copy(gt, gt + 6, t.gt);
        polemer_test::WriteTestRaster(folder.Path("tiles/t" + std::to_string(100 + i) + ".tif"), t);
    }
    return folder.Path("tiles");
}

TEST(ElevationModelReading, AFolderOfTilesIsReadOnlyWhereAPathGoes) {
    const TempFolder folder;
    const std::string tiles = WriteRowOfTiles(folder);
    constexpr std::uint64_t kTile = 11 * 11 * 4;
    ElevationModel dem;
    dem.Add(tiles);
    ASSERT_EQ(dem.Tiles().size(), 40u);
    EXPECT_EQ(dem.BytesHeld(), 0u);
    // 1 km inside the sixth tile.
    (void)terrain::MakeProfile(dem, nullptr, {0.01, 0.52}, {0.01, 0.529}, 100);
    EXPECT_EQ(dem.BytesHeld(), kTile);
    // Across all 40 (445 km): every tile read, files opened again in turn.
    ElevationModel all;
    all.Add(tiles);
    const auto profile = terrain::MakeProfile(all, nullptr, {0, 0.001}, {0, 3.999}, 1000);
    EXPECT_EQ(all.BytesHeld(), 40 * kTile);
    for (const auto& point : profile) {
        const double lon = point.distance / profile.back().distance * 3.998 + 0.001;
        const int tile = std::min(39, static_cast<int>(lon / 0.1));
        if (std::abs(lon - 0.1 * std::round(lon / 0.1)) > 1e-3) {
            ASSERT_EQ(point.height, 10.0 * tile) << point.distance;
        }
    }
}

TEST(Memory, ASizeTheMachineCannotHoldIsRefusedWithItsFigure) {
    EXPECT_EQ(terrain::MemoryText(700), "700 bytes");
    EXPECT_EQ(terrain::MemoryText(6'400'000'000), "6.4 GB");
    EXPECT_EQ(terrain::MemoryText(5'000'000), "5 MB");
    EXPECT_EQ(terrain::MemoryText(999'999), "1 MB");
    const std::uint64_t usable = terrain::UsableMemory();
    ASSERT_GT(usable, 1u << 20);
    EXPECT_NO_THROW(terrain::CheckMemory(usable / 2, "the map"));
    try {
        terrain::CheckMemory(usable + 1, "the map of 2000000000 pixels");
        ADD_FAILURE() << "taken";
    } catch (const terrain::MemoryError& error) {
        const std::string what = error.what();
        EXPECT_TRUE(what.starts_with("the map of 2000000000 pixels would take ")) << what;
        EXPECT_NE(what.find(terrain::MemoryText(usable + 1)), std::string::npos) << what;
        EXPECT_EQ(error.bytes(), usable + 1);
    }
}

// A process limited below the machine (ulimit -v) can hold only its limit:
// a job that fits the machine but not the limit is refused all the same.
[[noreturn]] void RefuseBeyondTheLimit() {
    const rlim_t limit = rlim_t{3} << 30;
    rlimit l{};
    l.rlim_cur = l.rlim_max = limit;
    if (setrlimit(RLIMIT_AS, &l) != 0) std::exit(2);
    if (terrain::UsableMemory() > limit) std::exit(3);
    try {
        terrain::CheckMemory(std::uint64_t{4} << 30, "the job");
    } catch (const terrain::MemoryError&) {
        std::exit(0);
    }
    std::exit(4);
}

TEST(Memory, TheProcesssLimitIsWhatItCanHold) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under a limit of address space";
#endif
    EXPECT_EXIT(RefuseBeyondTheLimit(), testing::ExitedWithCode(0), "");
}

}  // namespace
