// The log-normal method's sum against a Monte-Carlo of the same signals: the
// powers of independent normal fields (in dB) drawn and added, and the sum
// exceeded at 50 % and 95 % of locations read off the draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "combine.h"
#include "lnm.h"

namespace {

struct Case {
    std::vector<double> medians;  // [dB]
    double sigma;                 // [dB]
};

// The level [dB] that the power sum exceeds at `percent` % of the draws.
double MonteCarloLevel(const Case& c, double percent) {
    std::mt19937_64 random(20270104);
    std::normal_distribution<double> normal(0.0, 1.0);
    constexpr int kDraws = 200000;
    std::vector<double> levels(kDraws);
    for (double& level : levels) {
        double power = 0;
        for (double median : c.medians) {
            power += std::pow(10.0, (median + c.sigma * normal(random)) / 10);
        }
        level = 10 * std::log10(power);
    }
    const auto at = static_cast<std::size_t>((100 - percent) / 100 * kDraws);
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(at), levels.end());
    return levels[at];
}

TEST(Lnm, SumAgreesWithMonteCarloWhereThePowerSumOfQuantilesDoesNot) {
    // z of the normal quantile exceeded at 95 % of locations.
    constexpr double kZ95 = -1.6448536;
    const std::vector<Case> cases = {
        {{60, 60}, 5.5},         {{60, 54, 50}, 5.5}, {{58, 58, 58, 58}, 5.5},
        {{62, 50, 55, 57}, 5.5}, {{60, 60}, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medians.size());
        for (const double z : {0.0, kZ95}) {
            const network::LocationSpread spread{c.sigma, z};
            network::LogNormalSum sum;
            double quantileSum = 0;  // the power sum of each field's own quantile
            for (double median : c.medians) {
                // The field as a map gives it, at the percentage of locations.
                const double E = median + z * c.sigma;
                sum.Add(spread.MedianPower(E));
                quantileSum += std::pow(10.0, E / 10);
            }
            const double lnm = network::LnmLevel(sum.sum, sum.sumSquares, spread);
            const double truth = MonteCarloLevel(c, z == 0 ? 50 : 95);
            // Matching the sum's mean and variance, not its tails, the method
            // errs to the pessimistic side: the draws put it 0.1–0.9 dB below
            // the true median and 0.9–2.8 dB below the true 95 % value for
            // these cases (the draws' own error is below 0.05 dB), and
            // always nearer the truth than the sum of the fields' own values.
            const double powerSum = 10 * std::log10(quantileSum);
            EXPECT_LE(lnm, truth + 0.05) << "z " << z;
            EXPECT_NEAR(lnm, truth, z == 0 ? 1.0 : 3.0) << "z " << z;
            EXPECT_LT(std::abs(lnm - truth), std::abs(powerSum - truth)) << "z " << z;
        }
    }
}

TEST(Lnm, OneSignalIsItself) {
    for (const double z : {0.0, -1.6448536, 2.326}) {
        const network::LocationSpread spread{5.5, z};
        network::LogNormalSum sum;
        sum.Add(spread.MedianPower(63.25));
        EXPECT_NEAR(network::LnmLevel(sum.sum, sum.sumSquares, spread), 63.25, 1e-9);
    }
}

}  // namespace

namespace {

using network::Combiner;
using terrain::Raster;

const terrain::GeoTransform kGrid{37.0, 56.0, 0.01, 0.01};
constexpr float N = Raster::kNodata;

Raster Map(std::initializer_list<float> values) {
    Raster r;
    r.width = 2;
    r.height = 1;
    r.transform = kGrid;
    r.values = values;
    return r;
}

// The log-normal method's sum of fields given at the spread's percentage.
double Lnm(std::initializer_list<double> fields, const network::LocationSpread& spread) {
    network::LogNormalSum sum;
    for (double E : fields) sum.Add(spread.MedianPower(E));
    return network::LnmLevel(sum.sum, sum.sumSquares, spread);
}

// The combiner's sums with the log-normal method: the composite, the C/I
// against two interferers, the protected area, and an SFN's wanted sum.
TEST(Lnm, TheCombinersSums) {
    const network::LocationSpread spread{5.5, -1.6448536};
    network::CombineOptions options;
    options.wanted = 0;
    options.coChannel = {true, true, true};
    options.lnm = spread;
    options.threshold = 50;
    options.protectionRatio = 10;
    Combiner combiner(kGrid, 2, 1, 3, options);
    combiner.Add(0, Map({66, 60}));
    combiner.Add(1, Map({55, 50}));
    combiner.Add(2, Map({54, N}));
    const network::Bands bands = combiner.Finish();
    EXPECT_FLOAT_EQ(bands.composite.values[0], static_cast<float>(Lnm({66, 55, 54}, spread)));
    EXPECT_FLOAT_EQ(bands.composite.values[1], static_cast<float>(Lnm({60, 50}, spread)));
    // The interference of two fields at 95 %: more than their power sum.
    const double interference = Lnm({55, 54}, spread);
    EXPECT_GT(interference, 10 * std::log10(std::pow(10.0, 5.5) + std::pow(10.0, 5.4)) + 0.5);
    ASSERT_TRUE(bands.ci);
    EXPECT_FLOAT_EQ(bands.ci->values[0], static_cast<float>(66 - interference));
    EXPECT_FLOAT_EQ(bands.ci->values[1], 10);  // one interferer: itself
    // 66 − LNM(55, 54) < 10 dB: the first pixel is not protected, the second is.
    ASSERT_LT(66 - interference, 10);
    const network::RowCounts counts = combiner.Counts();
    ASSERT_TRUE(counts.protectedPixels);
    EXPECT_EQ((*counts.protectedPixels)[0], 1u);

    // Two SFN stations in one place without delay: both wholly wanted.
    network::CombineOptions sfnOptions;
    sfnOptions.wanted = 0;
    sfnOptions.coChannel = {true, true};
    sfnOptions.lnm = spread;
    network::SfnOptions sfn;
    sfn.members = {0, 1};
    sfn.places = {{56.0, 37.0}, {56.0, 37.0}};
    sfn.delays = {0, 0};
    sfn.timing = {896, 224};
    sfnOptions.sfn = sfn;
    Combiner sfnCombiner(kGrid, 2, 1, 2, sfnOptions);
    sfnCombiner.Add(0, Map({60, 58}));
    sfnCombiner.Add(1, Map({57, N}));
    sfnCombiner.AddSfn(0, Map({60, 58}), {0, 0});
    sfnCombiner.AddSfn(1, Map({57, N}), {0, 0});
    sfnCombiner.Resolve();
    const network::Bands sfnBands = sfnCombiner.Finish();
    ASSERT_TRUE(sfnBands.sfnWanted && sfnBands.sfnInterference);
    EXPECT_FLOAT_EQ(sfnBands.sfnWanted->values[0], static_cast<float>(Lnm({60, 57}, spread)));
    EXPECT_FLOAT_EQ(sfnBands.sfnWanted->values[1], 58);
    EXPECT_EQ(sfnBands.sfnInterference->values[0], N);
}

}  // namespace
