// Synthetic land cover: WorldCover classes in patches, a function of the place
// and the seed alone, and polemer-terrain-gen --kind landcover on a tile's posts.
#include <gdal.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "synthetic.h"
#include "tempfolder.h"

namespace {

using terrain::Raster;
using terrain::SyntheticTerrain;

SyntheticTerrain Tile(double lat, double lon, std::size_t posts = 201, double resolution = 9) {
    SyntheticTerrain s;
    s.lat = lat;
    s.lon = lon;
    s.posts = posts;
    s.resolution = resolution;
    s.featureKm = 3;
    return s;
}

TEST(SyntheticLandCover, PatchesOfFiveClassesTheSameForTheSameSeed) {
    const SyntheticTerrain s = Tile(45.25, 7.75);
    const Raster a = terrain::GenerateLandCover(s), b = terrain::GenerateLandCover(s);
    EXPECT_EQ(a.values, b.values);
    SyntheticTerrain other = s;
    other.seed = 2;
    const Raster c = terrain::GenerateLandCover(other);
    std::map<float, std::size_t> count;
    std::size_t differ = 0, sameAsEast = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        ++count[a.values[i]];
        differ += a.values[i] != c.values[i];
        if ((i + 1) % a.width != 0) sameAsEast += a.values[i] == a.values[i + 1];
    }
    ASSERT_EQ(count.size(), 5u);
    for (const float cls : {10.0f, 30.0f, 40.0f, 50.0f, 80.0f}) {
        EXPECT_GT(count[cls], a.values.size() / 50) << cls;  // each class a share of the tile
    }
    EXPECT_GT(differ, a.values.size() / 2);  // another seed, another cover
    // Patches, not noise: most cells have the class of their eastern neighbour.
    EXPECT_GT(sameAsEast, a.values.size() * 3 / 4);
}

// As the heights: tiles side by side share their edge posts' classes, and a
// finer tile over a coarser one agrees where their posts meet.
TEST(SyntheticLandCover, TilesJoinAndAgreeWhereTheyOverlap) {
    const Raster tile = terrain::GenerateLandCover(Tile(45.25, 7.75));
    const Raster east = terrain::GenerateLandCover(Tile(45.25, 8.25));
    const Raster north = terrain::GenerateLandCover(Tile(45.75, 7.75));
    for (std::size_t i = 0; i < 201; ++i) {
        EXPECT_EQ(tile.At(i, 200), east.At(i, 0)) << i;
        EXPECT_EQ(tile.At(0, i), north.At(200, i)) << i;
    }
    // 3" posts over 7.9-8.0°E, 45.25-45.35°N: every third is a 9" post.
    const Raster fine = terrain::GenerateLandCover(Tile(45.3, 7.95, 121, 3));
    const std::size_t row0 = 60, column0 = 160;  // of the coarse tile at (45.35, 7.9)
    std::size_t compared = 0;
    for (std::size_t r = 0; r < 121; r += 3) {
        for (std::size_t c = 0; c < 121; c += 3) {
            EXPECT_EQ(fine.At(r, c), tile.At(row0 + r / 3, column0 + c / 3)) << r << "," << c;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 41u * 41u);
}

TEST(SyntheticLandCover, SeaIsWaterAndTheVoidNoData) {
    SyntheticTerrain s = Tile(45.5, 7.5);
    s.kind = terrain::TerrainKind::SeaLand;
    s.voidLat = 45.52;
    s.voidLon = 7.6;
    s.voidRadiusKm = 1;
    const Raster cover = terrain::GenerateLandCover(s), sea = terrain::GenerateSeaMask(s);
    std::size_t voids = 0;
    for (std::size_t i = 0; i < cover.values.size(); ++i) {
        if (sea.values[i] != 0) {
            EXPECT_EQ(cover.values[i], 80) << i;
        }
        voids += cover.values[i] == terrain::kLandCoverVoid;
    }
    EXPECT_GT(voids, 50u);
}

std::string Gen(const std::string& folder, const std::string& args) {
    const std::string err = folder + "/err";
    const std::string command = "cd '" + folder +
                                "' && '" POLEMER_GEN_DIR "/polemer-terrain-gen' " + args + " 2> '" +
                                err + "'; echo $? >> '" + err + "'";
    (void)std::system(command.c_str());
    std::FILE* f = std::fopen(err.c_str(), "rb");
    std::string text;
    for (int c; f && (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    if (f) std::fclose(f);
    return text;
}

// The land cover of an SRTM tile lies on the tile's own posts, a Byte raster
// whose nodata is 0; an .hgt output or a sea mask is refused.
TEST(TerrainGenerator, LandCoverOnTheTilesPosts) {
    const polemer_test::TempFolder folder;
    ASSERT_EQ(Gen(folder.Path(""), "--kind fractal --srtm 45,7 --output ."), "0\n");
    ASSERT_EQ(Gen(folder.Path(""), "--kind landcover --srtm 45,7 --seed 3 --output c.tif"), "0\n");
    GDALAllRegister();
    GDALDatasetH hgt = GDALOpen(folder.Path("N45E007.hgt").c_str(), GA_ReadOnly);
    GDALDatasetH cover = GDALOpen(folder.Path("c.tif").c_str(), GA_ReadOnly);
    ASSERT_TRUE(hgt && cover);
    double a[6], b[6];
    GDALGetGeoTransform(hgt, a);
    GDALGetGeoTransform(cover, b);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
    EXPECT_EQ(GDALGetRasterXSize(cover), 1201);
    EXPECT_EQ(GDALGetRasterYSize(cover), 1201);
    GDALRasterBandH band = GDALGetRasterBand(cover, 1);
    EXPECT_EQ(GDALGetRasterDataType(band), GDT_Byte);
    int hasNodata = 0;
    EXPECT_EQ(GDALGetRasterNoDataValue(band, &hasNodata), 0);
    EXPECT_TRUE(hasNodata);
    std::vector<std::uint8_t> row(1201);
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 600, 1201, 1, row.data(), 1201, 1, GDT_Byte, 0, 0),
              CE_None);
    SyntheticTerrain s = terrain::SrtmTile(terrain::TerrainKind::Flat, 45, 7);
    s.seed = 3;
    s.featureKm = 3;
    const Raster expected = terrain::GenerateLandCover(s);
    for (std::size_t c = 0; c < 1201; ++c) EXPECT_EQ(row[c], expected.At(600, c)) << c;
    GDALClose(hgt);
    GDALClose(cover);

    for (const char* bad :
         {"--kind landcover --output c.hgt", "--kind landcover --sea-mask m.tif --output d.tif"}) {
        const std::string err = Gen(folder.Path(""), bad);
        EXPECT_TRUE(err.starts_with("polemer-terrain-gen: ")) << err;
        EXPECT_TRUE(err.ends_with("\n2\n")) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("c.hgt")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("d.tif")));
}

}  // namespace
