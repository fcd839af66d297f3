// What a path profile gives the method: the path and its parts, the effective
// heights, the clearance angles and the terminals' terrain heights, read as the
// reference reads them.
#include <cmath>
#include <string>

#include "formulas.h"
#include "p1546.h"

namespace p1546 {

Zone ZoneOf(const PathPoint& point) {
    return point.surface == PathSurface::Sea ? Zone::Sea : Zone::Land;
}

namespace {

Zone ZoneOf(const ProfilePoint& point) {
    return point.zone;
}
using p1546::ZoneOf;  // the terrain's points' beside it

// One analysis for this method's points and the terrain's: both carry the
// distance and the height by the same names, and ZoneOf reads the zone.
template <class Point>
ProfileQuantities Analyse(std::span<const Point> profile, double ha, double h2) {
    if (!std::isfinite(ha)) {
        throw InputError(Quantity::TxMastHeight,
                         "antenna height above ground ha is not a finite number");
    }
    if (!std::isfinite(h2)) {
        throw InputError(Quantity::RxHeight, "receiving antenna height h2 is not a finite number");
    }
    const std::size_t n = profile.size();
    if (n < 2) throw ProfileError(std::nullopt, "a profile needs at least two points");
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = profile[i];
        if (!std::isfinite(p.distance) || !std::isfinite(p.height)) {
            throw ProfileError(i, "the distance and the height must be finite numbers");
        }
        if (i == 0 && p.distance != 0) {
            throw ProfileError(i, "the profile must start at distance 0, at the transmitter");
        }
        if (i > 0 && !(p.distance > profile[i - 1].distance)) {
            throw ProfileError(i, "the distances must increase from point to point");
        }
        if (p.distance > 1000) throw ProfileError(i, "the path must be 1000 km long at most");
    }

    ProfileQuantities q;
    const double L = profile[n - 1].distance;
    const double z0 = profile[0].height;
    const double zn = profile[n - 1].height;

    // The zone lengths: each point owns half of each interval beside it. The
    // sums run in registers, in the order of the points (a sum in memory waits
    // for its own store at every point).
    double land = 0, sea = 0, warmSea = 0, coldSea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double previous = profile[i > 0 ? i - 1 : i].distance;
        const double next = profile[i + 1 < n ? i + 1 : i].distance;
        const double w = (next - previous) / 2;
        switch (ZoneOf(profile[i])) {
            case Zone::Land:
                land += w;
                break;
            case Zone::Sea:
                sea += w;
                break;
            case Zone::WarmSea:
                warmSea += w;
                break;
            case Zone::ColdSea:
                coldSea += w;
                break;
        }
    }
    q.lengths.land = land;
    q.lengths.sea = sea;
    q.lengths.warmSea = warmSea;
    q.lengths.coldSea = coldSea;
    for (double length : {q.lengths.land, q.lengths.sea, q.lengths.coldSea, q.lengths.warmSea}) {
        if (length > 0) q.d += length;
    }

    // Annex 5 §3.2 (3 to 15 km) and §3.1.2 (0.2·d to d for a path under 15 km):
    // the antenna over the mean terrain of the window, by the trapezoid rule
    // over the points inside it.
    const bool longPath = L >= 15;
    const double from = longPath ? 3.0 : 0.2 * L;
    const double to = longPath ? 15.0 : L;
    double integral = 0, first = 0, last = 0;
    int inWindow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = profile[i].distance;
        if (x < from || x > to) continue;
        if (inWindow == 0) {
            first = x;
        } else {
            const Point& previous = profile[i - 1];
            integral += (x - previous.distance) * (profile[i].height + previous.height) / 2;
        }
        last = x;
        ++inWindow;
    }
    if (inWindow < 2) {
        throw ProfileError(std::nullopt, longPath
                                             ? "fewer than two points between 3 and 15 km from the "
                                               "transmitter, to find the effective height heff"
                                             : "fewer than two points between 0.2·d and d from the "
                                               "transmitter, to find the effective height hb");
    }
    const double hav = integral / (last - first);
    q.heff = ha + z0 - hav;  // Annex 5 §3.2, §3.1.2
    if (!longPath) q.hb = q.heff;

    // Annex 5 §11: the highest elevation seen from the receiving antenna, over
    // the terrain within 16 km of it. The arctangent rises with its argument,
    // so the highest angle is that of the highest slope: one arctangent per
    // profile, not one per point (a coverage map analyses a profile per pixel).
    bool any = false;
    double slope = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dx = L - profile[i].distance;
        if (dx > 16) continue;
        const double s = (profile[i].height - (zn + h2)) / (1000.0 * dx);
        if (!any || s > slope) slope = s;
        any = true;
    }
    if (any) q.tca = Atand(slope);
    q.thetaEff2 = q.tca;

    // Annex 5 §4.3 a): the highest elevation seen from the transmitting
    // antenna, over the terrain within 15 km of it. The window of heff (or hb)
    // above has put at least one point besides the transmitter there.
    bool none = true;
    slope = 0;
    for (std::size_t i = 1; i < n && profile[i].distance <= 15; ++i) {
        const double s = (profile[i].height - (z0 + ha)) / (1000.0 * profile[i].distance);
        if (none || s > slope) slope = s;
        none = false;
    }
    if (!none) q.thetaEff1 = Atand(slope);

    q.htter = z0;
    q.hrter = zn;
    return q;
}

}  // namespace

ProfileQuantities AnalyseProfile(std::span<const ProfilePoint> profile, double ha, double h2) {
    return Analyse(profile, ha, h2);
}

ProfileQuantities AnalyseProfile(std::span<const PathPoint> profile, double ha, double h2) {
    return Analyse(profile, ha, h2);
}

std::vector<ProfilePoint> ProfileFromPath(std::span<const PathPoint> path) {
    std::vector<ProfilePoint> points;
    points.reserve(path.size());
    for (const PathPoint& point : path) {
        points.push_back({point.distance, point.height, ZoneOf(point)});
    }
    return points;
}

void ApplyProfile(const ProfileQuantities& profile, Inputs& in) {
    in.d = profile.d;
    in.subPaths = profile.lengths;
    in.heff = profile.heff;
    in.hb = profile.hb;
    in.tca = profile.tca;
    in.thetaEff1 = profile.thetaEff1;
    in.thetaEff2 = profile.thetaEff2;
    in.htter = profile.htter;
    in.hrter = profile.hrter;
    in.terrainInfo = true;
}

}  // namespace p1546
