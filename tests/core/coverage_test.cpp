// The grid of distances and the coverage rule along it.
#include "coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fieldstrength.h"
#include "mathfunc.h"
#include "numbertext.h"

namespace {

TEST(DistanceGrid, KeepsTheLastDistanceDespiteBinaryFractions) {
    struct Case {
        double from, to, step;
        size_t rows;
        double last;
    };
    const Case cases[] = {
        {1, 100, 1, 100, 100},      {1, 2, 0.1, 11, 2},  // 1 + 10*0.1 is a hair above 2
        {1, 1000, 0.1, 9991, 1000}, {10, 50, 10, 5, 50}, {1, 1, 0.5, 1, 1},
        {1, 1.75, 0.5, 2, 1.5},  // a last step that does not reach `to` is left out
        {-5, 2, 0.001, 7001, 2},
    };
    for (const auto& c : cases) {
        const DistanceGrid grid(c.from, c.to, c.step);
        EXPECT_EQ(grid.Rows(), c.rows) << c.from << " " << c.to << " " << c.step;
        EXPECT_NEAR(grid.At(grid.Rows() - 1), c.last, 1e-9);
    }
    EXPECT_EQ(DistanceGrid(1, 1'000'000, 1).Rows(), DistanceGrid::kMaxRows);
}

TEST(DistanceGrid, Faults) {
    const std::pair<std::vector<double>, DistanceGrid::Fault> cases[] = {
        {{1, 10, 0}, DistanceGrid::Fault::StepNotPositive},
        {{1, 10, -1}, DistanceGrid::Fault::StepNotPositive},
        {{10, 1, 1}, DistanceGrid::Fault::ToBelowFrom},
        {{1, 1'000'001, 1}, DistanceGrid::Fault::TooManyRows},
        // A step lost in the distance's binary fraction: the row would not move.
        {{1, 1, 1e-300}, DistanceGrid::Fault::StepDoesNotAdvance},
        {{1e308, 1e308, 1}, DistanceGrid::Fault::StepDoesNotAdvance},
        {{1, 1e7, 1e-300}, DistanceGrid::Fault::StepDoesNotAdvance},  // not "too many"
        // Rows that move but are written alike, to 15 significant digits.
        {{1e16, 1.0000000000000002e16, 1}, DistanceGrid::Fault::StepDoesNotAdvance},
        {{1e15, 1e15 + 10, 5}, DistanceGrid::Fault::StepDoesNotAdvance},
        {{100, 100.000000000001, 1e-13}, DistanceGrid::Fault::StepDoesNotAdvance},
    };
    for (const auto& [grid, fault] : cases) {
        try {
            DistanceGrid(grid[0], grid[1], grid[2]);
            ADD_FAILURE() << "no fault for " << grid[0] << " " << grid[1] << " " << grid[2];
        } catch (const DistanceGrid::Error& error) {
            EXPECT_EQ(error.fault, fault);
        }
    }
}

TEST(DistanceGrid, EveryDistanceIsWrittenApartFromItsNeighbours) {
    // Steps close to the resolution of the texts, where only the texts tell;
    // each grid is accepted exactly when its texts all differ.
    const struct {
        double from, to, step;
    } grids[] = {
        {1e15, 1e15 + 7, 7},                     // "1E15", "1,00000000000001E15"
        {1e15, 1e15 + 40, 10},                   // one unit of the 15th digit a row
        {100, 100.00000000001, 1e-12},           // likewise, at 100 km
        {1e15, 1e15 + 14, 7},                    // two rows round to the same text
        {-1e-12, 1e-12, 1e-13},                  // through 0: fine digits near it
        {123456.789, 123456.789 + 1e-6, 2e-10},  // the 15th digit of a distance in km
    };
    for (const auto& g : grids) {
        std::vector<std::string> texts;
        for (double R = g.from, i = 0; R <= g.to + g.step / 1000; R = g.from + ++i * g.step)
            texts.push_back(RealToText(R));
        bool apart = true;
        for (size_t i = 1; i < texts.size(); ++i) apart = apart && texts[i] != texts[i - 1];
        try {
            const DistanceGrid grid(g.from, g.to, g.step);
            EXPECT_TRUE(apart) << g.from << " " << g.step;
            EXPECT_EQ(grid.Rows(), texts.size()) << g.from << " " << g.step;
        } catch (const DistanceGrid::Error& error) {
            EXPECT_FALSE(apart) << g.from << " " << g.step;
            EXPECT_EQ(error.fault, DistanceGrid::Fault::StepDoesNotAdvance);
        }
    }
}

TEST(Coverage, RadiusThenTheFartherStretches) {
    using Stretches = std::vector<std::pair<double, double>>;
    struct Case {
        const char* covered;  // one mark per distance 1, 2, 3, ...: '+' covered
        std::optional<double> radius;
        Stretches stretches;
    };
    const Case cases[] = {
        {"++++", 4, {}},
        {"+++--", 3, {}},
        {"-+++", std::nullopt, {{2, 4}}},
        {"++-++--+", 2, {{4, 5}, {8, 8}}},
        {"----", std::nullopt, {}},
        {"+-+-+", 1, {{3, 3}, {5, 5}}},
    };
    for (const auto& c : cases) {
        Coverage coverage;
        double R = 1;
        for (const char* mark = c.covered; *mark; ++mark, ++R) coverage.Add(R, *mark == '+');
        EXPECT_EQ(coverage.Radius(), c.radius) << c.covered;
        EXPECT_EQ(coverage.Stretches(), c.stretches) << c.covered;
    }
}

TEST(StretchNotes, StepAtTheStartAndTheLackOfALawEachOnce) {
    struct Case {
        std::vector<double> R;  // the rows' distances [km]
        double Rlos;
        const char* marks;  // per row: '+' covered, '!' covered without a law, '-' not covered
        std::vector<std::string> notes;
        int RlosAsked;  // times the line-of-sight distance is asked
    };
    const Case cases[] = {
        // Past the bound of 10 km: the stretch may owe itself to the step.
        {{9.9, 10, 10.1, 10.2}, 53.965, "--++", {"step 2-3 at 10"}, 1},
        // At 10 km itself the first law still holds: no step between 9.9 and 10.
        {{9.9, 10, 10.1, 10.2}, 53.965, "-+++", {}, 1},
        // The radius begins at the grid's start: nothing steps before it.
        {{9.9, 10, 10.1, 10.2}, 53.965, "++++", {}, 0},
        {{53.9, 54, 54.1}, 53.965, "-++", {"step 1-2 at line of sight 53.965"}, 1},
        // Without a law from its first row, a stretch says that alone.
        {{155, 155.1, 155.2, 155.3}, 200, "-!!!", {"no law 1-3 from 1"}, 0},
        // Both, on a stretch open to the last row; the first row without a law named.
        {{400, 400.1, 600.1, 700}, 50, "-+!!", {"step 1-3 at 400", "no law 1-3 from 2"}, 1},
        // Stretch by stretch, in order; the radius without a law too.
        {{9, 10, 10.1, 10.2, 10.3}, 100, "!-+-+", {"no law 0-0 from 0", "step 2-2 at 10"}, 2},
    };
    for (const auto& c : cases) {
        int asked = 0;
        StretchNotes notes([&c](size_t row) { return c.R[row]; },
                           [&c, &asked](size_t) { return ++asked, c.Rlos; });
        for (size_t row = 0; c.marks[row]; ++row)
            notes.Add(row, c.marks[row] != '-', c.marks[row] == '!');
        notes.Finish();
        std::vector<std::string> texts;
        for (const StretchNote& note : notes.Notes()) {
            const std::string rows = std::to_string(note.first) + "-" + std::to_string(note.last);
            if (note.kind == StretchNote::Kind::BeginsAtStep)
                texts.push_back("step " + rows + " at " +
                                (note.lineOfSight ? "line of sight " : "") +
                                RealToText(note.bound));
            else
                texts.push_back("no law " + rows + " from " + std::to_string(note.noLaw));
        }
        EXPECT_EQ(texts, c.notes) << c.marks;
        EXPECT_EQ(asked, c.RlosAsked) << c.marks;
    }
}

TEST(LawBounds, BoundsOfTheBasicCurveBySideOfTheLineOfSight) {
    const double Rlos = 53.965;  // h1 = 100 m
    const struct {
        double prev, R, Rlos;
        std::optional<double> bound;
    } cases[] = {
        {9.9, 10, Rlos, std::nullopt},  // "R <= 10": 10 km is on the first law
        {10, 10.1, Rlos, 10},
        {53.9, 54, Rlos, Rlos},
        {83.9, 84, 95.1, std::nullopt},  // h1 = 400 m: 84 km within the line of sight
        {84, 84.1, 95.1, 84},
        {84, 84.1, Rlos, std::nullopt},  // beyond the line of sight 84 km is no bound
        {125, 125.1, Rlos, 125},
        {125, 125.1, 130, std::nullopt},  // within it, for h1 over 700 m
        {155, 155.1, 196.2, 155},
        {600, 600.1, Rlos, 600},
        {600, 600.1, 800, std::nullopt},  // within it, 600 km is no bound
        {800, 800.1, 800.05, 800.05},     // only the line of sight
        {60, 64, Rlos, std::nullopt},     // no bound
        {1, 1000, Rlos, 3},               // the first of many
        {1, 2.9, Rlos, std::nullopt},     // "R < 3": the next law starts at 3
        {2.9, 3, Rlos, 3},
        {19.9, 20, Rlos, 20},
        {99.9, 100, Rlos, 100},            // the building density, from 100 km
        {100, 100.1, Rlos, 100},           // the time, up to 100 km
        {200, 200.1, Rlos, 200},           // the receiving height beyond the line of sight
        {200, 200.1, 300, std::nullopt},   // ... and within it no bound
        {399.9, 400, Rlos, std::nullopt},  // "R <= 400"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LawBoundBetween(c.prev, c.R, c.Rlos), c.bound)
            << c.prev << " " << c.R << " " << c.Rlos;
    }
}

// The six terms at a distance, for one set of inputs.
struct TermInputs {
    double h1, h2, dh;
    int32_t pT, pL, N;
    const char* band;
};

// Wherever a term steps between two neighbouring distances of a fine grid, a
// bound lies between them; and every bound is a step of a term for some
// inputs. A step is a difference well above those beside it, which a smooth
// law cannot give on a grid this fine.
TEST(LawBounds, EveryStepOfATermLiesAtABound) {
    const TermInputs sets[] = {
        // Rough terrain, a high receiving antenna, extreme percentages and a
        // dense town make every correction step where its law changes.
        {100, 30, 300, 1, 1, 45, "IV"},
        {400, 30, 300, 1, 1, 45, "II"},
        {2000, 2, 10, 99, 99, 30, "V"},
        {30, 1, 75, 5, 95, 10, "I"},
    };
    std::set<double> stepped;
    for (const TermInputs& in : sets) {
        const Band band = ParseBand(in.band);
        const double f = BandFrequency(band);
        const Ext RlosExt = 4.1 * (Sqrt(in.h1) + Sqrt(10));
        const double Rlos = ToDouble(RlosExt);
        const std::vector<std::function<double(double)>> terms = {
            [&](double R) { return BasicCurveE0(R, in.h1, RlosExt, Real(R) - RlosExt, band); },
            [&](double R) { return TerrainCorrectionKdh(R, in.dh, band); },
            [&](double R) { return RxHeightCorrectionKh2(R, RlosExt, in.h2, in.dh, f, band); },
            [&](double R) { return TimeCorrectionKt(R, in.pT); },
            [&](double R) { return LocationCorrectionKl(R, in.dh, in.pL, band); },
            [&](double R) { return DensityCorrectionKb(R, in.N, band); },
        };
        const double h = 0.05;  // km
        for (size_t t = 0; t < terms.size(); ++t) {
            std::vector<double> E;
            for (double i = 0; i <= 999 / h; ++i) E.push_back(terms[t](1 + i * h));
            for (size_t i = 1; i + 2 < E.size(); ++i) {
                const double d = std::fabs(E[i + 1] - E[i]);
                const double beside =
                    std::max(std::fabs(E[i] - E[i - 1]), std::fabs(E[i + 2] - E[i + 1]));
                if (d <= 0.2 + 4 * beside) continue;
                const double prev = 1 + static_cast<double>(i) * h;
                const double R = 1 + static_cast<double>(i + 1) * h;
                const std::optional<double> bound = LawBoundBetween(prev, R, Rlos);
                EXPECT_TRUE(bound) << "term " << t << " of h1 " << in.h1 << " steps by " << d
                                   << " between " << prev << " and " << R << " km";
                if (bound) stepped.insert(*bound == Rlos ? -1 : *bound);
            }
        }
    }
    // -1 stands for the line-of-sight distance.
    EXPECT_EQ(stepped, (std::set<double>{-1, 3, 5, 10, 20, 30, 40, 50, 70, 84, 100, 125, 155, 200,
                                         400, 600}));
}

TEST(LawBounds, WhereTheBasicCurveHasALaw) {
    const struct {
        double R, Rlos;
        bool law;
    } cases[] = {
        {1, 54, true},      {155, 200, true},      {155.1, 200, false}, {200, 200, false},
        {200.1, 200, true}, {600, 54, true},       {600.1, 54, false},  {700, 800, false},
        {900, 800, false},  {155.1, 155.05, true},
    };
    for (const auto& c : cases) EXPECT_EQ(BasicCurveHasLaw(c.R, c.Rlos), c.law) << c.R;
}

// The bounds where the basic curve steps, by side of the line of sight; and at
// each of them, for the band groups and masts either side of the bounds, the
// curve does change its law where it has one: the value just past the bound
// is not the one at it.
TEST(LawBounds, TheBasicCurveStepsAtEachOfItsBounds) {
    const struct {
        double h1;  // m
        std::vector<double> steps;
    } cases[] = {
        {100, {10, 53.9653, 125, 600}},        {400, {10, 84, 94.9653, 125, 600}},
        {800, {10, 84, 128.9309, 600}},        {2000, {10, 84, 155, 196.3229, 600}},
        {20000, {10, 84, 155, 592.7929, 600}}, {25000, {10, 84, 155, 661.2323}},
    };
    for (const auto& c : cases) {
        const double Rlos = 4.1 * (std::sqrt(c.h1) + std::sqrt(10.0));
        const std::vector<double> steps = BasicCurveSteps(Rlos);
        ASSERT_EQ(steps.size(), c.steps.size()) << c.h1;
        EXPECT_LE(steps.size(), kBasicCurveStepsAtMost);
        for (size_t k = 0; k < steps.size(); ++k) {
            EXPECT_NEAR(steps[k], c.steps[k], 1e-3) << c.h1 << " " << k;
            const double B = steps[k];
            const double past = std::nextafter(B, INFINITY);
            // Where no law holds on either side the curve is 0 on both.
            if (!BasicCurveHasLaw(B, Rlos) && !BasicCurveHasLaw(past, Rlos)) continue;
            for (const Band band : {Band::III, Band::IV}) {
                const double atB = BasicCurveE0(B, c.h1, Rlos, B - Rlos, band);
                const double pastB = BasicCurveE0(past, c.h1, Rlos, past - Rlos, band);
                EXPECT_GT(std::fabs(pastB - atB), 1e-6) << c.h1 << " at " << B;
            }
        }
    }
}

// Whether a field strength reaches a threshold: the formulas' as written, with
// 15 significant digits; P.1546-6's by itself.
TEST(Reaches, AsWrittenOrItself) {
    const double below = std::nextafter(54.5, 0.0);  // written "54.5"
    const struct {
        double E, threshold;
        bool asWritten, itself;
    } cases[] = {
        {54.5, 54.5, true, true},
        {below, 54.5, true, false},
        {std::nextafter(below, 0.0), 54.5, true, false},
        {54.49999999999, 54.5, false, false},  // within 15 digits of it, below
        {0.1 + 0.2, 0.3, true, true},
        {0.3, 0.1 + 0.2, false, false},  // a threshold beyond 15 digits stays as it is
        {60, 54.5, true, true},
        {-60, 54.5, false, false},
        {1e300, 1e300, true, true},
        {std::nextafter(1e300, 0.0), 1e300, true, false},
        {INFINITY, 1e300, true, true},
        {-INFINITY, -1e300, false, false},
        {NAN, -1e300, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reaches(c.E, c.threshold, CoverageRule::AsWritten), c.asWritten)
            << RealToText(c.E) << " " << c.threshold;
        EXPECT_EQ(Reaches(c.E, c.threshold, CoverageRule::Itself), c.itself)
            << RealToText(c.E) << " " << c.threshold;
        // The rule is that of the written text read back.
        if (std::isfinite(c.E)) {
            EXPECT_EQ(Reaches(c.E, c.threshold, CoverageRule::AsWritten),
                      TextToReal(RealToText(c.E)) >= c.threshold);
        }
    }
}

}  // namespace
