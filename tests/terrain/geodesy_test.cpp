// Places as planners type them, and the points along a geodesic against
// GeographicLib's own Line.
#include <gtest/gtest.h>
#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "geodesy.h"
#include "quoted.h"

namespace {

using terrain::GeoPoint;

TEST(GeoPointText, ReadsThePlannersFormats) {
    const struct {
        const char* text;
        double lat, lon;
    } cases[] = {
        {"55.75,37.62", 55.75, 37.62},
        {" 55.75 , 37.62 ", 55.75, 37.62},
        {"55.75 37.62", 55.75, 37.62},
        {"55.75N,37.62E", 55.75, 37.62},
        {"55.75S,37.62W", -55.75, -37.62},
        {"37.62E,55.75N", 55.75, 37.62},  // the letters say which is which
        {"55°45'N 37°37'E", 55.75, 37.0 + 37.0 / 60},
        {"55°45'30\"N,37°37'E", 55.0 + 45.5 / 60, 37.0 + 37.0 / 60},
        {"55:45:00N 37:37:00E", 55.75, 37.0 + 37.0 / 60},
        {"55.75 N, 37.62 E", 55.75, 37.62},
        {"55° 45' N 37° 37' E", 55.75, 37.0 + 37.0 / 60},
        {"55° 45' S, 37° 37' W", -55.75, -37.0 - 37.0 / 60},
        {"-33.9,151.2", -33.9, 151.2},
        {"90,180", 90, 180},
        {"-90,-180", -90, -180},
        // Typographic primes, a minus sign and a no-break space.
        {"55\u00B045\u203230\u2033N,37\u00B037\u2032E", 55.0 + 45.5 / 60, 37.0 + 37.0 / 60},
        {"\u221233.9,\u00A0151.2", -33.9, 151.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const GeoPoint p = terrain::ParseGeoPoint(c.text);
        EXPECT_NEAR(p.lat, c.lat, 1e-12);
        EXPECT_NEAR(p.lon, c.lon, 1e-12);
    }
}

TEST(GeoPointText, RefusesWhatIsNoPlaceNamingTheText) {
    for (const char* text :
         {"", "55.75", "55.75,", ",37.62", "55.75;37.62", "91,10", "-90.5,0", "45,180.5", "45,-200",
          "45,360", "55.75N,37.62N", "abc,def", "55.75,37.62,10", "55.75 37.62 10", "55 45 37 37",
          "nan,0", "45,inf", "1e999,0", "55,75,37,62",
          // Runs of colons that GeographicLib's reader itself does not survive.
          "1 2:3:4:5:6:7", "3  5:5113:12:305:5113:12:30", "3\"3:2:00 S 2", "55:45'N 37E",
          // The same mixture in symbols the reader knows beyond ASCII, hidden by
          // Latin-1 no-break spaces, and bytes that are no text at all.
          "3:52:0 1\xA0\xA0\xA0\u201F\xA0\xA0"
          "0:\xA0"
          "1\xA0"
          "2:30E",
          "55:45\u2019N 37E", "55*45:00,37", "55:45`,37", "55\xFF,37", "55,37\xC2",
          // A control character, quoted escaped in the message.
          "55\x1b[2J,37"}) {
        SCOPED_TRACE(text);
        try {
            (void)terrain::ParseGeoPoint(text);
            ADD_FAILURE() << "read as a place";
        } catch (const terrain::CoordinateError& error) {
            EXPECT_EQ(error.text(), text);
            EXPECT_NE(std::string(error.what()).find(Quoted(text)), std::string::npos);
            EXPECT_FALSE(error.why().empty());
        }
    }
}

TEST(GeoPointText, WritesWhatReadsBackExactly) {
    for (const GeoPoint p : {GeoPoint{45.50041666666667, 7.000416666666667},
                             GeoPoint{-0.1, 179.99999999999997}, GeoPoint{1e-7, -3e-9}}) {
        const GeoPoint back = terrain::ParseGeoPoint(terrain::GeoPointText(p));
        EXPECT_EQ(back.lat, p.lat);
        EXPECT_EQ(back.lon, p.lon);
    }
}

// Every point of PointsAlong within a millimetre of GeographicLib's position at
// the same distance, and the distance and azimuths those of its Inverse.
TEST(Geodesic, PointsAlongAreGeographicLibsToAMillimetre) {
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    const struct {
        GeoPoint from, to;
        std::size_t n;
    } cases[] = {
        {{45.5, 7.5}, {45.51, 7.52}, 20},        // 2 km
        {{45.5, 7.5}, {45.6, 7.8}, 300},         // 26 km, one stretch
        {{45.5, 7.5}, {45.2, 7.1}, 7},           // few, long steps
        {{55.75, 37.62}, {59.94, 30.31}, 6350},  // 635 km, many stretches
        {{0, 0}, {0.001, 8.9}, 9900},            // along the equator, 990 km
        {{-33.9, 151.2}, {-34.5, 150.3}, 1000},  // southern hemisphere
        {{10, 179.9}, {10.2, -179.8}, 400},      // across 180°
        {{70, 20}, {71.5, 28}, 3500},            // high latitude, 350 km
        {{79, 10}, {79.5, 40}, 600},             // to 80°
        {{84, 0}, {85, 90}, 500},                // beyond 80°: GeographicLib's points
        {{45, 7}, {45, 7.0000001}, 2},           // 8 mm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(terrain::GeoPointText(c.from) + " to " + terrain::GeoPointText(c.to));
        std::vector<GeoPoint> points(c.n + 1);
        const terrain::GeodesicPath path = terrain::PointsAlong(c.from, c.to, c.n, points);
        double s12, azi1, azi2;
        g.Inverse(c.from.lat, c.from.lon, c.to.lat, c.to.lon, s12, azi1, azi2);
        EXPECT_EQ(path.distance, s12);
        EXPECT_EQ(path.azimuth1, azi1);
        EXPECT_EQ(path.azimuth2, azi2);
        const GeographicLib::GeodesicLine line =
            g.InverseLine(c.from.lat, c.from.lon, c.to.lat, c.to.lon);
        double worst = 0;
        for (std::size_t i = 0; i <= c.n; ++i) {
            double lat, lon, off;
            line.Position(s12 * static_cast<double>(i) / static_cast<double>(c.n), lat, lon);
            g.Inverse(lat, lon, points[i].lat, points[i].lon, off);
            worst = std::max(worst, off);
            ASSERT_TRUE(points[i].lon >= -180 && points[i].lon <= 180) << i;
        }
        EXPECT_LT(worst, 1e-3);
        EXPECT_EQ(points.front().lat, c.from.lat);
        EXPECT_EQ(points.back().lon, c.to.lon);
    }
}

// A cell's area against GeographicLib's polygon of rhumb lines (a rhumb line
// along a parallel is the parallel): the cells of a map from the equator to
// the poles, the thinnest of a second, and the cells that touch a pole.
TEST(WrapLongitude, BringsAnyTurnIntoOne) {
    EXPECT_EQ(terrain::WrapLongitude(180.5), -179.5);
    EXPECT_EQ(terrain::WrapLongitude(-180.5), 179.5);
    EXPECT_EQ(terrain::WrapLongitude(540), 180);
    EXPECT_EQ(terrain::WrapLongitude(37.62), 37.62);
}

}  // namespace
