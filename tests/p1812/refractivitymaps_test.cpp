// The reader of the ΔN and N0 maps, on a map of our own making in the
// format of ITU's (never ITU's own, which may not be redistributed): the
// value 100·row + column, which bilinear interpolation reproduces exactly
// anywhere, so that the orientation and the weights show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "refractivitymaps.h"

using namespace p1812;

namespace {

// The synthetic map as text; the cell of row `row`, column 5 written as `cell` when given.
std::string SyntheticMap(std::size_t rows = RefractivityMap::kRows,
                         std::size_t columns = RefractivityMap::kColumns, std::size_t row = 0,
                         const char* cell = nullptr) {
    std::string text;
    for (std::size_t k = 0; k < rows; ++k) {
        for (std::size_t j = 0; j < columns; ++j) {
            text += "  ";
            text += cell && k == row && j == 5 ? cell : std::to_string(100 * k + j) + ".000";
        }
        text += "\r\n";
    }
    return text;
}

// The synthetic value at latitude phi and longitude psi in 0-360.
double Expected(double phi, double psi) {
    return 100 * (90 - phi) / 1.5 + psi / 1.5;
}

}  // namespace

TEST(P1812Maps, OrientationAndBilinearInterpolation) {
    const RefractivityMap map = ReadRefractivityMap(SyntheticMap());
    EXPECT_EQ(map.At(std::size_t{0}, std::size_t{0}), 0);
    EXPECT_EQ(map.At(std::size_t{120}, std::size_t{240}), 12240);
    struct Point {
        double phi, psi;
    };
    // Posts, points between them, the poles, both ends of the longitudes.
    for (const Point p :
         {Point{90, 0}, Point{-90, 360}, Point{88.5, 1.5}, Point{53.18551669, 10.7},
          Point{-33.3, 151.2}, Point{0, 180}, Point{75, 359.9}, Point{-89.9, 0.1}}) {
        EXPECT_NEAR(map.At(p.phi, p.psi), Expected(p.phi, p.psi), 1e-9) << p.phi << ", " << p.psi;
    }
    // Beyond the grid, its edge.
    EXPECT_EQ(map.At(95.0, 400.0), Expected(90, 360));
    EXPECT_EQ(map.At(std::nan(""), -400.0), Expected(90, 0));
    // A western longitude is read 360° further east.
    EXPECT_NEAR(map.At(53.18551669, -6.32677344), Expected(53.18551669, 360 - 6.32677344), 1e-9);
}

TEST(P1812Maps, TextsThatAreNoMapNameTheLine) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;
    };
    const Case cases[] = {
        {"a row short", SyntheticMap(121, 240), 1},
        {"a row long", SyntheticMap(121, 242), 1},
        {"a row missing", SyntheticMap(120), 120},
        {"a row too many", SyntheticMap(122), 122},
        {"a letter in a number", SyntheticMap(121, 241, 12, "12o5.0"), 13},
        {"NaN", SyntheticMap(121, 241, 3, "nan"), 4},
        {"a decimal comma", SyntheticMap(121, 241, 7, "705,0"), 8},
        {"empty", "", 1},
    };
    for (const Case& c : cases) {
        try {
            ReadRefractivityMap(c.text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const MapSyntaxError& error) {
            EXPECT_EQ(error.line(), c.line) << c.what << ": " << error.what();
        }
    }
}
