// Places on the WGS84 ellipsoid: coordinates as planners type them, and the
// geodesic between two places (GeographicLib), with its points at equal steps.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace terrain {

// A place: geodetic latitude and longitude on WGS84 [deg].
struct GeoPoint {
    double lat = 0;  // -90..90, north positive
    double lon = 0;  // -180..180, east positive
};

// A coordinate text that is not a place. what() is "'TEXT': why".
class CoordinateError : public std::invalid_argument {
  public:
    CoordinateError(std::string text, std::string why);
    const std::string& text() const { return text_; }
    const std::string& why() const { return why_; }

  private:
    std::string text_;
    std::string why_;
};

// Reads "LAT,LON" or "LAT LON", latitude first: decimal degrees ("55.75,37.62"),
// with hemispheres ("55.75N,37.62E", "55.75S 37.62W") or in degrees, minutes and
// seconds ("55°45'N 37°37'E", "55:45:00N,37:37:00E"), as GeographicLib's DMS
// reads each half. With hemisphere letters the order may be either, as the
// letters say. Throws CoordinateError for an unreadable text or a latitude
// outside -90..90 or a longitude outside -180..180.
GeoPoint ParseGeoPoint(std::string_view text);

// The text of a place that reads back to the same two doubles: "LAT,LON",
// each the shortest decimal that round-trips.
std::string GeoPointText(GeoPoint point);

// The geodesic from one place to another.
struct GeodesicPath {
    double distance = 0;  // [m]
    double azimuth1 = 0;  // at the start, clockwise from north [deg], -180..180
    double azimuth2 = 0;  // forward azimuth at the end [deg]
};

// GeographicLib's Inverse on WGS84.
GeodesicPath Inverse(GeoPoint from, GeoPoint to);

// The geodesic from `from` to `to` cut into n equal steps: writes its n + 1
// points to `points` (from, ..., to) and returns the path. `points` must hold
// n + 1 elements, n >= 1.
//
// Between nodes at most 20 km apart (5 km where an end lies beyond 60° of
// latitude), where GeographicLib places the points
// and gives the azimuths, the points are a cubic in the distance that meets
// the geodesic's position and direction at both nodes: within a few hundredths
// of a millimetre of GeographicLib's own position below 80° of latitude
// (beyond, each point is GeographicLib's), at a few nanoseconds a point
// instead of a quarter of a microsecond. Longitudes come back in -180..180.
GeodesicPath PointsAlong(GeoPoint from, GeoPoint to, std::size_t n, std::span<GeoPoint> points);
// The same with the geodesic known already: path = Inverse(from, to).
void PointsAlong(GeoPoint from, GeoPoint to, const GeodesicPath& path, std::size_t n,
                 std::span<GeoPoint> points);

// A longitude [deg] brought into -180..180 (180 stays 180, -180 stays -180),
// as GeographicLib's AngNormalize does: the same meridian.
double WrapLongitude(double lon);

}  // namespace terrain
