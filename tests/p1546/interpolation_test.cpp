// Annex 6 Steps 2-10: brackets, the curves in distance, height, frequency and
// time, against the worked examples' intermediate values.
#include <gtest/gtest.h>

#include <cmath>

#include "formulas.h"
#include "interpolation.h"

using namespace p1546;

TEST(P1546Interpolation, Brackets) {
    struct Case {
        double x;
        int lower, upper;
        double fraction;
    } cases[] = {
        {50, 25, 25, 0},                                    // nominal: no interpolation
        {1, 0, 0, 0},                                       // the first
        {1000, 77, 77, 0},                                  // the last
        {235.09999999999988, 46, 47, 0.41676479151078827},  // (225, 250)
        {0.5, 0, 1, std::log10(0.5) / std::log10(2.0)},     // below 1 km: from 1 and 2 km
    };
    for (const Case& c : cases) {
        const Bracket b = DistanceBracket(c.x);
        EXPECT_EQ(b.lower, c.lower) << c.x;
        EXPECT_EQ(b.upper, c.upper) << c.x;
        EXPECT_NEAR(b.fraction, c.fraction, 1e-14) << c.x;
    }
    // Frequencies: inside, below 100 and above 2000 MHz extrapolate from the nearest pair.
    const Bracket f900 = LogBracket(kNominalFrequencies, kFrequencyCount, 900);
    EXPECT_EQ(f900.lower, 1);
    EXPECT_NEAR(f900.fraction, 0.3367726468997534, 1e-15);
    const Bracket f953 = LogBracket(kNominalFrequencies, kFrequencyCount, 95.3);
    EXPECT_EQ(f953.lower, 0);
    EXPECT_NEAR(f953.fraction, -0.026867655036686, 1e-14);
    const Bracket f3500 = LogBracket(kNominalFrequencies, kFrequencyCount, 3500);
    EXPECT_EQ(f3500.lower, 1);
    EXPECT_EQ(f3500.upper, 2);
    EXPECT_GT(f3500.fraction, 1);
    // Heights above 1200 m extrapolate from 600 and 1200 m.
    const Bracket h2000 = LogBracket(kNominalHeights, kHeightCount, 2000);
    EXPECT_EQ(h2000.lower, 6);
    EXPECT_EQ(h2000.upper, 7);
    EXPECT_NEAR(LogBracket(kNominalHeights, kHeightCount, 100).fraction, 0.4150374992788437, 1e-15);
}

TEST(P1546Interpolation, QiIsTheRecommendationsApproximation) {
    EXPECT_NEAR(Qi(0.01), 2.326785332558966, 1e-15);
    EXPECT_NEAR(Qi(0.1), 1.281728756502709, 1e-15);
    EXPECT_NEAR(Qi(0.2), 0.8414567173547839, 1e-15);
    EXPECT_NEAR(Qi(0.5), -1.0100667546808495e-07, 1e-20);  // not 0
    EXPECT_NEAR(Qi(0.9), -1.281728756502709, 1e-15);
}

// Worked example: 535.25 MHz, 50 %, h1 = 100 m, land, 50 km.
TEST(P1546Interpolation, HeightAndFrequencyAtANominalDistance) {
    const CurveInputs c = PrepareCurves(535.25, 50, 100, 72.92059991327963, 50);
    EXPECT_NEAR(c.frequency.fraction, 0.9362661508380066, 1e-15);
    const Table& t100 = SelectTable(Zone::Land, 50, 0);
    const Table& t600 = SelectTable(Zone::Land, 50, 1);
    EXPECT_NEAR(FieldAboveTenMetres(t100, c.height, c.distance, c.EmaxF), 38.92457608286369, 1e-12);
    EXPECT_NEAR(FieldAboveTenMetres(t600, c.height, c.distance, c.EmaxF), 34.107813381656015,
                1e-12);
    EXPECT_NEAR(FieldOfZone(Zone::Land, c), 34.4148042091039, 1e-12);
}

// Worked example b2iseac_land: 95.3 MHz (extrapolated below 100 MHz), h1 between
// 300 and 600 m, 235.1 km between 225 and 250 km, every nominal time.
TEST(P1546Interpolation, DistanceHeightAndFrequencyExtrapolation) {
    const double d = 235.09999999999988, h1 = 539.4333333333334, EmaxF = 59.47490934421034;
    struct Row {
        double t;
        int column;  // 6 = 300 m, 7 = 600 m
        double at100, at600;
    } columns[] = {
        {1, 6, 21.56406529550913, 12.366537248894613},
        {1, 7, 24.685104168151806, 16.056868960957736},
        {10, 6, 13.133751960666599, 3.7246688653669597},
        {50, 7, 6.711589538061334, -0.6151746064730537},
    };
    const Bracket db = DistanceBracket(d);
    for (const Row& r : columns) {
        EXPECT_NEAR(ColumnAt(SelectTable(Zone::Land, r.t, 0), r.column, db), r.at100, 1e-12);
        EXPECT_NEAR(ColumnAt(SelectTable(Zone::Land, r.t, 1), r.column, db), r.at600, 1e-12);
    }
    struct Field {
        double t, at100, at600, atF;
    } fields[] = {
        {1, 24.205969060592015, 15.490337253426164, 24.440137649413714},
        {10, 16.10198540542373, 6.685629160624366, 16.354980816711542},
        {50, 6.150034671065258, -1.1950501653710415, 6.347379876665822},
    };
    for (const Field& f : fields) {
        const CurveInputs c = PrepareCurves(95.3, f.t, h1, EmaxF, d);
        EXPECT_NEAR(
            FieldAboveTenMetres(SelectTable(Zone::Land, f.t, 0), c.height, c.distance, EmaxF),
            f.at100, 1e-12);
        EXPECT_NEAR(
            FieldAboveTenMetres(SelectTable(Zone::Land, f.t, 1), c.height, c.distance, EmaxF),
            f.at600, 1e-12);
        EXPECT_NEAR(FieldAtNominalTime(Zone::Land, f.t, c, d, c.distance), f.atF, 1e-12);
        EXPECT_NEAR(FieldOfZone(Zone::Land, c), f.atF, 1e-12);
    }
}

// Worked example flat_10km: 900 MHz between 600 and 2000, 20 % between 10 and 50 %.
TEST(P1546Interpolation, TimeBetweenNominalTimes) {
    const CurveInputs c = PrepareCurves(900, 20, 100, 86.8996080669158, 10);
    EXPECT_NEAR(FieldAboveTenMetres(SelectTable(Zone::Land, 10, 1), c.height, c.distance, c.EmaxF),
                69.55417825462001, 1e-12);
    EXPECT_NEAR(FieldAtNominalTime(Zone::Land, 10, c, 10, c.distance), 69.63689126842009, 1e-12);
    EXPECT_NEAR(FieldAtNominalTime(Zone::Land, 50, c, 10, c.distance), 69.1272428325183, 1e-12);
    EXPECT_NEAR(FieldOfZone(Zone::Land, c), 69.46182775572127, 1e-12);
}

// Height interpolation is capped by the maximum, extrapolation above 1200 m too.
TEST(P1546Interpolation, CurvesAreLimitedByTheMaximum) {
    const CurveInputs c = PrepareCurves(535.25, 50, 2000, 72.92059991327963, 50);
    EXPECT_EQ(FieldOfZone(Zone::Land, c), c.EmaxF);
}

// Annex 5 §4.2 and §4.3 b): below 10 m on land. The step from h1 = 0 to
// h1 = -10 m is the correction Ch1(-10 m) of each nominal frequency.
TEST(P1546Interpolation, LandBelowTenMetres) {
    const double Ch1neg10[3] = {-0.7479119755, -1.8297566912, -3.2878293126};
    for (int fi = 0; fi < 3; ++fi) {
        const double f = kNominalFrequencies[fi];
        const Table& table = SelectTable(Zone::Land, 50, fi);
        const CurveInputs zero = PrepareCurves(f, 50, 0, 100, 30);
        const CurveInputs minus10 = PrepareCurves(f, 50, -10, 100, 30);
        const double E0 = FieldBelowTenMetres(table, Zone::Land, fi, zero, 30, zero.distance);
        const double Em10 = FieldBelowTenMetres(table, Zone::Land, fi, minus10, 30, zero.distance);
        EXPECT_NEAR(Em10 - E0, Ch1neg10[fi], 1e-9) << f;
        // At 10 m eq. (9) gives the 10 m curve itself.
        const CurveInputs ten = PrepareCurves(f, 50, 10 - 1e-12, 100, 30);
        EXPECT_NEAR(FieldBelowTenMetres(table, Zone::Land, fi, ten, 30, ten.distance),
                    ColumnAt(table, 1, ten.distance), 1e-9);
    }
}

// Annex 5 §4.2 for a sea path: the maximum up to Dh1, and at 10 m the 10 m curve again.
TEST(P1546Interpolation, SeaBelowTenMetres) {
    const double f = 600;
    const Table& table = SelectTable(Zone::Sea, 50, 1);
    const CurveInputs c = PrepareCurves(f, 50, 5, 99.0, 1);
    const double Dh1 = D06(f, 5, 10);
    ASSERT_GT(Dh1, 1);
    EXPECT_EQ(FieldBelowTenMetres(table, Zone::Sea, 1, c, 1, c.distance), 99.0);
    const CurveInputs ten = PrepareCurves(f, 50, 10 - 1e-12, 99.0, 100);
    EXPECT_NEAR(FieldBelowTenMetres(table, Zone::Sea, 1, ten, 100, ten.distance),
                ColumnAt(table, 1, ten.distance), 1e-9);
}
