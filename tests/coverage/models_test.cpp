// The models a process keeps: read once, read again when a file changed.
#include "models.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>

#include "tempfolder.h"
#include "testraster.h"

namespace {

using polemer_test::TempFolder;

// A 3x3 tile of one height around (45.5, 7.5), 0.01° between posts.
void WriteTile(const std::string& path, float height) {
    polemer_test::TestRaster r;
    r.width = r.height = 3;
    r.values.assign(9, height);
    const double gt[6] = {7.485, 0.01, 0, 45.515, 0, -0.01};
    std::copy(gt, gt + 6, r.gt);
    polemer_test::WriteTestRaster(path, r);
}

// Sets a file's modification time, as a copy that keeps times does.
void SetModified(const std::string& path, long seconds) {
    struct utimbuf times {
        seconds, seconds
    };
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

double HeightOf(const coverage::Models& models) {
    return models.dem.Height({45.5, 7.5});
}

TEST(CachedModels, KeptWhileTheFilesStayAsTheyWere) {
    const TempFolder folder;
    const std::string tile = folder.Path("a.tif"), mask = folder.Path("mask.tif");
    WriteTile(tile, 100);
    WriteTile(mask, 0);
    SetModified(tile, 1000);
    const auto first = coverage::CachedModels({tile}, std::nullopt);
    EXPECT_EQ(HeightOf(*first), 100);
    EXPECT_EQ(coverage::CachedModels({tile}, std::nullopt), first);
    EXPECT_EQ(first->SeaMask(), nullptr);

    // Rewritten in place, the same size: only the time tells.
    WriteTile(tile, 200);
    SetModified(tile, 2000);
    const auto rewritten = coverage::CachedModels({tile}, std::nullopt);
    EXPECT_NE(rewritten, first);
    EXPECT_EQ(HeightOf(*rewritten), 200);
    EXPECT_EQ(HeightOf(*first), 100) << "a model handed out stays as it was read";

    // Replaced by a rename with the old file's time: another file.
    const std::string other = folder.Path("b.tif");
    WriteTile(other, 300);
    SetModified(other, 2000);
    std::filesystem::rename(other, tile);
    const auto replaced = coverage::CachedModels({tile}, std::nullopt);
    EXPECT_EQ(HeightOf(*replaced), 300);

    // A tile rewritten inside a named folder, the folder's time kept.
    const auto inFolder = coverage::CachedModels({folder.Path("")}, mask);
    ASSERT_NE(inFolder->SeaMask(), nullptr);
    WriteTile(mask, 1);
    SetModified(mask, 5000);
    EXPECT_NE(coverage::CachedModels({folder.Path("")}, mask), inFolder);
    // Other files, or no mask, are other models.
    EXPECT_NE(coverage::CachedModels({tile}, mask), coverage::CachedModels({tile}, std::nullopt));
}

TEST(CachedModels, FilesThatCannotBeReadSayWhich) {
    const TempFolder folder;
    WriteTile(folder.Path("a.tif"), 100);
    const struct {
        std::vector<std::string> dem;
        std::optional<std::string> mask;
        bool seaMask;
    } cases[] = {
        {{folder.Path("none.tif")}, std::nullopt, false},
        {{}, std::nullopt, false},
        {{folder.Path("a.tif")}, folder.Path("none.tif"), true},
    };
    for (const auto& c : cases) {
        try {
            (void)coverage::CachedModels(c.dem, c.mask);
            ADD_FAILURE() << "no error";
        } catch (const coverage::ModelsError& error) {
            EXPECT_EQ(error.seaMask(), c.seaMask) << error.what();
        }
    }
}

}  // namespace
