#include "geodesy.h"

#include <GeographicLib/DMS.hpp>
#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "quoted.h"

namespace terrain {

namespace {

using GeographicLib::DMS;
using GeographicLib::Geodesic;
using GeographicLib::GeodesicLine;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A half without its blanks: DMS reads "45°36'N", not "45° 36' N".
std::string WithoutBlanks(std::string_view text) {
    std::string packed;
    for (const char c : text) {
        if (c != ' ' && c != '\t') packed += c;
    }
    return packed;
}

// The two halves of a place's text: around its one comma; else around its
// one run of blanks, or, where the halves hold blanks of their own
// ("45° 36' N 7° 36' E"), after the first hemisphere letter N or S that ends a word.
bool Halves(std::string_view text, std::string& first, std::string& second) {
    std::size_t cut = text.find(',');
    std::size_t next = cut + 1;
    if (cut != std::string_view::npos) {
        if (text.find(',', next) != std::string_view::npos) return false;
    } else {
        cut = text.find_first_of(" \t");
        if (cut == std::string_view::npos) return false;
        next = cut;
        if (Trimmed(text.substr(cut)).find_first_of(" \t") != std::string_view::npos) {
            cut = std::string_view::npos;
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                const char c = text[i];
                const bool hemisphere = c == 'N' || c == 'S' || c == 'n' || c == 's';
                if (hemisphere && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
                    cut = next = i + 1;
                    break;
                }
            }
            if (cut == std::string_view::npos) return false;
        }
    }
    first = WithoutBlanks(text.substr(0, cut));
    second = WithoutBlanks(text.substr(next));
    return !first.empty() && !second.empty();
}

// Ends of a stretch of geodesic that the cubic stands in for [m]: closer
// where the meridians converge faster.
constexpr double kNodeSpacing = 20000;
constexpr double kNodeSpacingFar = 5000;  // beyond kFarLatitude
constexpr double kFarLatitude = 60;
// Beyond this latitude [deg] the meridians converge too fast for the cubic.
constexpr double kCubicLatitude = 80;

// WGS84's radii of curvature [m] at a latitude: in the meridian (M) and in the
// prime vertical (N); a step ds along azimuth α moves the latitude by
// cos α ds / M and the longitude by sin α ds / (N cos φ) [rad].
struct Radii {
    double M, N;
};
Radii RadiiAt(double latDeg) {
    const Geodesic& g = Geodesic::WGS84();
    const double a = g.EquatorialRadius();
    const double f = g.Flattening();
    const double e2 = f * (2 - f);
    const double s = std::sin(latDeg * std::numbers::pi / 180);
    const double w = 1 - e2 * s * s;
    return {a * (1 - e2) / (w * std::sqrt(w)), a / std::sqrt(w)};
}

// A node of the geodesic: its place (longitude unrolled from the start) and
// the rates of latitude and longitude along it [deg/m].
struct Node {
    double lat, lon, dlat, dlon;
};
Node NodeAt(double lat, double lon, double azi) {
    const Radii r = RadiiAt(lat);
    const double rad = std::numbers::pi / 180;
    const double alpha = azi * rad;
    return {lat, lon, std::cos(alpha) / r.M / rad,
            std::sin(alpha) / (r.N * std::cos(lat * rad)) / rad};
}

// The cubic of one coordinate over a stretch of length h: p(t) = a + t(b + t(c + t d)),
// t = 0..1, meeting the values p0, p1 and the rates m0, m1 (per metre).
struct Cubic {
    double a, b, c, d;
    double At(double t) const { return a + t * (b + t * (c + t * d)); }
};
Cubic HermiteOf(double p0, double m0, double p1, double m1, double h) {
    const double b = m0 * h, e = m1 * h;
    return {p0, b, 3 * (p1 - p0) - 2 * b - e, 2 * (p0 - p1) + b + e};
}

double InRange(double lon) {
    if (lon >= 180) return lon - 360;
    if (lon < -180) return lon + 360;
    return lon;
}

// A half of a place in plain ASCII, as the angle reader is to see it: every
// symbol it takes for degrees, minutes, seconds, plus or minus written as d, ',
// ", + or -, and the spaces it ignores dropped. Nothing when a byte outside
// ASCII, or a control character, is left: the reader is then not asked.
std::optional<std::string> InAscii(std::string_view half) {
    struct Symbol {
        std::string_view written;
        std::string_view ascii;
    };
    // Longer sequences first, so that a lone byte such as 0xB0 (degree in
    // Latin-1) is only taken where it is not part of a UTF-8 sequence.
    static constexpr Symbol kSymbols[] = {
        {"\xC2\xB0", "d"},
        {"\xC2\xBA", "d"},
        {"\xE2\x81\xB0", "d"},
        {"\xCB\x9A", "d"},
        {"\xE2\x88\x98", "d"},
        {"\xE2\x80\xB2", "'"},
        {"\xE2\x80\xB5", "'"},
        {"\xC2\xB4", "'"},
        {"\xE2\x80\x98", "'"},
        {"\xE2\x80\x99", "'"},
        {"\xE2\x80\x9B", "'"},
        {"\xCA\xB9", "'"},
        {"\xCB\x8A", "'"},
        {"\xCB\x8B", "'"},
        {"\xE2\x80\xB3", "\""},
        {"\xE2\x80\xB6", "\""},
        {"\xCB\x9D", "\""},
        {"\xE2\x80\x9C", "\""},
        {"\xE2\x80\x9D", "\""},
        {"\xE2\x80\x9F", "\""},
        {"\xCA\xBA", "\""},
        {"\xE2\x9E\x95", "+"},
        {"\xE2\x81\xA4", "+"},
        {"\xE2\x80\x90", "-"},
        {"\xE2\x80\x91", "-"},
        {"\xE2\x80\x93", "-"},
        {"\xE2\x80\x94", "-"},
        {"\xE2\x88\x92", "-"},
        {"\xE2\x9E\x96", "-"},
        {"\xC2\xA0", ""},
        {"\xE2\x80\x87", ""},
        {"\xE2\x80\x89", ""},
        {"\xE2\x80\x8A", ""},
        {"\xE2\x80\x8B", ""},
        {"\xE2\x80\xAF", ""},
        {"\xE2\x81\xA3", ""},
        {"\xB0", "d"},
        {"\xBA", "d"},
        {"\xB4", "'"},
        {"\xA0", ""},
        {"*", "d"},
        {"`", "'"},
    };
    std::string ascii;
    ascii.reserve(half.size());
    while (!half.empty()) {
        const auto symbol =
            std::find_if(std::begin(kSymbols), std::end(kSymbols),
                         [&](const Symbol& s) { return half.starts_with(s.written); });
        if (symbol != std::end(kSymbols)) {
            ascii += symbol->ascii;
            half.remove_prefix(symbol->written.size());
            continue;
        }
        const auto c = static_cast<unsigned char>(half.front());
        if (c < 0x20 || c >= 0x7F) return std::nullopt;
        ascii += half.front();
        half.remove_prefix(1);
    }
    return ascii;
}

// Whether a half in ASCII is written one way: with colons or with the marks
// of degrees, minutes and seconds but not both, and at most three parts.
bool OneWayOfWriting(std::string_view half) {
    const auto count = [&](char c) {
        return static_cast<std::size_t>(std::count(half.begin(), half.end(), c));
    };
    const std::size_t marks = count('d') + count('D') + count('\'') + count('"');
    const std::size_t colons = count(':');
    return colons <= 2 && marks <= 3 && (colons == 0 || marks == 0);
}

}  // namespace

CoordinateError::CoordinateError(std::string text, std::string why)
    : std::invalid_argument(Quoted(text) + ": " + why),
      text_(std::move(text)),
      why_(std::move(why)) {}

GeoPoint ParseGeoPoint(std::string_view text) {
    const std::string whole(text);
    std::string first, second;
    if (!Halves(Trimmed(text), first, second)) {
        throw CoordinateError(whole,
                              "a place is a latitude and a longitude, such as 55.75,37.62, "
                              "55.75N,37.62E or 55°45'N 37°37'E");
    }
    // GeographicLib's reader is not safe against every text (runs of colons,
    // colons mixed with the marks of degrees, minutes and seconds in any of the
    // symbols it knows, control characters): it sees each half in ASCII only,
    // written one way, in at most three parts.
    for (std::string* half : {&first, &second}) {
        std::optional<std::string> ascii = InAscii(*half);
        if (!ascii || !OneWayOfWriting(*ascii)) {
            throw CoordinateError(whole,
                                  "each half is decimal degrees, degrees:minutes:seconds or "
                                  "degrees°minutes'seconds\", in at most three parts");
        }
        *half = std::move(*ascii);
    }
    GeoPoint p;
    try {
        DMS::flag flagFirst, flagSecond;
        const double valueFirst = DMS::Decode(first, flagFirst);
        const double valueSecond = DMS::Decode(second, flagSecond);
        if (!std::isfinite(valueFirst) || !std::isfinite(valueSecond)) {
            throw CoordinateError(whole, "the latitude and the longitude must be finite numbers");
        }
        DMS::DecodeLatLon(first, second, p.lat, p.lon, false);
        // DecodeLatLon folds any longitude into -180..180; a planner's 200 is a typing error.
        const bool swapped = flagFirst == DMS::LONGITUDE || flagSecond == DMS::LATITUDE;
        const double lon = swapped ? valueFirst : valueSecond;
        if (!(lon >= -180 && lon <= 180)) {
            throw CoordinateError(whole, "the longitude must lie in -180..180");
        }
        // Keep the longitude as typed: 180 stays 180 (DecodeLatLon gives -180).
        p.lon = lon;
    } catch (const GeographicLib::GeographicErr& error) {
        throw CoordinateError(whole, error.what());
    }
    return p;
}

std::string GeoPointText(GeoPoint point) {
    // Fixed notation: DMS would read the "e" of an exponent as East.
    char text[800];
    char* end = std::to_chars(text, text + sizeof text, point.lat, std::chars_format::fixed).ptr;
    *end++ = ',';
    end = std::to_chars(end, text + sizeof text, point.lon, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

GeodesicPath Inverse(GeoPoint from, GeoPoint to) {
    GeodesicPath path;
    Geodesic::WGS84().Inverse(from.lat, from.lon, to.lat, to.lon, path.distance, path.azimuth1,
                              path.azimuth2);
    return path;
}

GeodesicPath PointsAlong(GeoPoint from, GeoPoint to, std::size_t n, std::span<GeoPoint> points) {
    const GeodesicPath path = Inverse(from, to);
    PointsAlong(from, to, path, n, points);
    return path;
}

void PointsAlong(GeoPoint from, GeoPoint to, const GeodesicPath& path, std::size_t n,
                 std::span<GeoPoint> points) {
    const Geodesic& g = Geodesic::WGS84();
    const double L = path.distance;
    points[0] = from;
    points[n] = to;
    if (n < 2) return;
    if (!(L > 0)) {
        std::fill(points.begin() + 1, points.begin() + static_cast<std::ptrdiff_t>(n), from);
        return;
    }

    const bool far = std::abs(from.lat) > kFarLatitude || std::abs(to.lat) > kFarLatitude;
    const std::size_t stretches = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::ceil(L / (far ? kNodeSpacingFar : kNodeSpacing))));
    const double h = L / static_cast<double>(stretches);
    constexpr unsigned kCaps = Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::AZIMUTH |
                               Geodesic::DISTANCE_IN | Geodesic::LONG_UNROLL;
    const bool polar = std::abs(from.lat) > kCubicLatitude || std::abs(to.lat) > kCubicLatitude;
    std::optional<GeodesicLine> line;
    if (stretches > 1 || polar) line.emplace(g.Line(from.lat, from.lon, path.azimuth1, kCaps));
    // The node at the end of stretch k: GeographicLib's place and direction
    // inside, the end's own at the end (its longitude unrolled from the start's).
    const auto nodeAt = [&](std::size_t k) {
        if (k == stretches) {
            return NodeAt(to.lat, from.lon + GeographicLib::Math::AngDiff(from.lon, to.lon),
                          path.azimuth2);
        }
        double lat, lon, azi, s12, m12, M12, M21, S12;
        line->GenPosition(false, h * static_cast<double>(k), kCaps, lat, lon, azi, s12, m12, M12,
                          M21, S12);
        return NodeAt(lat, lon, azi);
    };

    std::size_t stretch = 0;
    Node a = NodeAt(from.lat, from.lon, path.azimuth1);
    Node b = nodeAt(1);
    bool exact = polar || std::abs(b.lat) > kCubicLatitude;
    Cubic lat = HermiteOf(a.lat, a.dlat, b.lat, b.dlat, h);
    Cubic lon = HermiteOf(a.lon, a.dlon, b.lon, b.dlon, h);
    const double ds = L / static_cast<double>(n), perH = 1 / h;
    for (std::size_t i = 1; i < n; ++i) {
        const double s = ds * static_cast<double>(i);
        const std::size_t k = std::min(stretches - 1, static_cast<std::size_t>(s * perH));
        while (!exact && stretch < k) {
            ++stretch;
            a = b;
            b = nodeAt(stretch + 1);
            exact = std::abs(b.lat) > kCubicLatitude;
            lat = HermiteOf(a.lat, a.dlat, b.lat, b.dlat, h);
            lon = HermiteOf(a.lon, a.dlon, b.lon, b.dlon, h);
        }
        if (exact) {
            line->Position(s, points[i].lat, points[i].lon);
            points[i].lon = InRange(points[i].lon);
            continue;
        }
        const double t = (s - h * static_cast<double>(k)) * perH;
        points[i] = {lat.At(t), InRange(lon.At(t))};
    }
}

double WrapLongitude(double lon) {
    return GeographicLib::Math::AngNormalize(lon);
}

}  // namespace terrain
