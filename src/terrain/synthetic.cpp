#include "synthetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace terrain {

namespace {

constexpr double kEarthRadiusKm = 6371.0;  // the mean sphere
constexpr double kKmPerDegree = kEarthRadiusKm * std::numbers::pi / 180.0;
constexpr double kRidgeHalfWidthKm = 2;  // at its foot

// Heights are a function of a post's place alone, so that tiles side by side
// have the same posts along their shared edge and overlapping tiles the same
// heights where they overlap. A place is first rounded to whole
// milliarcseconds: the two tiles reach an edge post by different sums, which
// may differ in the last bits, and from the same whole numbers the same
// arithmetic gives the same heights bit for bit.
constexpr double kUnitsPerDegree = 3600.0 * 1000;
constexpr double kKmPerUnit = kKmPerDegree / kUnitsPerDegree;
constexpr std::int64_t kQuarterTurn = 90 * 3600 * 1000;

std::int64_t Units(double degrees) {
    return std::llround(degrees * kUnitsPerDegree);
}

struct Place {
    std::int64_t lat, lon;  // [milliarcseconds]
};

// The terms of the Taylor series of sin x / x and of cos x in x², to x^16.
constexpr int kTerms = 9;
constexpr std::array<double, kTerms> TaylorTerms(int first) {
    std::array<double, kTerms> terms{};
    double factorial = 1;  // (2k + first)!
    for (int k = 0; k < kTerms; ++k) {
        if (k > 0) factorial *= (2 * k + first - 1) * (2 * k + first);
        terms[k] = (k % 2 ? -1 : 1) / factorial;
    }
    return terms;
}
constexpr std::array<double, kTerms> kSinTerms = TaylorTerms(1), kCosTerms = TaylorTerms(0);

// The sine and cosine of an angle in milliarcseconds, by the same operations
// on every machine (the maths library's may differ in the last bit): the
// angle reduced exactly to within 45 degrees, then the Taylor series, whose
// first neglected term there is below 1e-17.
struct SinCos {
    double sin, cos;
};
SinCos SinCosOf(std::int64_t units) {
    std::int64_t quarter = units / kQuarterTurn, rest = units % kQuarterTurn;
    if (2 * rest > kQuarterTurn) {
        ++quarter;
        rest -= kQuarterTurn;
    } else if (2 * rest < -kQuarterTurn) {
        --quarter;
        rest += kQuarterTurn;
    }
    const double x = static_cast<double>(rest) * (std::numbers::pi / 180 / kUnitsPerDegree);
    const double x2 = x * x;
    double s = kSinTerms[kTerms - 1], c = kCosTerms[kTerms - 1];
    for (int k = kTerms - 2; k >= 0; --k) {
        s = s * x2 + kSinTerms[k];
        c = c * x2 + kCosTerms[k];
    }
    s *= x;
    switch (((quarter % 4) + 4) % 4) {
        case 0:
            return {s, c};
        case 1:
            return {c, -s};
        case 2:
            return {-s, -c};
        default:
            return {-c, s};
    }
}

// splitmix64: the same numbers from the same seed everywhere.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Value noise in space, summed over octaves, halving the size and the
// amplitude each time, and read on the sphere's surface: hills of the same
// size in every direction at every latitude, without an edge anywhere (not at
// ±180° either). The result lies in [-1, 1]. Neighbouring posts mostly share
// an octave's cell, whose corners are kept until a post leaves it.
class FractalNoise {
  public:
    static constexpr int kOctaves = 7;

    FractalNoise(std::uint64_t seed, double featureKm) {
        double scale = 1 / featureKm, amplitude = 1, norm = 0;
        for (int octave = 0; octave < kOctaves; ++octave) {
            octaves_[octave].key = Mix(Mix(seed) ^ static_cast<std::uint64_t>(octave));
            octaves_[octave].scale = scale;
            octaves_[octave].amplitude = amplitude;
            norm += amplitude;
            scale *= 2;
            amplitude /= 2;
        }
        for (Octave& o : octaves_) o.amplitude /= norm;
    }

    // At the point (x, y, z) [km] from the Earth's centre.
    double At(double x, double y, double z) {
        double sum = 0;
        for (Octave& o : octaves_) {
            const double u = x * o.scale, v = y * o.scale, w = z * o.scale;
            const double fu = std::floor(u), fv = std::floor(v), fw = std::floor(w);
            const auto ix = static_cast<std::int64_t>(fu), iy = static_cast<std::int64_t>(fv),
                       iz = static_cast<std::int64_t>(fw);
            if (!o.filled || ix != o.ix || iy != o.iy || iz != o.iz) Fill(o, ix, iy, iz);
            const double su = Smooth(u - fu), sv = Smooth(v - fv), sw = Smooth(w - fw);
            const double* c = o.corner;
            const double front = Lerp(Lerp(c[0], c[1], su), Lerp(c[2], c[3], su), sv);
            const double back = Lerp(Lerp(c[4], c[5], su), Lerp(c[6], c[7], su), sv);
            sum += o.amplitude * Lerp(front, back, sw);
        }
        return sum;
    }

  private:
    struct Octave {
        std::uint64_t key = 0;
        double scale = 0, amplitude = 0;
        bool filled = false;
        std::int64_t ix = 0, iy = 0, iz = 0;
        double corner[8] = {};  // x fastest, then y, then z
    };

    // A value in [-1, 1] for each lattice point of each octave.
    static void Fill(Octave& o, std::int64_t ix, std::int64_t iy, std::int64_t iz) {
        for (int i = 0; i < 8; ++i) {
            std::uint64_t h = Mix(o.key ^ static_cast<std::uint64_t>(ix + (i & 1)));
            h = Mix(h ^ static_cast<std::uint64_t>(iy + ((i >> 1) & 1)));
            h = Mix(h ^ static_cast<std::uint64_t>(iz + (i >> 2)));
            o.corner[i] = static_cast<double>(h >> 11) / static_cast<double>(1ull << 52) - 1.0;
        }
        o.ix = ix;
        o.iy = iy;
        o.iz = iz;
        o.filled = true;
    }

    Octave octaves_[kOctaves];
};

bool OnTheEarth(double lat, double lon) {
    return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

void Check(const SyntheticTerrain& s) {
    const double half = (static_cast<double>(s.posts) - 1) / 2 * s.resolution / 3600;
    if (!(s.resolution > 0) || !std::isfinite(s.resolution)) {
        throw std::invalid_argument("the resolution must be a positive number of arcseconds");
    }
    if (s.posts < 2 || s.posts > 20001) {
        throw std::invalid_argument("the tile must have 2 to 20001 posts a side");
    }
    if (!OnTheEarth(s.lat - half, s.lon - half) || !OnTheEarth(s.lat + half, s.lon + half)) {
        throw std::invalid_argument("the tile reaches beyond -90..90 / -180..180 degrees");
    }
    if (!(std::isfinite(s.base) && std::isfinite(s.peak) && s.featureKm > 0 &&
          std::isfinite(s.featureKm))) {
        throw std::invalid_argument("the heights must be numbers and the feature size positive");
    }
    // Hills under a metre across make no landscape, and much smaller ones
    // would leave the finest octave's cells below what a double resolves at
    // the Earth's radius.
    if (s.kind == TerrainKind::Fractal && s.featureKm < 0.001) {
        throw std::invalid_argument("the fractal's largest hills must be at least 0.001 km across");
    }
    if (!OnTheEarth(s.featureLat.value_or(s.lat), s.featureLon.value_or(s.lon))) {
        throw std::invalid_argument("the feature's place lies beyond -90..90 / -180..180 degrees");
    }
    if (s.voidLat && s.voidLon && !OnTheEarth(*s.voidLat, *s.voidLon)) {
        throw std::invalid_argument("the void's place lies beyond -90..90 / -180..180 degrees");
    }
}

Raster EmptyTile(const SyntheticTerrain& s) {
    Raster r;
    r.width = r.height = s.posts;
    const double step = s.resolution / 3600;
    const double half = (static_cast<double>(s.posts) - 1) / 2 * step;
    r.transform = {s.lon - half - step / 2, s.lat + half + step / 2, step, step};
    r.values.assign(s.posts * s.posts, 0.0f);
    return r;
}

// A place's offset from an origin [km], east and north, on the plane that
// touches the sphere at the origin's latitude; east the shorter way round,
// so that 180°W and 180°E are one place.
struct Offset {
    double x, y;
};
class Plane {
  public:
    Plane(double lat, double lon)
        : origin_{Units(lat), Units(lon)}, kmPerUnitEast_(kKmPerUnit * SinCosOf(origin_.lat).cos) {}
    Offset Of(Place p) const {
        std::int64_t east = p.lon - origin_.lon;
        if (east >= 2 * kQuarterTurn) {
            east -= 4 * kQuarterTurn;
        } else if (east < -2 * kQuarterTurn) {
            east += 4 * kQuarterTurn;
        }
        return {static_cast<double>(east) * kmPerUnitEast_,
                static_cast<double>(p.lat - origin_.lat) * kKmPerUnit};
    }

  private:
    Place origin_;
    double kmPerUnitEast_;
};

double Distance(Offset p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// The shape of a tile: its height at any place, and whether the place is sea.
class Landscape {
  public:
    explicit Landscape(const SyntheticTerrain& s)
        : s_(s),
          feature_(s.featureLat.value_or(s.lat), s.featureLon.value_or(s.lon)),
          noise_(s.seed, s.featureKm) {}

    // The height [m] at a place whose sine and cosine of latitude and of
    // longitude are given too (the fractal's point in space).
    double Height(Place p, SinCos lat, SinCos lon) {
        switch (s_.kind) {
            case TerrainKind::Flat:
                return s_.base;
            case TerrainKind::Ridge: {
                const double x = feature_.Of(p).x;
                return s_.base +
                       s_.peak * std::max(0.0, 1 - std::abs(x - s_.featureKm) / kRidgeHalfWidthKm);
            }
            case TerrainKind::Cone:
                return s_.base +
                       s_.peak * std::max(0.0, 1 - Distance(feature_.Of(p)) / s_.featureKm);
            case TerrainKind::SeaLand:
                return Sea(p) ? 0 : s_.base;
            case TerrainKind::Fractal: {
                const double horizontal = kEarthRadiusKm * lat.cos;
                const double n =
                    noise_.At(horizontal * lon.cos, horizontal * lon.sin, kEarthRadiusKm * lat.sin);
                return s_.base + s_.peak * (n + 1) / 2;
            }
        }
        return s_.base;
    }

    bool Sea(Place p) const { return s_.kind == TerrainKind::SeaLand && feature_.Of(p).x < 0; }

  private:
    const SyntheticTerrain& s_;
    Plane feature_;
    FractalNoise noise_;
};

// The places of a tile's rows and columns, with their sines and cosines.
struct Axis {
    std::vector<std::int64_t> units;
    std::vector<SinCos> trig;
};
template <typename Centre>
Axis AxisOf(std::size_t count, Centre centre) {
    Axis axis;
    for (std::size_t i = 0; i < count; ++i) {
        axis.units.push_back(Units(centre(i)));
        axis.trig.push_back(SinCosOf(axis.units.back()));
    }
    return axis;
}

}  // namespace

Raster GenerateTerrain(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    const Axis rows = AxisOf(r.height, [&](std::size_t i) { return r.transform.RowCentreLat(i); });
    const Axis columns =
        AxisOf(r.width, [&](std::size_t i) { return r.transform.ColumnCentreLon(i); });
    Landscape landscape(s);
    const bool hole = s.voidLat && s.voidLon && s.voidRadiusKm > 0;
    const Plane around = hole ? Plane(*s.voidLat, *s.voidLon) : Plane(s.lat, s.lon);
    for (std::size_t row = 0; row < r.height; ++row) {
        for (std::size_t column = 0; column < r.width; ++column) {
            const Place p{rows.units[row], columns.units[column]};
            float h = static_cast<float>(
                std::round(landscape.Height(p, rows.trig[row], columns.trig[column])));
            if (hole && Distance(around.Of(p)) <= s.voidRadiusKm) h = Raster::kNodata;
            r.At(row, column) = h;
        }
    }
    return r;
}

Raster GenerateSeaMask(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    const Landscape landscape(s);
    for (std::size_t row = 0; row < r.height; ++row) {
        const std::int64_t lat = Units(r.transform.RowCentreLat(row));
        for (std::size_t column = 0; column < r.width; ++column) {
            const Place p{lat, Units(r.transform.ColumnCentreLon(column))};
            r.At(row, column) = landscape.Sea(p) ? 1.0f : 0.0f;
        }
    }
    return r;
}

Raster GenerateLandCover(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    const Axis rows = AxisOf(r.height, [&](std::size_t i) { return r.transform.RowCentreLat(i); });
    const Axis columns =
        AxisOf(r.width, [&](std::size_t i) { return r.transform.ColumnCentreLon(i); });
    const Landscape landscape(s);
    // The patches: noise of their own seed and size, its value picking the
    // class (fields and meadows most, then woods, some built-up, few lakes).
    FractalNoise noise(Mix(s.seed ^ 0x6c616e64636f7665ull), s.featureKm);
    const bool hole = s.voidLat && s.voidLon && s.voidRadiusKm > 0;
    const Plane around = hole ? Plane(*s.voidLat, *s.voidLon) : Plane(s.lat, s.lon);
    for (std::size_t row = 0; row < r.height; ++row) {
        for (std::size_t column = 0; column < r.width; ++column) {
            const Place p{rows.units[row], columns.units[column]};
            const double horizontal = kEarthRadiusKm * rows.trig[row].cos;
            const double n = noise.At(horizontal * columns.trig[column].cos,
                                      horizontal * columns.trig[column].sin,
                                      kEarthRadiusKm * rows.trig[row].sin);
            float cover = n < -0.3f ? 80 : n < -0.05 ? 40 : n < 0.12 ? 30 : n < 0.3 ? 10 : 50;
            if (landscape.Sea(p)) cover = 80;
            if (hole && Distance(around.Of(p)) <= s.voidRadiusKm) cover = kLandCoverVoid;
            r.At(row, column) = cover;
        }
    }
    return r;
}

SyntheticTerrain SrtmTile(TerrainKind kind, int lat, int lon, bool srtm1) {
    SyntheticTerrain s;
    s.kind = kind;
    s.lat = lat + 0.5;
    s.lon = lon + 0.5;
    s.posts = srtm1 ? 3601 : 1201;
    s.resolution = srtm1 ? 1 : 3;
    return s;
}

}  // namespace terrain

namespace terrain {

Raster GeneratePopulation(const SyntheticTerrain& s) {
    Check(s);
    Raster r = EmptyTile(s);
    const Axis rows = AxisOf(r.height, [&](std::size_t i) { return r.transform.RowCentreLat(i); });
    const Axis columns =
        AxisOf(r.width, [&](std::size_t i) { return r.transform.ColumnCentreLon(i); });
    // Towns where the noise of the population's own seed rises: up to 100
    // times the people of the land between them.
    FractalNoise noise(Mix(s.seed ^ 0x706f70756c617465ull), s.featureKm);
    for (std::size_t row = 0; row < r.height; ++row) {
        const double horizontal = kEarthRadiusKm * rows.trig[row].cos;
        const double cellKm2 = r.transform.dlat * kKmPerDegree * r.transform.dlon * kKmPerDegree *
                               rows.trig[row].cos;
        for (std::size_t column = 0; column < r.width; ++column) {
            const double n = noise.At(horizontal * columns.trig[column].cos,
                                      horizontal * columns.trig[column].sin,
                                      kEarthRadiusKm * rows.trig[row].sin);
            const double town = std::max(0.0, n);
            r.At(row, column) =
                static_cast<float>(s.base * std::pow(10.0, 2 * town) * std::max(0.0, cellKm2));
        }
    }
    return r;
}

}  // namespace terrain
