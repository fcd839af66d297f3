// Land cover: the class table (ESA WorldCover's and read from text), each
// profile point's class and clutter height, and the faults of a land cover.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "cluttertable.h"
#include "geodesy.h"
#include "landcover.h"
#include "profile.h"
#include "synthetic.h"
#include "tempfolder.h"

using terrain::ClutterTable;
using terrain::ClutterTableError;
using terrain::ElevationModel;
using terrain::GeoPoint;

namespace {

TEST(ClutterTable, WorldCoversClasses) {
    const ClutterTable table = ClutterTable::WorldCover();
    for (const int code : {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100}) {
        const terrain::ClutterClass* c = table.Find(code);
        ASSERT_NE(c, nullptr) << code;
        EXPECT_EQ(c->height, code == 10 || code == 50 ? 15 : 0) << code;
        EXPECT_EQ(c->water, code == 80) << code;
        EXPECT_FALSE(c->category.empty()) << code;
    }
    for (const int code : {-1, 0, 11, 85, 101, 255, 9000, 100000}) {
        EXPECT_EQ(table.Find(code), nullptr) << code;
    }
    EXPECT_EQ(table.Classes().size(), 11u);
}

TEST(ClutterTable, ReadsWhatATableMayHold) {
    // Columns in any order among others, a byte-order mark, CR LF, blanks,
    // empty lines; no category column at all in the second.
    const ClutterTable a = ClutterTable::Read(
        "\xEF\xBB\xBFnote, category ,height_m,class\r\n\r\n"
        "x, built-up , 20.5 ,111\r\n y,Water,0,512\n z,trees,+1e1,0\n");
    ASSERT_EQ(a.Classes().size(), 3u);
    EXPECT_EQ(a.Find(111)->height, 20.5);
    EXPECT_EQ(a.Find(111)->category, "built-up");
    EXPECT_FALSE(a.Find(111)->water);
    EXPECT_TRUE(a.Find(512)->water);
    EXPECT_EQ(a.Find(0)->height, 10);
    EXPECT_EQ(a.Find(1), nullptr);
    const ClutterTable b = ClutterTable::Read("class,height_m\n9000,100\n7,0");
    EXPECT_EQ(b.Find(9000)->height, 100);
    EXPECT_EQ(b.Find(7)->category, "");
}

TEST(ClutterTable, RefusesWhatIsNoTable) {
    struct Case {
        const char* text;
        std::size_t line;
        const char* words;  // in the message
    };
    const Case cases[] = {
        {"", 1, "the table is empty"},
        {"\n\n", 1, "the table is empty"},
        {"class,height\n10,5\n", 1, "no column 'height_m'"},
        {"height_m\n5\n", 1, "no column 'class'"},
        {"class,height_m,class\n10,5,10\n", 1, "named twice"},
        {"class,height_m\n", 1, "no class"},
        {"class,height_m\n10,5,3\n", 2, "2 cells expected"},
        {"class,height_m\n\n10.5,5\n", 3, "the class '10.5' is not a whole number from 0 to 9000"},
        {"class,height_m\n-1,5\n", 2, "'-1' is not a whole number"},
        {"class,height_m\n9001,5\n", 2, "'9001' is not a whole number"},
        {"class,height_m\n99999999999,5\n", 2, "is not a whole number"},
        {"class,height_m\n,5\n", 2, "the class '' is not"},
        {"class,height_m\n10,5\n10,6\n", 3, "the class 10 is given twice"},
        {"class,height_m\n10,-1\n", 2, "the height_m '-1' of class 10"},
        {"class,height_m\n10,100.5\n", 2, "from 0 to 100"},
        {"class,height_m\n10,nan\n", 2, "the height_m 'nan'"},
        {"class,height_m\n10,inf\n", 2, "the height_m 'inf'"},
        {"class,height_m\n10,1e400\n", 2, "the height_m '1e400'"},
        {"class,height_m\n10,5 m\n", 2, "the height_m '5 m'"},
        {"class,height_m,category\n80,2,WATER\n", 2,
         "the class 80 is water: its height_m must be 0"},
    };
    for (const Case& c : cases) {
        try {
            (void)ClutterTable::Read(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const ClutterTableError& error) {
            EXPECT_EQ(error.line(), c.line) << c.text;
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
                << c.text << " -> " << error.what();
        }
    }
}

// A flat elevation tile of 0.2° around (45.5, 7.5) and, over part of it, a
// land cover of 30" cells whose classes differ from cell to cell.
struct Fixture {
    polemer_test::TempFolder folder;
    ElevationModel dem;
    terrain::Raster cover;

    Fixture() {
        terrain::SyntheticTerrain tile;
        tile.posts = 241;
        terrain::WriteElevationGeoTiff(folder.Path("flat.tif"), terrain::GenerateTerrain(tile));
        dem.Add(folder.Path("flat.tif"));
        cover.width = 20;
        cover.height = 16;
        cover.transform = {7.42, 45.58, 30.0 / 3600, 30.0 / 3600};
        for (std::size_t i = 0; i < cover.width * cover.height; ++i) {
            cover.values.push_back(static_cast<float>(1 + (i * 7) % 40));
        }
        terrain::WriteLandCoverGeoTiff(folder.Path("cover.tif"), cover);
    }

    // Each class's height a quarter of its number; class 13 water.
    static ClutterTable Table() {
        std::string text = "class,height_m,category\n";
        for (int c = 1; c <= 40; ++c) {
            text +=
                std::to_string(c) + "," + (c == 13 ? "0,water" : std::to_string(c / 4.0) + ",x");
            text += "\n";
        }
        return ClutterTable::Read(text);
    }

    terrain::LandCover Cover(ClutterTable table) const {
        ElevationModel raster;
        raster.Add(folder.Path("cover.tif"));
        return terrain::LandCover(std::move(raster), std::move(table));
    }

    // The class of the cell containing a place.
    int ClassAt(GeoPoint p) const {
        const auto column = static_cast<std::size_t>(
            std::floor((p.lon - cover.transform.west) / cover.transform.dlon));
        const auto row = static_cast<std::size_t>(
            std::floor((cover.transform.north - p.lat) / cover.transform.dlat));
        return static_cast<int>(cover.At(row, column));
    }
};

// Every point takes the class of the cell it lies in and that class's height,
// 0 at sea (class kept) and on water; without land cover, no class and R = 0.
TEST(LandCoverProfile, EachPointTakesItsCellsClassAndHeight) {
    const Fixture f;
    const terrain::LandCover cover = f.Cover(Fixture::Table());
    const ClutterTable table = Fixture::Table();
    // A sea mask: sea west of 7.5°E.
    terrain::SyntheticTerrain coast;
    coast.kind = terrain::TerrainKind::SeaLand;
    coast.posts = 241;
    terrain::WriteMaskGeoTiff(f.folder.Path("mask.tif"), terrain::GenerateSeaMask(coast));
    ElevationModel mask;
    mask.Add(f.folder.Path("mask.tif"));

    const GeoPoint from{45.4551, 7.4312}, to{45.5712, 7.5771};
    const double step = 60;
    const auto path = terrain::MakeProfile(f.dem, &mask, from, to, step, &cover);
    std::vector<GeoPoint> places(path.size());
    terrain::PointsAlong(from, to, path.size() - 1, places);
    std::set<int> classes;
    bool sea = false, water = false, land = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const int code = f.ClassAt(places[i]);
        EXPECT_EQ(path[i].landCover, code) << i;
        classes.insert(code);
        const bool atSea = places[i].lon < 7.5 - 1e-6;
        if (std::abs(places[i].lon - 7.5) < 1.0 / 1200) continue;  // the coast's post
        EXPECT_EQ(path[i].surface == PathSurface::Sea, atSea) << i;
        const double want = atSea || code == 13 ? 0 : table.Find(code)->height;
        EXPECT_EQ(path[i].clutterHeight, want) << i;
        sea = sea || atSea;
        water = water || (!atSea && code == 13);
        land = land || (!atSea && code != 13);
    }
    // The path crosses many cells, at sea and on land, water among them.
    EXPECT_GT(classes.size(), 15u);
    EXPECT_TRUE(sea && land && water);

    for (const PathPoint& p : terrain::MakeProfile(f.dem, nullptr, from, to, step)) {
        EXPECT_EQ(p.landCover, kNoLandCover);
        EXPECT_EQ(p.clutterHeight, 0);
    }
}

// A point off the land cover, on its void, or of a class the table lacks: a
// fault naming the point (and the class); the maker's fault is LandCover.
TEST(LandCoverProfile, FaultsNameThePointAndTheClass) {
    Fixture f;
    f.cover.At(8, 10) = terrain::kLandCoverVoid;
    terrain::WriteLandCoverGeoTiff(f.folder.Path("cover.tif"), f.cover);
    const terrain::LandCover cover = f.Cover(Fixture::Table());
    const terrain::LandCover worldCover = f.Cover(ClutterTable::WorldCover());
    // The void cell's centre and a place east of the land cover's last column.
    const GeoPoint voidCell{45.58 - 8.5 / 120, 7.42 + 10.5 / 120}, east{45.5, 7.59};
    struct Case {
        const terrain::LandCover* cover;
        GeoPoint from, to;
        std::string words;
    };
    const Case cases[] = {
        {&cover, {45.5, 7.45}, east, "lies outside the land cover, which covers latitudes"},
        {&cover, {45.5, 7.45}, voidCell, "the land cover has no class at "},
        // Class 1 + (i·7) mod 40 at the first cell (45.58 - 1/240, 7.42 + 1/240): 1.
        {&worldCover,
         {45.578, 7.422},
         {45.5, 7.45},
         "the land cover's class 1 at 45.578,7.422 is not in the class table"},
    };
    for (const Case& c : cases) {
        try {
            (void)terrain::MakeProfile(f.dem, nullptr, c.from, c.to, 60, c.cover);
            ADD_FAILURE() << c.words;
        } catch (const terrain::ProfileMakingError& error) {
            EXPECT_EQ(error.fault(), terrain::ProfileFault::LandCover) << c.words;
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
                << c.words << " -> " << error.what();
        }
        terrain::ProfileMaker maker(f.dem, nullptr, c.cover);
        terrain::ProfileFault fault;
        EXPECT_TRUE(maker.Make(c.from, c.to, terrain::Inverse(c.from, c.to), 60, fault).empty());
        EXPECT_EQ(fault, terrain::ProfileFault::LandCover);
    }
}

}  // namespace
