// The six terms on their own, against values worked out from their laws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corefixtures.h"
#include "fieldstrength.h"
#include "mathfunc.h"

namespace {

// Line of sight in km for a receiving antenna fixed at 10 m. For h1 = 100 it is 4.1 · (10 +
// 3.1623) = 53.965, so cases at 53.96 and 54 fall on either side of it.
double RlosOf(double h1) {
    return ToDouble(4.1 * (Sqrt(h1) + Sqrt(10)));
}

// The fourth argument of BasicCurveE0 is the distance past the line of sight, negative inside it.
// It must come from the same Rlos as the third, or the choice of law and the distance fed to it
// would disagree.
double E0(double R, double h1, const std::string& band) {
    const double Rlos = RlosOf(h1);
    return BasicCurveE0(R, h1, Rlos, ToDouble(Ext(R) - Rlos), ParseBand(band));
}

// The band stays a text so that the cases also run through ParseBand, including texts that name no
// band.
struct E0Case {
    double R, h1;
    const char* band;
    double E0;
};

TEST(BasicCurve, LawsInsideAndBeyondTheLineOfSight) {
    const E0Case cases[] = {
        {10, 100, "IV", 73.0977},
        {10, 100, "I", 73.0977},
        {1, 100, "IV", 106.5032},
        {10, 150, "IV", 77.5},
        {10.5, 100, "IV", 70.7205},
        {10.5, 100, "I", 74.0217},
        {50, 100, "IV", 31.3572},
        {50, 100, "I", 36.7063},
        {53.96, 100, "IV", 29.2611},
        {53.96, 100, "I", 34.6508},
        {54, 100, "IV", 27.9848},
        {54, 100, "I", 34.9848},
        {100, 100, "IV", 12.6861},
        {100, 100, "I", 19.6861},
        {125, 100, "IV", 7.4027},
        {125, 100, "I", 14.4027},
        {125.5, 100, "IV", 4.2743},
        {125.5, 100, "I", 9.1327},
        {150, 100, "IV", 1.6283},
        {150, 100, "I", 6.7807},
        {600, 100, "IV", -46.9717},
        {600, 100, "I", -36.4193},
        {601, 100, "IV", 0},
        {601, 100, "I", 0},
        {84, 400, "IV", 34.5408},
        {84.5, 400, "IV", 81.1502},
        {94.9, 400, "IV", 70.8529},
        {95, 400, "IV", 27.9848},
        {155, 1500, "IV", 54.1412},
        {156, 1500, "IV", 0},
        // Texts that name no VHF band take the UHF constants.
        {50, 100, "i", 31.3572},
        {50, 100, " I", 31.3572},
        {50, 100, "VI", 31.3572},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "R=" << c.R << " h1=" << c.h1 << " band=" << c.band);
        // Half a unit of the fourth decimal, the precision the expected values are written to.
        EXPECT_NEAR(E0(c.R, c.h1, c.band), c.E0, 5e-5);
    }
}

// Both calls pass 0 as the distance past the line of sight, so only the comparison of R with Rlos
// selects the law. At R = Rlos the inside law gives about 29.26; the law beyond starts at 35 - 7 =
// 28 for UHF. A strict comparison in place of an inclusive one would fail the first check.
TEST(BasicCurve, DistanceEqualToTheLineOfSightCountsAsInside) {
    const double Rlos = RlosOf(100);
    const double inside = BasicCurveE0(Rlos, 100, Rlos, 0, Band::IV);
    const double lgR = static_cast<double>(std::log10(static_cast<long double>(Rlos)));
    EXPECT_NEAR(inside,
                100 * std::exp(-0.165 * lgR * lgR * lgR) +
                    std::log10(100.0 / 300) * 27 * std::exp(100.0 / 4600),
                1e-9);
    // Rlos is about 53.97, so stepping towards 100 gives the next double above it, the smallest R
    // that counts as beyond.
    const double beyond = BasicCurveE0(std::nextafter(Rlos, 100.0), 100, Rlos, 0, Band::IV);
    EXPECT_NEAR(beyond, 35 - 7, 1e-9);
}

struct KdhCase {
    double R, dh;
    const char* band;
    double Kdh;
};

TEST(TerrainCorrection, NearAndFarLaws) {
    // A dh of 50 m is the reference and gives 0. Below it the full UHF value is a quarter dB per
    // metre: 0.25 · (50 - 15) = 8.75. The near law gives none of that at 10 km, half (4.375) at 30
    // km and all of it at 50 km. From 50.5 km the far values apply, fading between 100 and 200 km
    // to a half: 8.75, 6.5625 at 150 km, then 4.375.
    const KdhCase cases[] = {
        {10, 275, "IV", 0},
        {30, 50, "IV", 0},
        {80, 50, "II", 0},
        {250, 50, "VI", 0},
        {30, 15, "I", 2.625},
        {30, 15, "III", 2.625},
        {30, 15, "IV", 4.375},
        {30, 15, "V", 4.375},
        {30, 110, "II", -3.72},
        {30, 110, "IV", -6.96},
        {30, 275, "I", -13.95},
        {30, 275, "V", -26.1},
        {50, 275, "IV", -52.2},
        {50.5, 275, "IV", -28.504},
        {80, 275, "IV", -28.504},
        {250, 275, "IV", -28.504},
        {80, 110, "I", -6.3691},
        {80, 110, "II", -7.0539},
        {80, 110, "III", -8.8003},
        {80, 110, "IV", -13.1833},
        {80, 110, "V", -15.409},
        {100, 15, "IV", 8.75},
        {150, 15, "IV", 6.5625},
        {200, 15, "IV", 4.375},
        {250, 15, "IV", 4.375},
        {150, 15, "I", 3.9375},
        {100, 0, "V", 12.5},
        {30, -10, "IV", 7.5},
        // A text that names no band: the near law counts it as UHF, the far
        // table gives it the values of band I.
        {30, 110, "VI", -6.96},
        {80, 110, "VI", -6.3691},
        {50, 15, "VI", 8.75},
        {50.5, 15, "VI", 5.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "R=" << c.R << " dh=" << c.dh << " band=" << c.band);
        EXPECT_NEAR(TerrainCorrectionKdh(c.R, c.dh, ParseBand(c.band)), c.Kdh, 5e-5);
    }
}

struct Kh2Case {
    double R, h1, h2, dh;
    const char* band;
    double Kh2;
};

TEST(RxHeightCorrection, LowAntennaHeightGainAndFarLaw) {
    // Three laws meet here. Below 3 m and within the line of sight (53.965 km for h1 = 100), band
    // IV loses -7 + 6 · lg(dh / 50), so dh = 15 gives -10.137. Above 10 m the gain follows lg(h2 /
    // 10), 6.296 dB at 20 m in band IV. Beyond 200 km the value is half of √h2 - √10, at 100 m
    // 3.419 in place of 20.914. Band "VI" takes the UHF loss but the gain of band I.
    const Kh2Case cases[] = {
        {10, 100, 10, 50, "IV", 0},       {10, 100, 2, 50, "I", -7},
        {10, 100, 2, 50, "V", -7},        {10, 100, 2.999, 50, "IV", -7},
        {10, 100, 3, 50, "IV", 0},        {10, 100, 2, 15, "IV", -10.137},
        {10, 100, 2, 15, "II", -8.359},   {10, 100, 2, 110, "IV", -4.945},
        {10, 100, 2, 275, "IV", -2.558},  {10, 100, 2, 275, "II", -5.075},
        {10, 100, 10.5, 50, "IV", 0.443}, {10, 100, 20, 50, "IV", 6.296},
        {10, 100, 20, 50, "I", 5.101},    {10, 100, 20, 50, "III", 5.779},
        {10, 100, 20, 50, "V", 6.459},    {10, 100, 100, 50, "IV", 20.914},
        {10, 100, 100, 50, "I", 16.946},  {53, 100, 2, 50, "IV", -7},
        {54, 100, 2, 50, "IV", 0},        {100, 100, 20, 50, "IV", 6.296},
        {200, 100, 20, 50, "IV", 6.296},  {200.5, 100, 20, 50, "IV", 0.655},
        {250, 100, 2, 50, "IV", -0.874},  {250, 100, 10, 50, "IV", 0},
        {250, 100, 100, 50, "IV", 3.419}, {10, 100, 2, 15, "VI", -10.137},
        {10, 100, 20, 50, "VI", 5.101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "R=" << c.R << " h2=" << c.h2 << " dh=" << c.dh << " band=" << c.band);
        // h1 enters only through the line of sight.
        EXPECT_NEAR(RxHeightCorrectionKh2(c.R, RlosOf(c.h1), c.h2, c.dh,
                                          BandFrequency(ParseBand(c.band)), ParseBand(c.band)),
                    c.Kh2, 5e-4);
    }
}

TEST(TimeCorrection, MultiplierByDistance) {
    struct Case {
        double R;
        int pT;
        double Kt;
    };
    // The result is the PercentageFactor of pT times a multiplier set by distance. At 10 km that
    // is about 1.965, so 10 % gives 1.5 · 1.965 = 2.948. The multiplier is 8 at 100.5 and 400 km
    // and 6 at 401 km. A pT below 0 counts as 0, one above 100 gives 0.
    const Case cases[] = {
        {10, 50, 0},     {10, 10, 2.948},   {10, 99, -4.559}, {10, 1, 4.559},   {10, 0, 4.559},
        {10, -5, 4.559}, {10, 100, -4.559}, {10, 101, 0},     {1, 10, 0.345},   {100, 10, 9.484},
        {100.5, 10, 12}, {400, 10, 12},     {401, 10, 9},     {50, 90, -6.511}, {250, 95, -13.2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TimeCorrectionKt(c.R, c.pT), c.Kt, 5e-4) << "R=" << c.R << " pT=" << c.pT;
}

TEST(LocationCorrection, MultiplierByBandDistanceAndTerrain) {
    struct Case {
        double R, dh;
        int pL;
        const char* band;
        double Kl;
    };
    // For dh = 50 the UHF multiplier grows from 7 at 2 km to 9 at 5 km; the VHF one is 2 lower.
    // Beyond 10 km it becomes 9 + 6.3 · lg(dh / 50), so 275 m at 90 % gives -1.2 · 13.664 =
    // -16.397. With dh = 2 the VHF multiplier is negative, which turns the 90 % correction
    // positive. Band names must match exactly: "iv" and "IV " give 0, as "VI" does.
    const Case cases[] = {
        {10, 50, 50, "IV", 0},         {2, 50, 90, "IV", -8.4},    {3, 50, 90, "IV", -9.6},
        {5, 50, 90, "IV", -10.8},      {10, 50, 90, "IV", -10.8},  {10.5, 50, 90, "IV", -10.8},
        {20, 275, 90, "IV", -16.397},  {20, 15, 90, "IV", -6.847}, {10, 50, 90, "II", -8.4},
        {2, 50, 90, "II", -6},         {20, 15, 10, "II", 5.559},  {30, 110, 99, "IV", -25.885},
        {30, 110, 99, "III", -21.245}, {20, 2, 90, "II", 2.168},   {20, 2, 90, "IV", -0.232},
        {20, 110, 90, "VI", 0},        {2, 50, 10, "iv", 0},       {20, 15, 99, "IV ", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LocationCorrectionKl(c.R, c.dh, c.pL, ParseBand(c.band)), c.Kl, 5e-4)
            << "R=" << c.R << " dh=" << c.dh << " pL=" << c.pL << " band=" << c.band;
}

TEST(DensityCorrection, LossByDistanceAndBand) {
    struct Case {
        double R;
        int N;
        const char* band;
        double Kb;
    };
    // The loss is 0.625 dB per percent plus a step by distance, less 5 dB in VHF. For N = 45 in
    // band IV: 28.125 at 10 km, 2 more at 10.5, 3 less at 25. With N = 5 in band II the 5 dB
    // exceed the 3.125, and the result stops at 0 instead of becoming a gain. From 100 km on there
    // is no loss.
    const Case cases[] = {
        {10, 0, "IV", 0},         {150, 0, "II", 0},         {10, -5, "IV", 0},
        {10, 20, "IV", -12.5},    {10, 20, "II", -7.5},      {15, 20, "IV", -14.5},
        {20, 20, "IV", -9.5},     {19.99, 10, "IV", -8.25},  {20, 10, "IV", -3.25},
        {15, 10, "II", -3.25},    {10, 45, "IV", -28.125},   {10.5, 45, "IV", -30.125},
        {10.5, 45, "I", -25.125}, {25, 45, "IV", -25.125},   {25, 45, "III", -20.125},
        {25, 45, "VI", -25.125},  {45, 45, "IV", -23.125},   {65, 45, "IV", -22.125},
        {80, 45, "IV", -21.125},  {99.9, 45, "IV", -21.125}, {100, 45, "IV", 0},
        {100, 45, "II", 0},       {10, 5, "IV", -3.125},     {10, 5, "II", 0},
        {20, 5, "II", 0},         {55, 30, "V", -12.75},     {35, 10, "III", 0},
        {150, 10, "II", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DensityCorrectionKb(c.R, c.N, ParseBand(c.band)), c.Kb)
            << "R=" << c.R << " N=" << c.N << " band=" << c.band;
}

// The first equality needs a long double with a 64-bit significand; another width rounds the
// quotient differently. In the loop the expected side is exact, since 0.625 is 5/8 and the product
// fits a double, so equality without a tolerance is a fair demand.
TEST(DensityCorrection, FactorIsAHairBelowFiveEighths) {
    // 1/1.6 with 1.6 a double, in extended precision: 0.625 - 5*2^-57.
    EXPECT_EQ(1.0L / 1.6, 0.625L - 5 * 0x1p-57L);
    // Rounded to double, the loss is still exactly 0.625 dB per percent.
    for (int N = 1; N <= 1000000; N += 997)
        ASSERT_EQ(DensityCorrectionKb(10, N, Band::IV), -0.625 * N) << N;
}

TEST(Terms, ArgumentsOutsideTheMathsRangeAreReportedAndGoOn) {
    // Must exist before the first call, since it collects the reports the checks at the end
    // compare.
    RecordedReports reports;
    // dh = 0 within the line of sight with a low antenna: lg(0) is -inf.
    EXPECT_EQ(RxHeightCorrectionKh2(10, RlosOf(100), 2, 0, 535.25, Band::IV), -INFINITY);
    // A negative receiving height beyond 200 km: the square root of it is a NaN.
    EXPECT_TRUE(std::isnan(RxHeightCorrectionKh2(250, RlosOf(100), -4, 50, 535.25, Band::IV)));
    // dh = 0 beyond 10 km with 90 % of locations: the multiplier is -inf.
    EXPECT_EQ(LocationCorrectionKl(20, 0, 90, Band::IV), INFINITY);
    // ... and at 50 % the factor 0 meets it: an invalid operation.
    EXPECT_THROW(LocationCorrectionKl(20, 0, 50, Band::IV), EInvalidOp);
    // Four calls leave four texts, in call order. The last comes from the call that threw: the
    // logarithm reports first, then 0 times infinity raises.
    EXPECT_EQ(reports.texts, (std::vector<std::string>{"log10: SING error", "sqrt: DOMAIN error",
                                                       "log10: SING error", "log10: SING error"}));
}

TEST(PercentageFactor, StepTable) {
    // From 5 % up a step starts at its lower bound: 69 still gives 0, 70 gives -0.2. The first
    // step includes its upper end, 1, while 1.5 is already on the next. The table is not symmetric
    // about 50: 30 gives 0.7 but 70 only -0.2.
    const std::pair<double, double> cases[] = {
        {-5, 2.32},  {0, 2.32},   {1, 2.32},  {1.5, 2.1},  {4, 2.1},     {5, 1.8},   {9, 1.8},
        {10, 1.5},   {19, 1.5},   {20, 1.05}, {29, 1.05},  {30, 0.7},    {49, 0.7},  {50, 0},
        {69, 0},     {70, -0.2},  {79, -0.2}, {80, -0.8},  {89, -0.8},   {90, -1.2}, {94, -1.2},
        {95, -1.65}, {97, -1.65}, {98, -2.0}, {99, -2.32}, {100, -2.32}, {100.5, 0}, {101, 0},
    };
    for (const auto& [p, factor] : cases) EXPECT_EQ(PercentageFactor(p), factor) << p;
}

}  // namespace
