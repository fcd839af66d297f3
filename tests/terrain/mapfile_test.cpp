// Map files: the GeoTIFF read back with GDAL (place, nodata, metadata, values);
// the KML opened by GDAL's own KML reader, its contour a circle of the right
// radius on a radial field, and on a rough field every pixel well inside a
// polygon at or above the threshold and every one well outside below it;
// failures that leave nothing behind.
#include "mapfile.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>

#include "tempfolder.h"

namespace {

using terrain::Raster;

// The centre for the fields below, and the length of one degree of latitude on a sphere of 6371 km
// radius, about 111.19 km.
constexpr double kLat0 = 45, kLon0 = 7;
constexpr double kKmPerDegree = 6371 * std::numbers::pi / 180;

// Km east and north of (kLat0, kLon0) on a local plane.
double RadiusKm(double lat, double lon) {
    // A degree of longitude is shortened by the cosine of the fixed centre latitude, to about 78.6
    // km, and not by that of lat, so this holds only near the centre. The radial test builds its
    // field and measures its contour with this same formula, so the plane's deviation from true
    // distances cancels out there.
    return std::hypot((lon - kLon0) * kKmPerDegree * std::cos(kLat0 * std::numbers::pi / 180),
                      (lat - kLat0) * kKmPerDegree);
}

// A raster of n × n pixels of `step` degrees centred on (kLat0, kLon0), each
// pixel the field at its centre; nodata beyond `radius` km.
Raster Field(std::size_t n, double step, double radius,
             const std::function<double(double lat, double lon)>& field) {
    Raster r;
    r.width = r.height = n;
    // West and north are the outer edges of the raster, half its extent from the centre. With an
    // odd n the middle pixel's centre falls on (kLat0, kLon0): for n = 101 and step 0.01 the west
    // edge is 7 - 0.505 = 6.495 and column 50 is centred on 7.
    r.transform = {kLon0 - step * static_cast<double>(n) / 2,
                   kLat0 + step * static_cast<double>(n) / 2, step, step};
    r.values.resize(n * n);
    for (std::size_t row = 0; row < n; ++row) {
        for (std::size_t col = 0; col < n; ++col) {
            const double lat = r.transform.RowCentreLat(row),
                         lon = r.transform.ColumnCentreLon(col);
            // The field is not evaluated beyond the radius. Its double result is stored as float,
            // so later comparisons with a threshold see the rounded value.
            r.At(row, col) =
                RadiusKm(lat, lon) > radius ? Raster::kNodata : static_cast<float>(field(lat, lon));
        }
    }
    return r;
}

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison of a kept
// file relies on. A file that cannot be opened gives an empty string, not an error.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The polygons of a KML file as GDAL's KML reader gives them, in one
// multipolygon; not the ground overlay, which the reader gives as the polygon
// of its box with the image's name.
OGRGeometryH ReadPolygons(const std::string& path) {
    // Registering the drivers again is harmless, so each caller may come here without having
    // opened anything before. The returned geometry belongs to the caller, who must destroy it. If
    // the file does not open, the expectation fails and an empty multipolygon is returned, so the
    // callers' own checks still run.
    GDALAllRegister();
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    EXPECT_NE(ds, nullptr) << path;
    OGRGeometryH all = OGR_G_CreateGeometry(wkbMultiPolygon);
    if (!ds) return all;
    for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(ds, l);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            // This reference is borrowed from the feature and dies with it. OGR_G_AddGeometry
            // below stores a copy, which is why the feature can be destroyed at the end of each
            // turn.
            OGRGeometryH g = OGR_F_GetGeometryRef(feature);
            const int icon = OGR_F_GetFieldIndex(feature, "icon");
            // The index is negative when the layer has no such field, so it is tested before the
            // field is read. Clearing g drops the overlay's box but still lets the loop reach the
            // destruction of the feature.
            if (icon >= 0 && OGR_F_IsFieldSetAndNotNull(feature, icon)) g = nullptr;
            if (g) {
                // Flattening removes the height flag from the type, so a polygon whose coordinates
                // carry an altitude is recognised like a flat one.
                const auto type = wkbFlatten(OGR_G_GetGeometryType(g));
                if (type == wkbPolygon) {
                    OGR_G_AddGeometry(all, g);
                } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
                    // Only polygons that are direct members of the collection are taken; points,
                    // lines and deeper collections are passed over.
                    for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) {
                        OGRGeometryH part = OGR_G_GetGeometryRef(g, i);
                        if (wkbFlatten(OGR_G_GetGeometryType(part)) == wkbPolygon) {
                            OGR_G_AddGeometry(all, part);
                        }
                    }
                }
            }
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(ds);
    return all;
}

// The edges of every ring of a multipolygon, outer and inner alike: a point is
// inside when a ray from it crosses them an odd number of times.
struct Segment {
    double x0, y0, x1, y1;
};
std::vector<Segment> Edges(OGRGeometryH multipolygon) {
    // Polygon and ring membership is dropped on purpose: with the odd-even rule a point in a hole
    // crosses the hole's ring as well as the outer one, and the two crossings cancel.
    std::vector<Segment> edges;
    for (int p = 0; p < OGR_G_GetGeometryCount(multipolygon); ++p) {
        OGRGeometryH polygon = OGR_G_GetGeometryRef(multipolygon, p);
        for (int r = 0; r < OGR_G_GetGeometryCount(polygon); ++r) {
            OGRGeometryH ring = OGR_G_GetGeometryRef(polygon, r);
            // Starting at 1 pairs each point with the one before, so n points give n - 1 edges.
            // The closing edge is there because a ring repeats its first point as its last;
            // without that the crossing count in Inside would be wrong.
            for (int i = 1; i < OGR_G_GetPointCount(ring); ++i) {
                edges.push_back({OGR_G_GetX(ring, i - 1), OGR_G_GetY(ring, i - 1),
                                 OGR_G_GetX(ring, i), OGR_G_GetY(ring, i)});
            }
        }
    }
    return edges;
}
bool Inside(const std::vector<Segment>& edges, double x, double y) {
    bool inside = false;
    for (const Segment& e : edges) {
        // The ray runs towards greater x. Comparing both ends with a strict > skips horizontal
        // edges, which also keeps the division from a zero divisor, and counts a vertex shared by
        // two edges consistently. For the edge (0,0) to (2,2) and y = 1 the crossing lies at x =
        // 1: a point at x = 0.5 toggles, one at 1.5 does not.
        if ((e.y0 > y) != (e.y1 > y) && x < e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0)) {
            inside = !inside;
        }
    }
    return inside;
}
// Nearest distance to an edge in degrees, longitude and latitude weighted alike, so that it can be
// compared directly with the pixel step. Without edges it is infinite.
double Distance(const std::vector<Segment>& edges, double x, double y) {
    double nearest = INFINITY;
    for (const Segment& e : edges) {
        const double dx = e.x1 - e.x0, dy = e.y1 - e.y0, length2 = dx * dx + dy * dy;
        // The share of the way along the edge at which the perpendicular from the point falls,
        // clamped so that beyond an end the distance is to that end. A zero-length edge takes t =
        // 0 and is treated as a point.
        const double t =
            length2 > 0 ? std::clamp(((x - e.x0) * dx + (y - e.y0) * dy) / length2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(x - e.x0 - t * dx, y - e.y0 - t * dy));
    }
    return nearest;
}

TEST(GeoTiff, PlaceNodataMetadataAndValuesReadBack) {
    const polemer_test::TempFolder folder;
    const Raster map = Field(101, 0.01, 40, [](double lat, double lon) {
        return 50 + 10 * std::sin(lat * 7) + std::cos(lon * 3);
    });
    const std::string path = folder.Path("map.tif");
    terrain::WriteGeoTiff(path, map,
                          {{"POLEMER_TX", "45,7"},
                           {"POLEMER_FREQUENCY_MHZ", "600"},
                           {"POLEMER_COMMAND", "polemer-cli map --tx 45,7 --antenna \"a b.msi\""}});
    // A single name shows that the metadata went into the TIFF itself and not into a sidecar, and
    // that no temporary file stayed behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"map.tif"});

    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(GDALGetRasterCount(ds), 1);
    EXPECT_EQ(GDALGetRasterXSize(ds), 101);
    EXPECT_EQ(GDALGetRasterYSize(ds), 101);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    // The origin is the outer corner of the first pixel, 50.5 pixels from the centre, and not that
    // pixel's centre. The row step is negative because rows run from north to south.
    EXPECT_NEAR(gt[0], 7 - 0.505, 1e-12);
    EXPECT_NEAR(gt[3], 45 + 0.505, 1e-12);
    EXPECT_NEAR(gt[1], 0.01, 1e-15);
    EXPECT_NEAR(gt[5], -0.01, 1e-15);
    EXPECT_EQ(gt[2], 0);
    EXPECT_EQ(gt[4], 0);
    OGRSpatialReferenceH srs = GDALGetSpatialRef(ds);
    ASSERT_NE(srs, nullptr);
    EXPECT_STREQ(OSRGetAuthorityName(srs, nullptr), "EPSG");
    EXPECT_STREQ(OSRGetAuthorityCode(srs, nullptr), "4326");
    EXPECT_STREQ(GDALGetMetadataItem(ds, "POLEMER_TX", nullptr), "45,7");
    EXPECT_STREQ(GDALGetMetadataItem(ds, "POLEMER_FREQUENCY_MHZ", nullptr), "600");
    // The quotes and spaces of a command line must come back unchanged, although GDAL keeps its
    // metadata as XML inside the TIFF.
    EXPECT_STREQ(GDALGetMetadataItem(ds, "POLEMER_COMMAND", nullptr),
                 "polemer-cli map --tx 45,7 --antenna \"a b.msi\"");

    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    EXPECT_EQ(GDALGetRasterDataType(band), GDT_Float32);
    // GDAL returns a number even for a band with no nodata value, so the flag is needed to show
    // that it was really set.
    int hasNodata = 0;
    EXPECT_EQ(GDALGetRasterNoDataValue(band, &hasNodata), Raster::kNodata);
    EXPECT_TRUE(hasNodata);
    std::vector<float> values(map.values.size());
    ASSERT_EQ(
        GDALRasterIO(band, GF_Read, 0, 0, 101, 101, values.data(), 101, 101, GDT_Float32, 0, 0),
        CE_None);
    EXPECT_EQ(values, map.values);
    EXPECT_EQ(values[0], Raster::kNodata);  // the corners lie beyond 40 km
    GDALClose(ds);
}

TEST(Kml, ContourOfARadialFieldIsItsCircle) {
    const polemer_test::TempFolder folder;
    // 80 - 20 log10(r + 0.1) dB reaches 62 dB at r = 10^0.9 - 0.1 = 7.843 km.
    const double threshold = 62, r0 = std::pow(10.0, 0.9) - 0.1;
    const double step = 0.001;
    // Adding 0.1 keeps the logarithm finite at the centre, where the field peaks at 100 dB. At the
    // data's limit of 11 km it is about 59.1 dB, already below 62, and the raster reaches about
    // 9.5 km east and west, so the whole circle closes inside the data.
    const Raster map = Field(241, step, 11, [](double lat, double lon) {
        return 80 - 20 * std::log10(RadiusKm(lat, lon) + 0.1);
    });
    const std::string path = folder.Path("coverage.kml");
    terrain::WriteKml(path, map, threshold, {"Test & <map>", "radial field", 0.5});
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"coverage-legend.png", "coverage.kml", "coverage.png"}));

    const std::string kml = Contents(path);
    EXPECT_NE(kml.find("<href>coverage.png</href>"), std::string::npos);
    EXPECT_NE(kml.find("<name>Test &amp; &lt;map&gt;</name>"), std::string::npos);
    // KML writes a colour as alpha, blue, green, red. The opacity of 0.5 becomes 127.5 of 255,
    // rounded to 128, or 80 in hexadecimal; the white leaves the image's own colours alone.
    EXPECT_NE(kml.find("<color>80ffffff</color>"), std::string::npos);
    // The box spans the outer edges of the pixels, 241 × 0.001 / 2 = 0.1205° either side of the
    // centre. Taking pixel centres instead would shift the picture's edges by half a pixel.
    EXPECT_NE(kml.find("<north>45.1205</north><south>44.8795</south><east>7.1205</east>"
                       "<west>6.8795</west>"),
              std::string::npos)
        << kml.substr(0, 1500);

    OGRGeometryH polygons = ReadPolygons(path);
    ASSERT_EQ(OGR_G_GetGeometryCount(polygons), 1);
    // The first ring of a polygon is its outer one.
    OGRGeometryH ring = OGR_G_GetGeometryRef(OGR_G_GetGeometryRef(polygons, 0), 0);
    const int points = OGR_G_GetPointCount(ring);
    EXPECT_GT(points, 100);
    const double pixelKm = step * kKmPerDegree;  // the longer side of a pixel
    for (int i = 0; i < points; ++i) {
        const double r = RadiusKm(OGR_G_GetY(ring, i), OGR_G_GetX(ring, i));
        ASSERT_NEAR(r, r0, pixelKm) << "point " << i;
    }
    OGR_G_DestroyGeometry(polygons);

    // The overlay: the raster's size, clear where there is no value, opaque
    // above the threshold, half opaque below it.
    GDALDatasetH png = GDALOpen(folder.Path("coverage.png").c_str(), GA_ReadOnly);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(GDALGetRasterCount(png), 4);
    EXPECT_EQ(GDALGetRasterXSize(png), 241);
    std::uint8_t alpha[3] = {};
    GDALRasterBandH band = GDALGetRasterBand(png, 4);
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, 1, 1, &alpha[0], 1, 1, GDT_Byte, 0, 0), CE_None);
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 120, 120, 1, 1, &alpha[1], 1, 1, GDT_Byte, 0, 0),
              CE_None);
    // GDAL takes the column first, then the row. Row 40 is 80 pixels north of the centre, 0.08° or
    // about 8.9 km, where the field is about 60.9 dB: a value that exists but lies below the
    // threshold. The corner read first is about 16 km out and so has no value.
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 120, 40, 1, 1, &alpha[2], 1, 1, GDT_Byte, 0, 0), CE_None);
    EXPECT_EQ(alpha[0], 0);
    EXPECT_EQ(alpha[1], 255);
    EXPECT_EQ(alpha[2], 128);
    // At the centre, more than 30 dB above the threshold: the ramp's red end.
    std::uint8_t centre[4] = {};
    // The spacings of 4, 4 and 1 bytes interleave the bands, so the array holds red, green, blue
    // and alpha in that order.
    ASSERT_EQ(GDALDatasetRasterIO(png, GF_Read, 120, 120, 1, 1, centre, 1, 1, GDT_Byte, 4, nullptr,
                                  4, 4, 1),
              CE_None);
    EXPECT_EQ(centre[0], 230);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(centre[3], 255);
    GDALClose(png);

    // The legend on the screen, in the overlay's colours: red at its top (30
    // dB above the threshold), green at the threshold's tick in its middle,
    // blue at its foot, opaque.
    EXPECT_NE(kml.find("<ScreenOverlay>"), std::string::npos);
    EXPECT_NE(kml.find("<href>coverage-legend.png</href>"), std::string::npos);
    GDALDatasetH legend = GDALOpen(folder.Path("coverage-legend.png").c_str(), GA_ReadOnly);
    ASSERT_NE(legend, nullptr);
    const int height = GDALGetRasterYSize(legend);
    ASSERT_EQ(GDALGetRasterCount(legend), 4);
    std::vector<std::uint8_t> column(4 * static_cast<std::size_t>(height));
    // The colour bar's column, 12 pixels in plus a few.
    ASSERT_EQ(GDALDatasetRasterIO(legend, GF_Read, 20, 0, 1, height, column.data(), 1, height,
                                  GDT_Byte, 4, nullptr, 4, 4, 1),
              CE_None);
    GDALClose(legend);
    std::vector<std::array<std::uint8_t, 3>> bar;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = &column[4 * static_cast<std::size_t>(y)];
        EXPECT_EQ(p[3], 255);
        // Neither the white ground nor the black of the unit and the ticks.
        const int sum = p[0] + p[1] + p[2];
        // The ramp's ends and middle sum to 230, 200 and 255, so the filter does not take them for
        // ground or ticks. What remains keeps its order from top to bottom.
        if (sum != 3 * 255 && sum != 0) bar.push_back({p[0], p[1], p[2]});
    }
    ASSERT_GE(bar.size(), 100u);
    // The tolerance of 12 per channel allows for the bar's rows not falling exactly on the ramp's
    // named colours. The bytes are promoted to int before subtraction, so a negative difference
    // does not wrap.
    const auto near = [](std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 12) return false;
        return true;
    };
    EXPECT_TRUE(near(bar.front(), {230, 0, 0}));
    EXPECT_TRUE(near(bar[bar.size() / 2], {0, 200, 0}));
    EXPECT_TRUE(near(bar.back(), {0, 0, 255}));
    EXPECT_EQ(terrain::FieldColour(threshold, threshold), (std::array<std::uint8_t, 3>{0, 200, 0}));
    // Fields 31 dB above and 45 dB below the threshold get the same colours as the legend's ends:
    // the ramp is clamped, not extrapolated.
    EXPECT_EQ(terrain::FieldColour(threshold + 31, threshold),
              (std::array<std::uint8_t, 3>{230, 0, 0}));
    EXPECT_EQ(terrain::FieldColour(threshold - 45, threshold),
              (std::array<std::uint8_t, 3>{0, 0, 255}));
}

TEST(Kml, PixelsWellInsideAreServedAndWellOutsideAreNot) {
    const polemer_test::TempFolder folder;
    // Hills and holes of several sizes, nodata beyond 9 km: several polygons,
    // some with holes, some cut by the edge of the data.
    const double step = 0.002, threshold = 55;
    const Raster map = Field(121, step, 9, [](double lat, double lon) {
        const double x = (lon - kLon0) * 300, y = (lat - kLat0) * 300;
        return 55 + 8 * std::sin(x * 0.7) * std::cos(y * 0.5) + 4 * std::sin(x * 1.9 + y * 1.3) -
               0.2 * RadiusKm(lat, lon);
    });
    const std::string path = folder.Path("rough.kml");
    terrain::WriteKml(path, map, threshold);
    OGRGeometryH polygons = ReadPolygons(path);
    EXPECT_GT(OGR_G_GetGeometryCount(polygons), 1);
    const std::vector<Segment> edges = Edges(polygons);
    OGR_G_DestroyGeometry(polygons);
    std::size_t inside = 0, outside = 0;
    for (std::size_t row = 0; row < map.height; ++row) {
        for (std::size_t col = 0; col < map.width; ++col) {
            const double x = map.transform.ColumnCentreLon(col),
                         y = map.transform.RowCentreLat(row);
            // The contour runs between pixel centres, so a pixel within one step of it may fall on
            // either side and proves nothing.
            if (Distance(edges, x, y) <= step) continue;
            const float value = map.At(row, col);
            // Exactly at the threshold counts as served. Nodata is excluded by name, so the
            // outcome does not depend on how its number compares with the threshold.
            const bool served = value != Raster::kNodata && value >= threshold;
            if (Inside(edges, x, y)) {
                ++inside;
                EXPECT_TRUE(served) << row << "," << col << ": " << value;
            } else {
                ++outside;
                EXPECT_FALSE(served) << row << "," << col << ": " << value;
            }
        }
    }
    // These floors keep the loop from passing vacuously: with no polygons at all, every pixel
    // would count as outside and none as inside.
    EXPECT_GT(inside, 500u);
    EXPECT_GT(outside, 500u);
}

TEST(MapFiles, FailuresLeaveNothingAndKeepWhatWasThere) {
    const polemer_test::TempFolder folder;
    const Raster good = Field(11, 0.01, 100, [](double, double) { return 40; });
    Raster shapeless = good;
    // One value short of width × height, 120 instead of 121, while the dimensions still claim the
    // full raster.
    shapeless.values.pop_back();
    Raster unplaced = good;
    unplaced.transform.dlat = 0;
    const std::string kept = folder.Path("kept.tif");
    terrain::WriteGeoTiff(kept, good);
    const std::string before = Contents(kept);
    // A directory already bearing the target's name stops the finished file from being put in
    // place.
    std::filesystem::create_directory(folder.Path("folder.tif"));

    const struct {
        const char* what;
        std::function<void()> write;
        std::string path;
    } cases[] = {
        {"no such folder", [&] { terrain::WriteGeoTiff(folder.Path("none/m.tif"), good); },
         folder.Path("none/m.tif")},
        {"values short", [&] { terrain::WriteGeoTiff(kept, shapeless); }, kept},
        {"no pixel size", [&] { terrain::WriteGeoTiff(kept, unplaced); }, kept},
        {"a key with =",
         [&] {
             // GDAL passes metadata as KEY=VALUE strings, so a key containing the sign would be
             // split in the wrong place.
             terrain::WriteGeoTiff(kept, good, {{"A=B", "c"}});
         },
         kept},
        {"a folder in the way", [&] { terrain::WriteGeoTiff(folder.Path("folder.tif"), good); },
         folder.Path("folder.tif")},
        {"KML values short", [&] { terrain::WriteKml(folder.Path("m.kml"), shapeless, 40); },
         folder.Path("m.kml")},
        {"KML threshold NaN", [&] { terrain::WriteKml(folder.Path("m.kml"), good, std::nan("")); },
         folder.Path("m.kml")},
        {"KML no such folder", [&] { terrain::WriteKml(folder.Path("none/m.kml"), good, 40); },
         folder.Path("none/m.kml")},
    };
    for (const auto& c : cases) {
        try {
            c.write();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const terrain::MapFileError& error) {
            EXPECT_EQ(error.path(), c.path) << c.what;
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path.
            EXPECT_EQ(std::string(error.what()).rfind(c.path + ": ", 0), 0u) << error.what();
        }
        // Checked after each case, so a leftover is blamed on the write that made it. For KML this
        // covers the pictures beside it as well.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"folder.tif", "kept.tif"})) << c.what;
    }
    // Several of the failing writes aimed at this existing file, so its bytes must still be those
    // of the first, good write.
    EXPECT_EQ(Contents(kept), before);
    // Only the last extension is replaced; the earlier dot stays part of the name.
    EXPECT_EQ(terrain::KmlOverlayPath("out/a.b.kml"), "out/a.b.png");
}

}  // namespace
