// Stations' maps combined: the composite, the best server, the C/I and the areas.
#include "combine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using network::Combiner;
using terrain::Raster;

const terrain::GeoTransform kGrid{37.0, 56.0, 0.01, 0.01};

Raster Map(std::initializer_list<float> values) {
    Raster r;
    r.width = 3;
    r.height = 2;
    r.transform = kGrid;
    r.values = values;
    return r;
}

constexpr float N = Raster::kNodata;

TEST(Combine, CompositeIsThePowerSumAndBestServerTheStrongest) {
    Combiner combiner(kGrid, 3, 2, 2, {});
    combiner.Add(0, Map({50, 40, N, 60, N, 30}));
    combiner.Add(1, Map({50, 45, N, 59, 20, N}));
    const network::Bands bands = combiner.Finish();
    // Two equal fields: +3.01 dB.
    EXPECT_NEAR(bands.composite.values[0], 50 + 10 * std::log10(2.0), 1e-5);
    EXPECT_NEAR(bands.composite.values[1], 10 * std::log10(1e4 + std::pow(10.0, 4.5)), 1e-5);
    EXPECT_EQ(bands.composite.values[2], N);
    EXPECT_EQ(bands.composite.values[4], 20);
    // The first of equals, the strongest otherwise, 1-based.
    const float best[] = {1, 2, N, 1, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bands.bestServer.values[i], best[i]) << i;
    EXPECT_FALSE(bands.ci.has_value());
}

TEST(Combine, CiIsTheWantedAgainstItsCoChannelStations) {
    network::CombineOptions options;
    options.wanted = 1;
    options.coChannel = {true, true, false};
    options.threshold = 40;
    options.protectionRatio = 10;
    Combiner combiner(kGrid, 3, 2, 3, options);
    const Raster a = Map({50, 30, 45, N, 41, 20});
    const Raster wanted = Map({55, 45, 50, 60, N, 44});
    combiner.Add(0, a);
    combiner.Add(1, wanted);
    combiner.Add(2, Map({90, 90, 90, 90, 90, 90}));  // another channel: no interference
    const network::Bands bands = combiner.Finish();
    ASSERT_TRUE(bands.ci.has_value());
    // C/I is the difference of the two single-station maps.
    for (int i : {0, 1, 2, 5}) EXPECT_FLOAT_EQ(bands.ci->values[i], wanted.values[i] - a.values[i]);
    EXPECT_EQ(bands.ci->values[3], N);  // no interferer: unbounded
    EXPECT_EQ(bands.ci->values[4], N);  // no wanted signal

    const network::Areas areas = combiner.FinishAreas();
    const double row0 = network::PixelAreaKm2(kGrid, 0), row1 = network::PixelAreaKm2(kGrid, 1);
    EXPECT_DOUBLE_EQ(areas.served[0], row0 * 2 + row1);      // 50, 45; 41
    EXPECT_DOUBLE_EQ(areas.served[1], row0 * 3 + row1 * 2);  // 55, 45, 50; 60, 44
    // Above 40 and C/I >= 10: 55/50 no, 45/30 yes, 50/45 no; 60 (no interferer) yes, 44/20 yes.
    EXPECT_DOUBLE_EQ(*areas.protectedArea, row0 + row1 * 2);
}

TEST(Combine, TilesCombineToTheWholeGrid) {
    const Raster maps[] = {Map({50.5f, 40, 33, 60, N, 30}), Map({49, 45.25f, N, 59, 20, 31}),
                           Map({12, 70, 44, 1, 2, 3})};
    Combiner whole(kGrid, 3, 2, 3, {});
    for (int k = 0; k < 3; ++k) whole.Add(k, maps[k]);
    const network::Bands all = whole.Finish();
    // The second row alone, as a tile of its own.
    terrain::GeoTransform tileGrid = kGrid;
    tileGrid.north -= kGrid.dlat;
    Combiner tile(tileGrid, 3, 1, 3, {});
    for (int k = 0; k < 3; ++k) {
        Raster part;
        part.width = 3;
        part.height = 1;
        part.transform = tileGrid;
        part.values.assign(maps[k].values.begin() + 3, maps[k].values.end());
        tile.Add(k, part);
    }
    const network::Bands lower = tile.Finish();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lower.composite.values[i], all.composite.values[3 + i]);
        EXPECT_EQ(lower.bestServer.values[i], all.bestServer.values[3 + i]);
    }
}

TEST(Combine, PixelAreaOnTheEllipsoid) {
    // A whole 1° band of latitude at the equator: 2πa²·sin(1°) on a sphere of
    // the equatorial radius; the ellipsoid's flattening takes off about 0.7 %.
    const terrain::GeoTransform band{-180, 1, 1, 1};
    double area = 0;
    for (int column = 0; column < 360; ++column) area += network::PixelAreaKm2(band, 0);
    const double sphere =
        2 * std::numbers::pi * 6378.137 * 6378.137 * std::sin(std::numbers::pi / 180);
    EXPECT_NEAR(area / sphere, 1, 0.01);
    EXPECT_LT(area, sphere);
    // Towards the pole a pixel of the same size in degrees shrinks with cos φ.
    const terrain::GeoTransform north{0, 61, 1, 1};
    EXPECT_NEAR(network::PixelAreaKm2(north, 0) / network::PixelAreaKm2(band, 0),
                std::cos(60.5 * std::numbers::pi / 180), 0.01);
}

TEST(Combine, MapsInOrderOnTheGrid) {
    Combiner combiner(kGrid, 3, 2, 2, {});
    EXPECT_THROW(combiner.Add(1, Map({1, 2, 3, 4, 5, 6})), std::logic_error);
    Raster wrong = Map({1, 2, 3, 4, 5, 6});
    wrong.width = 2;
    EXPECT_THROW(combiner.Add(0, wrong), std::invalid_argument);
}

}  // namespace
