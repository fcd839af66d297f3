// Single-frequency networks: the weighting of each signal by its arrival in
// the receiver's window, against the distances and the function worked out
// here, on a flat tile.
#include "sfn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "network.h"
#include "synthetic.h"

namespace {

namespace fs = std::filesystem;
using terrain::Raster;

// Below 0 the weight is ((Tu + Δt)/Tu)², from 0 to Tg it is 1, and beyond Tg it is ((Tu + Tg -
// Δt)/Tu)², down to 0 at 1120. So -448 gives (448/896)² = 0.25, and 672 gives ((1120 - 672)/896)²
// = 0.25. The value at -1e-9 checks that the weight does not jump at 0.
TEST(SfnWeight, ThePiecesOfTheFunction) {
    const network::SfnTiming t{896, 224};  // DVB-T 8k, guard 1/4
    const struct {
        double dt, w;
    } cases[] = {
        {-1000, 0},  {-896, 0}, {-448, 0.25}, {-1e-9, 1 - 2e-9 / 896}, {0, 1}, {224, 1},
        {672, 0.25}, {1120, 0}, {1121, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(network::SfnWeight(c.dt, t), c.w, 1e-12) << c.dt;
}

// For the DVB names the guard is the named fraction of the useful time: 224/32 = 7 and 3584·19/256
// = 266. The DAB names carry no fraction, as each mode has one guard.
TEST(SfnWeight, SystemsByName) {
    const struct {
        const char* name;
        double tu, tg;
    } cases[] = {
        {"dvbt-8k-1/4", 896, 224}, {"dvbt-2k-1/32", 224, 7},   {"dvbt2-32k-19/256", 3584, 266},
        {"dvbt2-1k-1/16", 112, 7}, {"dab-i", 1000, 246.09375}, {"dab-iv", 500, 123.046875},
    };
    for (const auto& c : cases) {
        const auto t = network::SystemTiming(c.name);
        ASSERT_TRUE(t) << c.name;
        EXPECT_DOUBLE_EQ(t->usefulTime, c.tu) << c.name;
        EXPECT_DOUBLE_EQ(t->guardInterval, c.tg) << c.name;
    }
    // DVB-T2's 32k has no guard of 1/4, nor DVB-T one of 1/128.
    for (const char* name : {"dvbt2-32k-1/4", "dvbt-8k-1/128", "dab-v", "DVBT-8K-1/4", ""}) {
        // Names are matched whole and in lower case; an unknown one gives an empty result, not an
        // exception.
        EXPECT_FALSE(network::SystemTiming(name)) << name;
    }
    EXPECT_EQ(network::SystemNames().size(), 8u + 31u + 4u);
}

class Sfn : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() /
                               ("polemer-sfn-test-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        terrain::SyntheticTerrain shape;
        shape.kind = terrain::TerrainKind::Flat;
        shape.posts = 241;
        terrain::WriteElevationGeoTiff((*folder_ / "flat.tif").string(),
                                       terrain::GenerateTerrain(shape));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
    }
    void SetUp() override { dem_.Add((*folder_ / "flat.tif").string()); }

    // Two columns more than a plain network has: sfn names the group, and an empty field leaves a
    // station outside any; delay_us is added to the signal's travel time.
    network::NetworkRequest Request(const std::string& stations,
                                    const network::SfnTiming& timing) const {
        network::NetworkRequest r;
        r.stations = network::ParseStations(
            "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,sfn,delay_us\n" + stations, "net.csv");
        r.radius = 5;
        r.resolution = 15.0 / 3600;
        r.threads = 2;
        r.wanted = 0;
        r.protectionRatio = 20;
        r.timing = timing;
        return r;
    }
    struct Run {
        network::NetworkPlan plan;
        network::Tile tile;
        Raster a, b;  // the two stations' maps alone
    };
    // Maps stations 0 and 1, so the request needs at least two. The plan is made first, in the
    // initializer, and the tile and both maps are computed from it, so their values line up index
    // by index.
    Run Compute(const network::NetworkRequest& r) {
        Run run{network::MakePlan(r, dem_), {}, {}, {}};
        run.tile = *network::ComputeTile(r, run.plan, dem_, nullptr, 0, run.plan.grid.height);
        run.a = network::StationMap(run.plan, dem_, nullptr, 0);
        run.b = network::StationMap(run.plan, dem_, nullptr, 1);
        return run;
    }
    // Decibels to power, with 0 for no signal, so that an absent station adds nothing to a sum. A
    // value of 60 gives 10⁶.
    static double Power(float E) { return E == Raster::kNodata ? 0 : std::pow(10.0, E / 10); }

    static fs::path* folder_;
    terrain::ElevationModel dem_;
};
fs::path* Sfn::folder_ = nullptr;

// Two stations 0.6 km apart without delay: the later signal within the guard
// interval, the earlier at most 2 µs before the window, its weight within 1 %
// of 1: the wanted sum their power sum, the self-interference 20 dB below it.
TEST_F(Sfn, CloseTogetherWithoutDelayThePowerSum) {
    // 0.0077° of longitude at 45.5° N is about 600 m, which a signal covers in 2 µs. The smallest
    // weight is then (894/896)², about 0.9955.
    auto r = Request("a,45.5,7.5,50,0,600,x,0\nb,45.5,7.5077,50,-3,600,x,0\n",
                     *network::SystemTiming("dvbt-8k-1/4"));
    r.threshold = 85;  // reached within the radius
    const Run run = Compute(r);
    const network::Bands& bands = run.tile.bands;
    ASSERT_TRUE(bands.sfnWanted && bands.sfnInterference);
    std::size_t both = 0;
    for (std::size_t i = 0; i < run.a.values.size(); ++i) {
        const double sum = Power(run.a.values[i]) + Power(run.b.values[i]);
        // Exact comparison with 0 works here: Power returns a plain 0 for Nodata, so the sum is 0
        // just where neither station has a value.
        if (sum == 0) {
            EXPECT_EQ(bands.sfnWanted->values[i], Raster::kNodata);
            continue;
        }
        // The weaker signal is at most half the sum and loses at most 0.45 % of its power, which
        // is about 0.01 dB of the sum.
        ASSERT_NEAR(bands.sfnWanted->values[i], 10 * std::log10(sum), 0.02) << i;
        const float S = bands.sfnInterference->values[i];
        if (S != Raster::kNodata) {
            // The 0.0045 of a signal that falls outside the window lies some 23 dB below that
            // signal, and so more than 20 dB below the sum.
            EXPECT_LT(S, bands.sfnWanted->values[i] - 20) << i;
            EXPECT_FLOAT_EQ(bands.ci->values[i], bands.sfnWanted->values[i] - S) << i;
        }
        both += run.a.values[i] != Raster::kNodata && run.b.values[i] != Raster::kNodata;
    }
    EXPECT_GT(both, 300u);
    // Protected wherever the sum reaches the threshold.
    std::uint32_t served = 0;
    // The C/I stays above the protection ratio of 20 dB, so the threshold alone decides, and the
    // protected pixels can be counted from the power sum.
    for (std::size_t i = 0; i < run.a.values.size(); ++i) {
        const double sum = Power(run.a.values[i]) + Power(run.b.values[i]);
        served += sum > 0 && 10 * std::log10(sum) >= r.threshold;
    }
    std::uint32_t counted = 0;
    for (const std::uint32_t n : *run.tile.counts.protectedPixels) counted += n;
    EXPECT_EQ(counted, served);
    // The SFN's served area against its stations as separate channels: the
    // sum reaches the threshold where neither alone does, the gain.
    double sfn = 0, apart = 0;
    for (std::size_t row = 0; row < run.plan.grid.height; ++row) {
        // A pixel's area shrinks towards the pole, so it is taken for each row.
        const double pixel = network::PixelAreaKm2(run.plan.grid.transform, row);
        for (std::size_t column = 0; column < run.plan.grid.width; ++column) {
            const std::size_t i = row * run.plan.grid.width + column;
            const float A = run.a.values[i], B = run.b.values[i];
            const double sum = Power(A) + Power(B);
            sfn += sum > 0 && bands.sfnWanted->values[i] >= r.threshold ? pixel : 0;
            const bool alone = (A != Raster::kNodata && A >= r.threshold) ||
                               (B != Raster::kNodata && B >= r.threshold);
            apart += alone ? pixel : 0;
        }
    }
    const network::Areas areas = network::AreasOf(run.plan.grid.transform, run.tile.counts);
    EXPECT_NEAR(*areas.sfnServed, sfn, 1e-9 * sfn);
    EXPECT_NEAR(*areas.sfnApart, apart, 1e-9 * apart);
    // Two signals of 84 each miss the threshold of 85, but their sum is 87.01 and reaches it.
    EXPECT_GT(*areas.sfnServed, *areas.sfnApart);
}

// A delay beyond Tu + Tg: the window at the stronger signal, the other pure
// interference; with the window at the first signal, the earlier is wanted
// everywhere.
TEST_F(Sfn, DelayedBeyondTheSymbolPureInterference) {
    // The delay of 2000 µs exceeds Tu + Tg = 1120 µs, and the 4.7 km between the stations shift
    // the difference by at most 16 µs. With the window at b, a comes almost 2000 µs too early, far
    // beyond -896. The weight is 0 either way.
    auto r = Request("a,45.5,7.47,50,0,600,x,0\nb,45.5,7.53,50,0,600,x,2000\n",
                     *network::SystemTiming("dvbt-8k-1/4"));
    Run run = Compute(r);
    std::size_t compared = 0;
    for (std::size_t i = 0; i < run.a.values.size(); ++i) {
        const float A = run.a.values[i], B = run.b.values[i];
        if (A == Raster::kNodata || B == Raster::kNodata) continue;
        const float stronger = B > A ? B : A, weaker = B > A ? A : B;
        ASSERT_NEAR(run.tile.bands.sfnWanted->values[i], stronger, 1e-4) << i;
        ASSERT_NEAR(run.tile.bands.sfnInterference->values[i], weaker, 1e-4) << i;
        ASSERT_NEAR(run.tile.bands.ci->values[i], stronger - weaker, 1e-4) << i;
        ++compared;
    }
    EXPECT_GT(compared, 150u);

    // With this delay b arrives after a at each pixel, so the window follows a, even where b is
    // the stronger.
    r.window = network::FftWindow::First;
    r.minField = -100;
    run = Compute(r);
    compared = 0;
    for (std::size_t i = 0; i < run.a.values.size(); ++i) {
        const float A = run.a.values[i], B = run.b.values[i];
        if (A == Raster::kNodata || B == Raster::kNodata) continue;
        ASSERT_NEAR(run.tile.bands.sfnWanted->values[i], A, 1e-4) << i;
        ASSERT_NEAR(run.tile.bands.sfnInterference->values[i], B, 1e-4) << i;
        ++compared;
    }
    EXPECT_GT(compared, 150u);
}

// A delay within the symbol: each pixel against the weighting function
// worked out here from the two distances.
TEST_F(Sfn, DelayedWithinTheSymbolByTheWeightingFunction) {
    // Where a is stronger, Δt is near 95, past the guard of 61.5, and the weight is about ((311.5
    // - 95)/250)² = 0.75. Where b is stronger, Δt is near -95 and the weight about (155/250)² =
    // 0.38.
    const network::SfnTiming dab2{250, 61.5234375};
    const auto r = Request("a,45.5,7.47,50,0,600,x,0\nb,45.5,7.53,50,0,600,x,95\n", dab2);
    const Run run = Compute(r);
    const auto& g = run.plan.grid.transform;
    std::size_t partial = 0;
    for (std::size_t row = 0; row < run.plan.grid.height; ++row) {
        for (std::size_t column = 0; column < run.plan.grid.width; ++column) {
            const std::size_t i = row * run.plan.grid.width + column;
            const float A = run.a.values[i], B = run.b.values[i];
            if (A == Raster::kNodata || B == Raster::kNodata) continue;
            const terrain::GeoPoint p = coverage::PixelCentre(g, row, column);
            const double c = 299792.458;  // km/s
            // Metres to kilometres, divided by km/s, then seconds to microseconds: 3 km take about
            // 10 µs. The delay of b comes on top in the next line.
            const double ta = terrain::Inverse({45.5, 7.47}, p).distance / 1000 / c * 1e6;
            const double tb = terrain::Inverse({45.5, 7.53}, p).distance / 1000 / c * 1e6 + 95;
            // The window at the stronger; the other Δt after it.
            const bool bStronger = B > A;
            // Arrival of the weaker signal minus that of the stronger, so it is negative where the
            // weaker comes first.
            const double dt = bStronger ? ta - tb : tb - ta;
            const double tu = 250, tg = 61.5234375;
            double w = 0;
            if (dt >= -tu && dt < 0) w = (tu + dt) * (tu + dt) / (tu * tu);
            if (dt >= 0 && dt <= tg) w = 1;
            if (dt > tg && dt <= tu + tg) w = (tu + tg - dt) * (tu + tg - dt) / (tu * tu);
            const double strong = Power(bStronger ? B : A), weak = Power(bStronger ? A : B);
            // The stronger signal sets the window, so its own Δt is 0 and its weight 1; w applies
            // to the weaker one alone.
            ASSERT_NEAR(run.tile.bands.sfnWanted->values[i], 10 * std::log10(strong + w * weak),
                        1e-4)
                << row << ',' << column;
            // At w = 1 nothing of the weaker signal is left over, and the logarithm of 0 would be
            // minus infinity.
            if (w < 1) {
                ASSERT_NEAR(run.tile.bands.sfnInterference->values[i],
                            10 * std::log10((1 - w) * weak), 1e-3)
                    << row << ',' << column << " w " << w;
            }
            partial += w > 0.05 && w < 0.95;
        }
    }
    EXPECT_GT(partial, 100u);
}

// With an SFN the tiles are the whole grid, bit for bit, and another
// co-channel station interferes beside the self-interference.
TEST_F(Sfn, TilesAndAnotherInterferer) {
    // c shares the frequency, but its sfn field is empty, so it is an interferer and not a member
    // of x.
    auto r =
        Request("a,45.5,7.47,50,0,600,x,0\nb,45.5,7.53,50,0,600,x,95\nc,45.53,7.5,40,-6,600,,0\n",
                *network::SystemTiming("dab-ii"));
    r.interferenceRadius = 7;
    r.interferenceTime = 1;
    const network::NetworkPlan plan = network::MakePlan(r, dem_);
    EXPECT_EQ(plan.combine.sfn->members, (std::vector<std::size_t>{0, 1}));
    const network::Tile whole = *network::ComputeTile(r, plan, dem_, nullptr, 0, plan.grid.height);
    // The whole grid was computed with two threads and the tiles use one, so the exact comparison
    // also shows that the thread count does not change a value.
    r.threads = 1;
    std::size_t lowered = 0;
    for (std::size_t from = 0; from < plan.grid.height; from += 5) {
        const network::Tile part = *network::ComputeTile(r, plan, dem_, nullptr, from, from + 5);
        for (std::size_t j = 0; j < part.bands.composite.values.size(); ++j) {
            const std::size_t i = from * plan.grid.width + j;
            ASSERT_EQ(whole.bands.sfnWanted->values[i], part.bands.sfnWanted->values[j]) << i;
            ASSERT_EQ(whole.bands.sfnInterference->values[i], part.bands.sfnInterference->values[j])
                << i;
            ASSERT_EQ(whole.bands.ci->values[i], part.bands.ci->values[j]) << i;
            const float C = whole.bands.sfnWanted->values[i],
                        S = whole.bands.sfnInterference->values[i], ci = whole.bands.ci->values[i];
            // C - S is the C/I against the self-interference alone; further interfering power can
            // lower it, not raise it.
            if (C != Raster::kNodata && S != Raster::kNodata && ci != Raster::kNodata) {
                // c's power lowers the C/I below the SFN's own.
                EXPECT_LE(ci, C - S + 1e-4);
                // Counts the pixels where c costs more than 0.01 dB; without this, a combination
                // that ignored c would pass as well.
                lowered += ci < C - S - 0.01;
            }
        }
    }
    EXPECT_GT(lowered, 50u);
}

TEST_F(Sfn, RefusedWithoutItsTimingOrOnTwoFrequencies) {
    auto r = Request("a,45.5,7.47,50,0,600,x,0\nb,45.5,7.53,50,0,600,x,95\n", {});
    // Request stores the timing it is given, here an empty one, so it has to be removed to get a
    // request with none.
    r.timing.reset();
    EXPECT_THROW((void)network::MakePlan(r, dem_), network::NetworkError);
    // The weight's ramps divide by the useful time, so a value of 0 is refused with the plan.
    r.timing = network::SfnTiming{0, 10};
    EXPECT_THROW((void)network::MakePlan(r, dem_), network::NetworkError);
    try {
        (void)network::ParseStations(
            "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,sfn\n"
            "a,45.5,7.47,50,0,600,x\nb,45.5,7.53,50,0,608,x\nc,45.5,7.53,50,0,608,y\n",
            "net.csv");
        ADD_FAILURE() << "no error";
    } catch (const network::StationsError& error) {
        EXPECT_STREQ(error.what(),
                     "net.csv, line 3, frequency_mhz: 'b' is on 608 MHz, 'a' of the same SFN 'x' "
                     "(line 2) on another: the stations of an SFN share a frequency");
    }
}

}  // namespace
