// The chart window: its data against the core and polemer-cli, and the window
// itself, offscreen, as the main window's menu opens it.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLibrary>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "apptest.h"
#include "chart.h"
#include "chartdata.h"
#include "clirun.h"
#include "coverage.h"
#include "fieldstrength.h"
#include "p1546.h"
#include "resultstext.h"
#include "watchdog.h"

namespace {

// ---------------------------------------------------------------------------
// The data

// A number with `digits` decimals as std::to_chars writes it: correctly rounded.
std::string Fixed(double x, int digits) {
    char text[400];
    char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits).ptr;
    return std::string(text, end);
}

// A set of inputs: the window's defaults with some texts changed.
struct InputSet {
    const char* name;
    std::vector<std::pair<std::string FieldStrengthInputs::*, std::string>> changes;
    std::vector<std::string> cliArgs;  // the same changes as polemer-cli options
};

FieldStrengthInputs InputsOf(const InputSet& set) {
    FieldStrengthInputs in;
    for (const auto& [member, text] : set.changes) in.*member = text;
    return in;
}

const InputSet kInputSets[] = {
    {"defaults", {}, {}},
    // Rlos 98 km: the 84-km step lies within the line of sight.
    {"400 m in band II",
     {{&FieldStrengthInputs::txHeight, "400"}, {&FieldStrengthInputs::band, "II"}},
     {"--tx-height", "400", "--band", "II"}},
    // Rlos 196 km: no law within the line of sight beyond 155 km.
    {"2000 m, 10 kW, hilly, 30 % of time",
     {{&FieldStrengthInputs::txHeight, "2000"},
      {&FieldStrengthInputs::power, "10000"},
      {&FieldStrengthInputs::terrain, "110"},
      {&FieldStrengthInputs::time, "30"}},
     {"--tx-height", "2000", "--power", "10000", "--terrain", "110", "--time", "30"}},
    {"band V, 20 % density, 15 m receiver, 90 % of locations",
     {{&FieldStrengthInputs::band, "V"},
      {&FieldStrengthInputs::density, "20"},
      {&FieldStrengthInputs::rxHeight, "15"},
      {&FieldStrengthInputs::locations, "90"},
      {&FieldStrengthInputs::gain, "12,5"}},
     {"--band", "V", "--density", "20", "--rx-height", "15", "--locations", "90", "--gain",
      "12,5"}},
};

// The numeric layer with a comma, as under Russian settings; reports recorded.
class ChartDataTest : public ::testing::Test {
  protected:
    void SetUp() override { SetDecimalSeparator(","); }
    void TearDown() override { SetDecimalSeparator(","); }
    static ChartCurves Compute(const FieldStrengthInputs& in) {
        return ComputeChartCurves(in, p1546::Environment::Rural);
    }
};

TEST_F(ChartDataTest, TheGridIsThatOfCoverageAndItsDistancesAreWrittenAsTheCliWritesThem) {
    const DistanceGrid grid(1, 1000, 0.1);
    ASSERT_EQ(grid.Rows(), kChartRows);
    for (const char* separator : {",", "."}) {
        SetDecimalSeparator(separator);
        for (size_t i = 0; i < grid.Rows(); ++i)
            ASSERT_EQ(GridDistanceText(i), RealToText(grid.At(i))) << i;
    }
}

// The calculation takes each distance of the grid as reading its text gives
// it, bit for bit, without writing the text.
TEST_F(ChartDataTest, EachDistanceIsComputedWithTheValueOfItsText) {
    for (const char* separator : {",", "."}) {
        SetDecimalSeparator(separator);
        for (size_t i = 0; i < kChartRows; ++i) {
            const double read = TextToReal(GridDistanceText(i));
            const double R = GridDistance(i);
            ASSERT_EQ(std::memcmp(&R, &read, sizeof R), 0) << GridDistanceText(i);
        }
    }
}

TEST_F(ChartDataTest, EveryValueOfTheCurvesIsTheCoresAtThatDistance) {
    for (const InputSet& set : kInputSets) {
        SCOPED_TRACE(set.name);
        FieldStrengthInputs in = InputsOf(set);
        const ChartCurves curves = Compute(in);
        ASSERT_TRUE(curves.HasCurves()) << curves.note;
        ASSERT_EQ(curves.R.size(), kChartRows);
        ASSERT_EQ(curves.Ereal.size(), kChartRows);
        ASSERT_EQ(curves.Efree.size(), kChartRows);
        EXPECT_TRUE(curves.mathReports.empty());
        EXPECT_TRUE(curves.failure.empty());
        // Every 7th distance, and both sides of the bounds.
        for (size_t i = 0; i < kChartRows; i += (i % 1000 < 2 ? 1 : 7)) {
            in.distance = RealToText(1 + static_cast<double>(i) * 0.1);
            const FieldStrengthResult result = CalculateFieldStrengthResult(in);
            ASSERT_EQ(curves.R[i], 1 + static_cast<double>(i) * 0.1);
            ASSERT_EQ(curves.Ereal[i], result.Ereal) << in.distance;
            ASSERT_EQ(curves.Efree[i], result.Efree) << in.distance;
            ASSERT_EQ(curves.Rlos, result.Rlos);
        }
        EXPECT_EQ(curves.frequencyMHz, BandFrequency(ParseBand(in.band)));
        EXPECT_EQ(curves.ERP, RoundToTenth(CalculateFieldStrengthResult(in).ERP));

        // P.1546-6 for the same transmitter, in tenths as written.
        ASSERT_EQ(curves.Ep1546.size(), kChartRows) << curves.p1546Note;
        p1546::Inputs p;
        p.f = curves.frequencyMHz;
        p.t = TextToReal(in.time);
        p.q = TextToReal(in.locations);
        p.heff = TextToReal(in.txHeight);
        p.h2 = TextToReal(in.rxHeight);
        p.erp = curves.ERP;
        for (size_t i = 0; i < kChartRows; i += 13) {
            p.d = curves.R[i];
            ASSERT_EQ(curves.Ep1546Exact[i], p1546::Predict(p).E) << p.d;
            ASSERT_EQ(curves.Ep1546[i], RoundToTenth(p1546::Predict(p).E)) << p.d;
        }
    }
}

TEST_F(ChartDataTest, P1546TakesTheMainWindowsInputsAndTheReceiversSurroundings) {
    FieldStrengthInputs in;
    in.band = "II";
    in.time = "10,5";
    in.locations = "90,5";
    in.txHeight = "37,5";
    in.rxHeight = "2";
    in.power = "2000";
    in.gain = "3";
    in.feederLoss = "1,25";
    in.distance = "7";
    const FieldStrengthResult results = CalculateFieldStrengthResult(in);
    const p1546::Inputs p = P1546InputsOf(in, results, p1546::Environment::Urban);
    EXPECT_EQ(p.f, 85.25);
    EXPECT_EQ(p.t, 10.5);  // as typed, not truncated as the formulas take them
    EXPECT_EQ(p.q, 90.5);
    EXPECT_EQ(p.heff, 37.5);
    EXPECT_EQ(p.h2, 2);
    EXPECT_EQ(p.erp, 4.8);  // 10 lg(2 kW) + 3 - 1.25 = 4.76 dBkW, as the panel shows it
    EXPECT_EQ(p.environment, p1546::Environment::Urban);
    EXPECT_EQ(p.zone, p1546::Zone::Land);
    EXPECT_FALSE(p.ha);
    EXPECT_FALSE(p.R2);  // the environment's own clutter height

    // Outside the method's range: no curve, and why; the formulas' curves stay.
    const struct {
        std::string FieldStrengthInputs::*member;
        const char* text;
        const char* note;
    } refusals[] = {
        {&FieldStrengthInputs::time, "50,5", "только 1–50 % времени"},
        {&FieldStrengthInputs::time, "70", "только 1–50 % времени"},
        {&FieldStrengthInputs::locations, "99,5", "только 1–99 % мест"},
        {&FieldStrengthInputs::rxHeight, "0,5", "приемная антенна только от 1 м"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        FieldStrengthInputs refused;
        refused.*r.member = r.text;
        const ChartCurves curves = Compute(refused);
        EXPECT_TRUE(curves.HasCurves());
        EXPECT_TRUE(curves.Ep1546.empty());
        EXPECT_EQ(curves.p1546Note, r.note);
    }
}

TEST_F(ChartDataTest, TheRadiusAndTheFartherStretchesAreThoseOfPolemerCliCoverage) {
    const struct {
        size_t set;
        const char* threshold;
    } cases[] = {
        {0, "65"}, {0, "40"}, {0, "200"}, {1, "40"}, {1, "20"}, {2, "45,5"}, {2, "30"}, {3, "60"},
    };
    for (const auto& c : cases) {
        const InputSet& set = kInputSets[c.set];
        SCOPED_TRACE(std::string(set.name) + ", threshold " + c.threshold);
        const ChartCurves curves = Compute(InputsOf(set));
        const ChartCoverage coverage = CoverageOf(curves.R, curves.Ereal, TextToReal(c.threshold));
        std::string shown = (coverage.radius ? RealToText(*coverage.radius) : "0") + "\n";
        for (const auto& [from, to] : coverage.stretches)
            shown += RealToText(from) + "\t" + RealToText(to) + "\n";

        // The chart's grid runs to 1000 km; coverage's own stops at 600 km.
        std::vector<std::string> args = {"coverage", "--separator", ",",        "--to",
                                         "1000",     "--threshold", c.threshold};
        args.insert(args.end(), set.cliArgs.begin(), set.cliArgs.end());
        const CliRun run = RunPolemerCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(shown, run.out);
    }
}

TEST_F(ChartDataTest, TheP1546RadiusIsThatOfPolemerCliP1546) {
    const struct {
        size_t set;
        p1546::Environment environment;
        const char* name;
        const char* threshold;
    } cases[] = {
        {0, p1546::Environment::Rural, "rural", "65"},
        {1, p1546::Environment::Suburban, "suburban", "40"},
        {2, p1546::Environment::Urban, "urban", "45,5"},
        {3, p1546::Environment::DenseUrban, "dense-urban", "30"},
    };
    for (const auto& c : cases) {
        const InputSet& set = kInputSets[c.set];
        SCOPED_TRACE(std::string(set.name) + ", threshold " + c.threshold);
        const FieldStrengthInputs in = InputsOf(set);
        const ChartCurves curves = ComputeChartCurves(in, c.environment);
        const ChartCoverage coverage =
            CoverageOf(curves.R, curves.Ep1546Exact, TextToReal(c.threshold), CoverageRule::Itself);
        std::string shown = (coverage.radius ? RealToText(*coverage.radius) : "0") + "\n";
        for (const auto& [from, to] : coverage.stretches)
            shown += RealToText(from) + "\t" + RealToText(to) + "\n";

        const CliRun run = RunPolemerCli(
            {"p1546", "--separator", ",", "--threshold", c.threshold, "--band", in.band, "--time",
             in.time, "--locations", in.locations, "--tx-height", in.txHeight, "--rx-height",
             in.rxHeight, "--environment", c.name, "--erp", RealToText(curves.ERP)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(shown, run.out);
    }
}

TEST_F(ChartDataTest, CoverageTakesTheFirstStretchFromOneKilometreThenTheFartherOnes) {
    const std::vector<double> R = {1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8};
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::vector<double> E;
        std::optional<double> radius;
        std::vector<std::pair<double, double>> stretches;
    } cases[] = {
        {"falls once", {70, 66, 65, 64.9, 60, 50, 40, 30, 20}, 1.2, {}},
        {"comes back twice",
         {70, 65, 60, 66, 66, 60, 65, 60, 70},
         1.1,
         {{1.3, 1.4}, {1.6, 1.6}, {1.8, 1.8}}},
        {"not at 1 km", {64.9, 70, 70, 60, 60, 60, 60, 60, 60}, std::nullopt, {{1.1, 1.2}}},
        {"everywhere", {65, 65, 65, 65, 65, 65, 65, 65, 65}, 1.8, {}},
        {"no value counts as not reached", {70, nan, 70, 70, 60, 60, 60, 60, 60}, 1, {{1.2, 1.3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartCoverage coverage = CoverageOf(R, c.E, 65);
        EXPECT_EQ(coverage.radius, c.radius);
        EXPECT_EQ(coverage.stretches, c.stretches);
    }
}

TEST_F(ChartDataTest, BoundsAndRangesWithoutMeaningFollowTheLineOfSight) {
    // Rlos = 4.1*(sqrt(h1) + sqrt(10)) km.
    const auto Rlos = [](double h1) { return 4.1 * (std::sqrt(h1) + std::sqrt(10.0)); };
    const struct {
        const char* h1;
        std::vector<double> bounds;
        std::vector<std::pair<double, double>> unphysical;
    } cases[] = {
        {"100", {10, Rlos(100), 125, 600}, {{600, 1000}}},
        {"400", {10, 84, Rlos(400), 125, 600}, {{600, 1000}}},
        {"2000", {10, 84, 155, Rlos(2000), 600}, {{155, Rlos(2000)}, {600, 1000}}},
        {"25000", {10, 84, 155, Rlos(25000)}, {{155, Rlos(25000)}, {Rlos(25000), 1000}}},
        {"80000", {10, 84, 155}, {{155, 1000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h1);
        FieldStrengthInputs in;
        in.txHeight = c.h1;
        const ChartCurves curves = Compute(in);
        ASSERT_TRUE(curves.HasCurves());
        ASSERT_EQ(curves.bounds.size(), c.bounds.size());
        for (size_t k = 0; k < c.bounds.size(); ++k)
            EXPECT_NEAR(curves.bounds[k], c.bounds[k], 1e-9);
        ASSERT_EQ(curves.unphysical.size(), c.unphysical.size());
        for (size_t k = 0; k < c.unphysical.size(); ++k) {
            EXPECT_NEAR(curves.unphysical[k].first, c.unphysical[k].first, 1e-9);
            EXPECT_NEAR(curves.unphysical[k].second, c.unphysical[k].second, 1e-9);
        }
    }
}

TEST_F(ChartDataTest, TheCurveStepsWhereABoundIsMarked) {
    // 400 m in band IV: the basic curve rises by about 47 dB past 84 km.
    FieldStrengthInputs in;
    in.txHeight = "400";
    const ChartCurves curves = Compute(in);
    const size_t at84 = NearestGridIndex(84);
    EXPECT_GT(curves.Ereal[at84 + 1] - curves.Ereal[at84], 30);
    // Drawn upright: both sides of the step are points of the line.
    for (const bool logarithmic : {false, true}) {
        const std::vector<size_t> indices = PlotIndices(curves, 1000, logarithmic, 1000);
        EXPECT_TRUE(std::binary_search(indices.begin(), indices.end(), at84));
        EXPECT_TRUE(std::binary_search(indices.begin(), indices.end(), at84 + 1));
        EXPECT_LE(indices.size(), 1100u);
        EXPECT_GE(indices.size(), logarithmic ? 700u : 1000u);
        EXPECT_EQ(indices.front(), 0u);
        EXPECT_EQ(indices.back(), kChartRows - 1);
        EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
    }
    // A short axis draws every distance of the grid.
    const std::vector<size_t> all = PlotIndices(curves, 50, false, 1000);
    ASSERT_EQ(all.size(), 491u);
    EXPECT_EQ(all.back(), 490u);
}

TEST_F(ChartDataTest, AMessageThatNoMethodCanTakeStandsInPlaceOfTheCurves) {
    const struct {
        const char* name;
        std::string FieldStrengthInputs::*member;
        const char* text;
        const char* note;
    } cases[] = {
        {"no power", &FieldStrengthInputs::power, "0", "неправильный\nввод данных"},
        {"not a number", &FieldStrengthInputs::rxHeight, "", "неправильный\nввод данных"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStrengthInputs in;
        in.*c.member = c.text;
        const ChartCurves curves = Compute(in);
        EXPECT_FALSE(curves.HasCurves());
        EXPECT_EQ(curves.note, c.note);
        EXPECT_TRUE(curves.R.empty());
        EXPECT_TRUE(curves.bounds.empty());
    }
}

// Each method's curve stands or falls on its own: the formulas' limit on the
// heights, or their failure, leaves free space and P.1546-6 drawn.
TEST_F(ChartDataTest, EachMethodsCurveStandsOnItsOwn) {
    FieldStrengthInputs valid;
    valid.txHeight = "20";
    valid.terrain = "30";
    const ChartCurves reference = Compute(valid);
    ASSERT_TRUE(reference.HasCurves());
    ASSERT_EQ(reference.Ep1546.size(), kChartRows);

    const struct {
        const char* name;
        const char* txHeight;
        const char* terrain;
        const char* realNote;
        const char* failure;
        std::vector<std::string> mathReports;
    } cases[] = {
        {"dh above twice h1", "20", "50", "мала высота подвеса\nпередающей антенны", "", {}},
        // sqrt fails its argument at every distance: the real curve has no value.
        {"a negative height",
         "-100",
         "-300",
         "",
         "Invalid floating point operation",
         {"sqrt: DOMAIN error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStrengthInputs in = valid;
        in.txHeight = c.txHeight;
        in.terrain = c.terrain;
        const ChartCurves curves = Compute(in);
        ASSERT_TRUE(curves.HasCurves()) << curves.note;
        EXPECT_EQ(curves.realNote, c.realNote);
        EXPECT_EQ(curves.failure, c.failure);
        EXPECT_EQ(curves.mathReports, c.mathReports);
        ASSERT_EQ(curves.Ereal.size(), kChartRows);
        EXPECT_TRUE(std::all_of(curves.Ereal.begin(), curves.Ereal.end(),
                                [](double E) { return std::isnan(E); }));
        // Free space depends on neither height.
        EXPECT_EQ(curves.Efree, reference.Efree);
        EXPECT_EQ(curves.ERP, reference.ERP);
        if (std::string(c.txHeight) == "20") {
            // P.1546-6 takes h1 as heff and knows no terrain irregularity.
            EXPECT_EQ(curves.Ep1546, reference.Ep1546);
            EXPECT_EQ(curves.p1546Note, "");
        }
        EXPECT_TRUE(curves.bounds.empty());
    }

    // Free space cannot fail where the formulas' terms do, beyond 10 km at dh = 0.
    FieldStrengthInputs flat = valid;
    flat.terrain = "0";
    const ChartCurves curves = Compute(flat);
    EXPECT_EQ(curves.Efree, reference.Efree);
    EXPECT_TRUE(std::isnan(curves.Ereal[NearestGridIndex(50)]));
}

// The grid is shared among the cores: what the chart keeps of it is what one
// pass from the first distance to the last keeps, P.1546-6's warnings with the
// first and last distance that raised them included.
TEST_F(ChartDataTest, TheGridSharedAmongTheCoresGivesWhatOnePassGives) {
    const struct {
        const char* name;
        const char* txHeight;
    } cases[] = {
        {"heff below 15 km only", "100"},
        {"h1 limited at every distance", "4000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStrengthInputs in;
        in.txHeight = c.txHeight;
        const ChartCurves curves = Compute(in);
        ASSERT_TRUE(curves.HasCurves()) << curves.note;
        FieldStrengthValues v = *ReadFieldStrengthValues(in);
        p1546::Inputs p =
            P1546InputsOf(in, CalculateFieldStrengthResult(in), p1546::Environment::Rural);
        std::vector<ChartP1546Warning> warnings;
        for (size_t i = 0; i < curves.R.size(); ++i) {
            v.R = GridDistance(i);
            const FieldStrengthResult result = CalculateFieldStrength(v);
            ASSERT_EQ(std::bit_cast<uint64_t>(curves.Ereal[i]),
                      std::bit_cast<uint64_t>(result.Ereal))
                << curves.R[i];
            p.d = curves.R[i];
            const p1546::Result predicted = p1546::Predict(p);
            ASSERT_EQ(std::bit_cast<uint64_t>(curves.Ep1546Exact[i]),
                      std::bit_cast<uint64_t>(predicted.E))
                << curves.R[i];
            for (const p1546::Warning w : p1546::kAllWarnings) {
                if (!predicted.Has(w)) continue;
                auto found =
                    std::find_if(warnings.begin(), warnings.end(),
                                 [w](const ChartP1546Warning& s) { return s.warning == w; });
                if (found == warnings.end())
                    warnings.push_back({w, curves.R[i], curves.R[i]});
                else
                    found->to = curves.R[i];
            }
        }
        ASSERT_FALSE(warnings.empty());
        ASSERT_EQ(curves.p1546Warnings.size(), warnings.size());
        for (size_t k = 0; k < warnings.size(); ++k) {
            EXPECT_EQ(curves.p1546Warnings[k].warning, warnings[k].warning) << k;
            EXPECT_EQ(curves.p1546Warnings[k].from, warnings[k].from) << k;
            EXPECT_EQ(curves.p1546Warnings[k].to, warnings[k].to) << k;
        }
    }
}

TEST_F(ChartDataTest, AFailureBeyondSomeDistanceLeavesTheCurvesUpToIt) {
    // dh = 0 m has no logarithm: the terms of beyond 10 km fail.
    FieldStrengthInputs in;
    in.terrain = "0";
    std::vector<std::string> shown;
    SetMathErrorReport(
        [&shown](const char* f, const char* k) { shown.push_back(MathErrorText(f, k)); });
    const ChartCurves curves = Compute(in);
    ASSERT_TRUE(curves.HasCurves());
    EXPECT_EQ(curves.failure, "Invalid floating point operation");
    EXPECT_EQ(curves.failureR, curves.R[NearestGridIndex(10.1)]);
    EXPECT_FALSE(std::isnan(curves.Ereal[NearestGridIndex(10)]));
    EXPECT_TRUE(std::isnan(curves.Ereal[NearestGridIndex(10.1)]));
    EXPECT_EQ(curves.mathReports, std::vector<std::string>{"log10: SING error"});
    // The reports were collected, and the installed report is back in place.
    EXPECT_TRUE(shown.empty());
    Lg(0);
    EXPECT_EQ(shown, std::vector<std::string>{"log10: SING error"});
    SetMathErrorReport(ReportMathError);
}

TEST_F(ChartDataTest, TheTsvHasOneRowPerDistanceUpToTheAxisEndAndOneColumnPerCurve) {
    FieldStrengthInputs in;
    in.terrain = "0";  // no values beyond 10 km: empty cells
    const ChartCurves curves = Compute(in);
    const std::string tsv = CurvesTsv(curves, 50);
    const std::vector<std::string> lines = Lines(tsv);
    ASSERT_EQ(lines.size(), 1 + 491u);
    EXPECT_EQ(lines[0], "distance_km\te_real_dbuvm\te_free_dbuvm\te_p1546_dbuvm");
    in.distance = "2,5";
    const std::array<std::string, 4> numbers = ResultNumberTexts(CalculateFieldStrengthResult(in));
    EXPECT_EQ(lines[1 + 15],
              "2,5\t" + numbers[2] + "\t" + numbers[3] + "\t" + RealToText(curves.Ep1546[15]));
    EXPECT_EQ(lines.back(),
              "50\t\t" + RealToText(curves.Efree[490]) + "\t" + RealToText(curves.Ep1546[490]));
    // Without a P.1546 curve its column stays, empty.
    in.time = "60";
    EXPECT_EQ(
        Lines(CurvesTsv(Compute(in), 50))[1],
        "1\t" + RealToText(Compute(in).Ereal[0]) + "\t" + RealToText(Compute(in).Efree[0]) + "\t");
    EXPECT_EQ(tsv.back(), '\n');
}

// Interference work compares P.1546-6 at 50 %, 10 % and 1 % of time: each
// curve is the method's at that time with the window's other inputs, a
// typed time the method refuses leaves them standing, and the other curves
// are those drawn without them.
TEST_F(ChartDataTest, P1546AtFiftyTenAndOnePercentOfTimeIsTheMethodAtThoseTimes) {
    const struct {
        const char* name;
        size_t set;
        const char* time;  // typed, for the formulas and the main P.1546 curve
        p1546::Environment environment;
        // Within the tabulated frequencies (100-2000 MHz) and heights (up to
        // 1200 m): beyond, each time's curve is extrapolated on its own, and
        // the method's curves may cross by a few tenths of a decibel (below
        // 100 MHz) or by two (above 1200 m).
        bool tabulated;
    } cases[] = {
        {"defaults", 0, "50", p1546::Environment::Rural, true},
        {"band II, 400 m, suburban", 1, "50", p1546::Environment::Suburban, false},
        {"2000 m, 30 % typed, urban", 2, "30", p1546::Environment::Urban, false},
        {"band V, 90 % of locations, 60 % typed", 3, "60", p1546::Environment::DenseUrban, true},
    };
    // Distances [km] across the method's pieces: below 15 km, the curves' knees, beyond 600 km.
    const double distances[] = {1, 5, 14.9, 15, 40, 100, 250, 600, 1000};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStrengthInputs in = InputsOf(kInputSets[c.set]);
        in.time = c.time;
        const ChartCurves curves = ComputeChartCurves(in, c.environment, std::nullopt, true);
        ASSERT_TRUE(curves.HasCurves()) << curves.note;
        ASSERT_EQ(curves.p1546Times.size(), 3u);

        p1546::Inputs p;
        p.f = curves.frequencyMHz;
        p.q = TextToReal(in.locations);
        p.heff = TextToReal(in.txHeight);
        p.h2 = TextToReal(in.rxHeight);
        p.environment = c.environment;
        p.erp = curves.ERP;
        const double times[] = {50, 10, 1};
        for (size_t k = 0; k < 3; ++k) {
            const ChartP1546TimeCurve& curve = curves.p1546Times[k];
            SCOPED_TRACE(curve.t);
            EXPECT_EQ(curve.t, times[k]);
            EXPECT_EQ(curve.note, "");
            ASSERT_EQ(curve.E.size(), kChartRows);
            p.t = times[k];
            for (const double R : distances) {
                p.d = R;
                EXPECT_EQ(curve.E[NearestGridIndex(R)], RoundToTenth(p1546::Predict(p).E)) << R;
            }
        }
        // The less time a field strength is exceeded for, the higher it is;
        // far beyond the horizon the three part.
        const std::vector<double>& E50 = curves.p1546Times[0].E;
        const std::vector<double>& E10 = curves.p1546Times[1].E;
        const std::vector<double>& E1 = curves.p1546Times[2].E;
        for (size_t i = 0; i < kChartRows && c.tabulated; ++i) {
            ASSERT_GE(E1[i], E10[i]) << curves.R[i];
            ASSERT_GE(E10[i], E50[i]) << curves.R[i];
        }
        const size_t at300 = NearestGridIndex(300);
        EXPECT_GT(E1[at300], E10[at300] + 1);
        EXPECT_GT(E10[at300], E50[at300] + 1);

        // Everything else is what the chart has without them.
        const ChartCurves alone = ComputeChartCurves(in, c.environment);
        EXPECT_TRUE(alone.p1546Times.empty());
        EXPECT_EQ(curves.Ereal, alone.Ereal);
        EXPECT_EQ(curves.Efree, alone.Efree);
        EXPECT_EQ(curves.p1546Note, alone.p1546Note);
        EXPECT_EQ(curves.Ep1546, alone.Ep1546);
        EXPECT_EQ(curves.p1546Warnings.size(), alone.p1546Warnings.size());
    }
}

TEST_F(ChartDataTest, P1546AtThePercentagesOfTimeRefusesWhatTheMethodRefusesElse) {
    const struct {
        const char* name;
        std::string FieldStrengthInputs::*member;
        const char* text;
        std::optional<double> sigmaL;
        const char* note;
    } cases[] = {
        {"a receiver below 1 m", &FieldStrengthInputs::rxHeight, "0,5", std::nullopt,
         "приемная антенна только от 1 м"},
        {"99,5 % of locations", &FieldStrengthInputs::locations, "99,5", std::nullopt,
         "только 1–99 % мест"},
        {"a negative σ", &FieldStrengthInputs::time, "50", -1.0, "σ мест только от 0 дБ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStrengthInputs in;
        in.*c.member = c.text;
        const ChartCurves curves =
            ComputeChartCurves(in, p1546::Environment::Rural, c.sigmaL, true);
        ASSERT_TRUE(curves.HasCurves());
        EXPECT_EQ(curves.p1546Note, c.note);
        ASSERT_EQ(curves.p1546Times.size(), 3u);
        for (const ChartP1546TimeCurve& curve : curves.p1546Times) {
            EXPECT_TRUE(curve.E.empty()) << curve.t;
            EXPECT_EQ(curve.note, c.note) << curve.t;
        }
        // Their columns stay, empty.
        const std::vector<std::string> lines = Lines(CurvesTsv(curves, 50));
        EXPECT_EQ(Cells(lines[0]).size(), 7u);
        EXPECT_TRUE(lines[1].ends_with("\t\t\t\t")) << lines[1];
    }
}

TEST_F(ChartDataTest, TheTsvHasAColumnForEachPercentageOfTimeOnlyWhenTheyAreAskedFor) {
    FieldStrengthInputs in;
    in.terrain = "0";  // no values of the formulas beyond 10 km: empty cells before
    const ChartCurves curves =
        ComputeChartCurves(in, p1546::Environment::Rural, std::nullopt, true);
    const std::vector<std::string> lines = Lines(CurvesTsv(curves, 50, {"inputs"}));
    const std::vector<std::string> without =
        Lines(CurvesTsv(ComputeChartCurves(in, p1546::Environment::Rural), 50, {"inputs"}));
    ASSERT_EQ(lines.size(), without.size());
    EXPECT_EQ(lines[0], "# inputs");
    EXPECT_EQ(lines[1], without[1] + "\te_p1546_t50_dbuvm\te_p1546_t10_dbuvm\te_p1546_t1_dbuvm");
    // Each row is the row without them, then the three values in their order.
    for (size_t row = 2; row < lines.size(); ++row) {
        const size_t i = row - 2;
        ASSERT_EQ(lines[row], without[row] + "\t" + RealToText(curves.p1546Times[0].E[i]) + "\t" +
                                  RealToText(curves.p1546Times[1].E[i]) + "\t" +
                                  RealToText(curves.p1546Times[2].E[i]))
            << i;
    }
}

// ---------------------------------------------------------------------------
// Placement

TEST(ChartPlacementTest, BesideTheMainWindowAndInsideTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const QMargins frame(1, 20, 1, 1);
    const struct {
        const char* name;
        QRect main;
        QSize size;
        QPoint at;
    } cases[] = {
        {"right of it", QRect(233, 83, 364, 450), QSize(680, 560), QPoint(597, 83)},
        {"left of it", QRect(700, 83, 364, 450), QSize(680, 560), QPoint(18, 83)},
        {"no room either side: the wider side", QRect(300, 83, 364, 450), QSize(900, 560),
         QPoint(378, 83)},
        {"kept above the screen's bottom", QRect(233, 700, 364, 300), QSize(680, 560),
         QPoint(597, 443)},
        {"below the top", QRect(233, -50, 364, 300), QSize(680, 560), QPoint(597, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = PlaceBeside(c.main, c.size, frame, screen);
        EXPECT_EQ(at, c.at);
        const QRect outer(at, c.size.grownBy(frame));
        EXPECT_TRUE(screen.contains(outer));
    }
}

// ---------------------------------------------------------------------------
// The window

class ChartWindowTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
    }

    static void Open() { GenForm->mnuChart->trigger(); }

    // The window that the chart module makes for the main window, as the
    // program's loader asks for it, shown; null when the module has no factory.
    static ChartWindow* ModuleWindow(QLibrary& module) {
        const auto factory = reinterpret_cast<ChartFactory>(module.resolve(kChartFactorySymbol));
        if (!factory) return nullptr;
        ChartHost host;
        host.mainWindow = GenForm;
        host.readInputs = [] { return InputsOf(*GenForm); };
        ChartWindow* window = factory(host);
        window->Widget()->show();
        return window;
    }

    static QLineSeries* Series(const QString& name) {
        for (QAbstractSeries* series : LiveChartForm()->Chart()->series())
            if (series->name().startsWith(name)) return qobject_cast<QLineSeries*>(series);
        return nullptr;
    }

    // The value of a curve as drawn at a distance of the grid.
    static std::optional<double> Drawn(const QString& name, double R) {
        for (const QPointF& point : Series(name)->points())
            if (point.x() == R) return point.y();
        return std::nullopt;
    }

    static QStringList VisibleTexts() {
        QStringList texts;
        for (QGraphicsItem* item : LiveChartForm()->Chart()->childItems())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                text && text->isVisible())
                texts << text->text();
        return texts;
    }

    // The P.1546 radius of the window's curves, as written.
    static QString P1546Radius(double threshold) {
        const ChartCurves& curves = LiveChartForm()->Curves();
        const ChartCoverage coverage =
            CoverageOf(curves.R, curves.Ep1546Exact, threshold, CoverageRule::Itself);
        return QString::fromStdString(RealToText(coverage.radius.value_or(0)));
    }

    // Every input text of the main window and its results.
    static QStringList MainWindowState() {
        QStringList state;
        for (QLineEdit* edit : GenForm->findChildren<QLineEdit*>())
            if (edit->window() == GenForm) state << edit->text();
        state << Results();
        return state;
    }
};

TEST_F(ChartWindowTest, TheMenuOpensOneWindowBesideTheMainWindowAndRaisesItAgain) {
    const QList<QAction*> menu = GenForm->menuBar()->actions();
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[0], GenForm->mnuChart);
    EXPECT_EQ(menu[0]->text(), "&График");
    EXPECT_EQ(menu[2], GenForm->mnuAbout);

    // Created on first use only.
    EXPECT_EQ(LiveChartForm(), nullptr);
    const QStringList before = MainWindowState();
    Open();
    ASSERT_NE(LiveChartForm(), nullptr);
    TChartForm* first = LiveChartForm();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->windowTitle(), "График напряженности поля");
    EXPECT_TRUE(GenForm->isEnabled());
    const QRect screen = GenForm->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(first->frameGeometry()));
    EXPECT_LT(first->minimumSize().width(), screen.width());

    first->close();
    EXPECT_FALSE(first->isVisible());
    Open();
    EXPECT_EQ(LiveChartForm(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(MainWindowState(), before);
    EXPECT_TRUE(reports.empty());

    // Every input carries its name for a screen reader.
    EXPECT_EQ(LiveChartForm()->EditThreshold->accessibleName(), "порог, дБмкВ/м");
    EXPECT_EQ(LiveChartForm()->LabelRadius->accessibleName(), "радиус зоны");
    for (QWidget* input : std::initializer_list<QWidget*>{
             LiveChartForm()->ComboMaxDistance, LiveChartForm()->CheckLogarithmic,
             LiveChartForm()->ComboEnvironment, LiveChartForm()->ButtonSave,
             LiveChartForm()->ChartView})
        EXPECT_FALSE(input->accessibleName().isEmpty()) << input->objectName().toStdString();
    // The default threshold and its radius.
    EXPECT_EQ(LiveChartForm()->EditThreshold->text(), "65");
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(),
              "Радиус зоны: 8,8 км (формулы), " + P1546Radius(65) + " км (P.1546)");
}

TEST_F(ChartWindowTest, TheCurvesFollowEveryKeystrokeOfTheMainWindowAndOfTheirOwnInputs) {
    Open();
    const double at20 = 1 + 190 * 0.1;  // the grid's 20 km
    const std::optional<double> before = Drawn("Eреальн.", at20);
    ASSERT_TRUE(before);
    EXPECT_EQ(*before, LiveChartForm()->Curves().Ereal[190]);

    // 100 W to 1000 W, keystroke by keystroke: 10 dB more.
    QTest::keyClick(GenForm->Edit5, Qt::Key_End);
    QTest::keyClick(GenForm->Edit5, Qt::Key_0);
    EXPECT_NEAR(*Drawn("Eреальн.", at20), *before + 10, 1e-9);
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(),
              "Радиус зоны: 13,9 км (формулы), " + P1546Radius(65) + " км (P.1546)");

    // The threshold: its line, its radius; a text that is not a number has none.
    LiveChartForm()->EditThreshold->clear();
    QTest::keyClicks(LiveChartForm()->EditThreshold, "40");
    const QList<QPointF> line = Series("порог")->points();
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line[0].y(), 40);
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(),
              "Радиус зоны: 36,7 км (формулы), " + P1546Radius(40) + " км (P.1546)");

    // The surroundings of P.1546 and its time: the curve follows, or says why it is not drawn.
    const std::optional<double> rural = Drawn("P.1546", at20);
    ASSERT_TRUE(rural);
    LiveChartForm()->ComboEnvironment->setCurrentText("город");
    EXPECT_EQ(Series("P.1546")->name(), "P.1546-6 (город)");
    EXPECT_NE(*Drawn("P.1546", at20), *rural);
    QTest::keyClick(GenForm->ComboBox6->lineEdit(), Qt::Key_End);
    QTest::keyClick(GenForm->ComboBox6->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(GenForm->ComboBox6->lineEdit(), "1");  // 50 % to 51 %
    EXPECT_TRUE(Series("P.1546")->points().isEmpty());
    EXPECT_EQ(Series("P.1546")->name(), "P.1546-6: только 1–50 % времени");
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(),
              "Радиус зоны: 36,7 км (формулы), нет (P.1546: только 1–50 % времени)");
    QTest::keyClicks(LiveChartForm()->EditThreshold, "x");
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(), "Радиус зоны: порог — не число");
    EXPECT_TRUE(Series("порог")->points().isEmpty());

    // The axis: the points end at its maximum; logarithmic spreads them evenly in lg R.
    LiveChartForm()->ComboMaxDistance->setCurrentText("600");
    EXPECT_EQ(Series("Eреальн.")->points().back().x(), 600);
    LiveChartForm()->CheckLogarithmic->setChecked(true);
    const QList<QPointF> points = Series("Eреальн.")->points();
    EXPECT_GT(points.size(), 500);
    EXPECT_LE(points.size(), 1100);
    EXPECT_EQ(points.front().x(), 1);
    // Every distance of the grid up to 10 km, a third of the axis.
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [](QPointF p) { return p.x() <= 10; }),
              91);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, AMessageOfTheCalculationStandsOnTheChartInPlaceOfTheCurves) {
    Open();
    const QString results = Results();
    GenForm->Edit5->setText("0");
    EXPECT_EQ(Results(), kInvalidInput);
    EXPECT_TRUE(Series("Eреальн.")->points().isEmpty());
    EXPECT_TRUE(Series("Eсвоб.")->points().isEmpty());
    EXPECT_TRUE(VisibleTexts().contains("неправильный ввод данных"));
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(), "Радиус зоны: нет кривых");

    GenForm->Edit5->setText("100");
    EXPECT_EQ(Results(), results);
    EXPECT_FALSE(Series("Eреальн.")->points().isEmpty());
    EXPECT_FALSE(VisibleTexts().contains("неправильный ввод данных"));

    // A maths error and a failure beyond 10 km: the main window reports them,
    // the chart only shows them.
    GenForm->Edit1->setText("50");
    reports.clear();
    GenForm->ComboBox3->setCurrentText("точное значение");
    GenForm->Edit8->setText("0");
    const size_t mainWindowReports = reports.size();
    EXPECT_GT(mainWindowReports, 0u);
    EXPECT_TRUE(LiveChartForm()->Chart()->title().contains("log10: SING error"));
    EXPECT_TRUE(LiveChartForm()->Chart()->title().contains("Invalid floating point operation"));
    EXPECT_EQ(Series("Eреальн.")->points().back().x(), 10);

    // The same inputs with the chart closed give the same reports: the chart added none.
    LiveChartForm()->close();
    reports.clear();
    GenForm->Edit8->setText("50");
    GenForm->Edit8->setText("0");
    EXPECT_EQ(reports.size(), mainWindowReports);
}

TEST_F(ChartWindowTest, TheReadingFollowsTheMouseAndTheKeys) {
    Open();
    LiveChartForm()->resize(700, 560);
    QApplication::processEvents();
    const ChartCurves& curves = LiveChartForm()->Curves();
    // Each value with one decimal, as the panel writes tenths; "55" would
    // read as less precise than "69,1". The comma separates decimals, so a
    // semicolon separates the values.
    const auto tenths = [](double E) {
        const std::string text = Fixed(E, 1);
        return QString::fromStdString(text).replace('.', ',');
    };
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Home);
    EXPECT_EQ(LiveChartForm()->LabelReadout->text(),
              "R = 1 км:   Eреальн. = " + tenths(curves.Ereal[0]) +
                  ";   Eсвоб. = " + tenths(curves.Efree[0]) +
                  ";   P.1546-6 = " + tenths(curves.Ep1546[0]) + " дБмкВ/м");
    // A whole value too: find a distance where P.1546 is one.
    for (size_t i = 0; i < 991; ++i) {
        if (curves.Ep1546[i] != std::round(curves.Ep1546[i])) continue;
        QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Home);
        for (size_t k = 0; k < i; ++k)
            QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_TRUE(LiveChartForm()->LabelReadout->text().endsWith(
            "P.1546-6 = " + QString::number(curves.Ep1546[i], 'f', 0) + ",0 дБмкВ/м"))
            << LiveChartForm()->LabelReadout->text().toStdString();
        break;
    }
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Home);
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().startsWith("R = 1,1 км:"));
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_End);
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().startsWith("R = 100 км:"));
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Left);
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().startsWith("R = 99 км:"));

    // The mouse over 20 km on the axis.
    QChart* chart = LiveChartForm()->Chart();
    const QPointF inChart = chart->mapToPosition(QPointF(20, 50), Series("Eреальн."));
    const QPoint inView = LiveChartForm()->ChartView->mapFromScene(chart->mapToScene(inChart));
    QMouseEvent move(QEvent::MouseMove, inView,
                     LiveChartForm()->ChartView->viewport()->mapToGlobal(inView), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(LiveChartForm()->ChartView->viewport(), &move);
    const QString reading = LiveChartForm()->LabelReadout->text();
    const QString R = reading.section(' ', 2, 2);
    ASSERT_TRUE(reading.startsWith("R = ")) << reading.toStdString();
    EXPECT_NEAR(TextToReal(R.toStdString()), 20, 0.25) << reading.toStdString();
}

TEST_F(ChartWindowTest, ExportWritesWholeFilesOrReportsInTheWindow) {
    Open();
    QApplication::processEvents();  // laid out as on a screen
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString png = folder.filePath("chart.png");
    const QString svg = folder.filePath("chart.svg");
    const QString tsv = folder.filePath("chart.tsv");

    EXPECT_EQ(LiveChartForm()->Export(png, TChartForm::ExportFormat::Png), "");
    const QImage image(png);
    // 1600 pixels wide by default, the chart drawn again at that size with the
    // radius line under it.
    const QSize view = LiveChartForm()->ChartView->size();
    EXPECT_EQ(image.width(), 1600);
    EXPECT_GT(image.height(), view.height() * 1600 / view.width());
    EXPECT_LT(image.height(), (view.height() + 100) * 1600 / view.width());
    EXPECT_TRUE(LiveChartForm()->LabelStatus->text().startsWith("Сохранено: "));

    EXPECT_EQ(LiveChartForm()->Export(svg, TChartForm::ExportFormat::Svg), "");
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.trimmed().endsWith("</svg>"));
    // The inputs in force stand in it, and so does the radius.
    EXPECT_TRUE(svgText.contains("535,25"));
    EXPECT_TRUE(svgText.contains("Радиус зоны: 8,8 км (формулы)"));

    // Through the button, with the question answered: a name without an
    // extension takes the format chosen.
    LiveChartForm()->AskExportFile = [&](QWidget*, TChartForm::ExportFormat& format) {
        format = TChartForm::ExportFormat::Tsv;
        return tsv;
    };
    LiveChartForm()->ButtonSave->click();
    QFile tsvFile(tsv);
    ASSERT_TRUE(tsvFile.open(QIODevice::ReadOnly));
    // The inputs, the notes and the radius as comments, then the curves.
    const std::string written = tsvFile.readAll().toStdString();
    const std::string curves = CurvesTsv(LiveChartForm()->Curves(), 100);
    ASSERT_GT(written.size(), curves.size());
    EXPECT_EQ(written.substr(written.size() - curves.size()), curves);
    const std::vector<std::string> head = Lines(written.substr(0, written.size() - curves.size()));
    ASSERT_EQ(head.size(), 3u) << written.substr(0, 600);
    EXPECT_EQ(head[0],
              "# f = 535,25 МГц, Pэфф. = -10 дБкВт, h1 = 100 м, h2 = 10 м, места 50 %, время 50 %, "
              "открытая местность, порог 65 дБмкВ/м");
    EXPECT_TRUE(head[1].starts_with("# P.1546: ")) << head[1];
    EXPECT_EQ(head[2], "# " + LiveChartForm()->LabelRadius->text().toStdString());
    // A PNG through the button at the width asked for.
    LiveChartForm()->AskExportFile = [&](QWidget*, TChartForm::ExportFormat& format) {
        format = TChartForm::ExportFormat::Png;
        return folder.filePath("wide.png");
    };
    LiveChartForm()->AskExportWidth = [](QWidget*) { return std::optional<int>(2400); };
    LiveChartForm()->ButtonSave->click();
    EXPECT_EQ(QImage(folder.filePath("wide.png")).width(), 2400);
    QFile::remove(folder.filePath("wide.png"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{"chart.png", "chart.svg", "chart.tsv"}));

    // A folder that does not exist, and a name taken by a folder: the error in
    // the window, no message box, and nothing left under the name.
    const QString missing = folder.filePath("no/such/folder/chart.png");
    EXPECT_NE(LiveChartForm()->Export(missing, TChartForm::ExportFormat::Png), "");
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(LiveChartForm()->LabelStatus->text().startsWith("Не удалось сохранить "));
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken.svg"));
    EXPECT_NE(LiveChartForm()->Export(folder.filePath("taken.svg"), TChartForm::ExportFormat::Svg),
              "");
    EXPECT_TRUE(QFileInfo(folder.filePath("taken.svg")).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{"chart.png", "chart.svg", "chart.tsv"}));
    EXPECT_TRUE(reports.empty());
}

// What the chart shows is said on it: the inputs in force, the radius on the
// distance axis, the decades between those of a logarithmic axis, a legend
// whose entries stand apart and show their lines, and a reading that tells
// where the formulas have no physical meaning.
TEST_F(ChartWindowTest, TheChartSaysWhatItShows) {
    Open();
    LiveChartForm()->resize(700, 560);
    QApplication::processEvents();
    EXPECT_TRUE(LiveChartForm()->Chart()->title().startsWith(
        "f = 535,25 МГц, Pэфф. = -10 дБкВт, h1 = 100 м, h2 = 10 м, места 50 %, время 50 %, "
        "открытая местность, порог 65 дБмкВ/м"));
    GenForm->ComboBox6->setCurrentText("10");
    LiveChartForm()->ComboEnvironment->setCurrentText("город");
    LiveChartForm()->EditThreshold->setText("54,5");
    EXPECT_TRUE(
        LiveChartForm()->Chart()->title().contains("время 10 %, город, порог 54,5 дБмкВ/м"));

    // The radius of each method, marked on the distance axis.
    const ChartCurves& curves = LiveChartForm()->Curves();
    const auto written = [](const std::optional<double>& R) {
        return QString::fromStdString(RealToText(*R));
    };
    const ChartCoverage real = CoverageOf(curves.R, curves.Ereal, 54.5);
    const ChartCoverage p1546 =
        CoverageOf(curves.R, curves.Ep1546Exact, 54.5, CoverageRule::Itself);
    EXPECT_TRUE(VisibleTexts().contains("▼" + written(real.radius)))
        << VisibleTexts().join("|").toStdString();
    EXPECT_TRUE(VisibleTexts().contains("▼" + written(p1546.radius)));

    // The logarithmic axis labels 2, 5, 20 and 50 km between its decades.
    const QStringList before = VisibleTexts();
    EXPECT_FALSE(before.contains("2"));
    LiveChartForm()->CheckLogarithmic->setChecked(true);
    QApplication::processEvents();
    for (const char* decade : {"2", "5", "20", "50"}) EXPECT_TRUE(VisibleTexts().contains(decade));
    EXPECT_FALSE(VisibleTexts().contains("200"));  // beyond the axis end
    LiveChartForm()->CheckLogarithmic->setChecked(false);

    // The legend's entries never lie over one another, at any axis end, and
    // each is drawn as its line.
    EXPECT_EQ(LiveChartForm()->Chart()->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
    for (const char* Rmax : {"1000", "50", "600"}) {
        LiveChartForm()->ComboMaxDistance->setCurrentText(Rmax);
        QApplication::processEvents();
        std::vector<QRectF> entries;
        for (QGraphicsItem* item : LiveChartForm()->Chart()->legend()->childItems())
            for (QGraphicsItem* entry : item->childItems())
                if (entry->isVisible()) entries.push_back(entry->sceneBoundingRect());
        ASSERT_GE(entries.size(), 5u) << Rmax;
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b)
                EXPECT_FALSE(entries[a].intersects(entries[b])) << Rmax << ": " << a << ", " << b;
    }

    // A reading beyond 600 km, where the shade lies, says so; one before it does not.
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_End);
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().startsWith("R = 600 км:"));
    EXPECT_FALSE(LiveChartForm()->LabelReadout->text().contains("без физ. смысла"));
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().startsWith("R = 600 км:"));  // the axis end
    LiveChartForm()->ComboMaxDistance->setCurrentText("1000");
    QTest::keyClick(LiveChartForm()->ChartView, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().startsWith("R = 600,1 км:"));
    EXPECT_TRUE(LiveChartForm()->LabelReadout->text().endsWith("(Eреальн. здесь без физ. смысла)"))
        << LiveChartForm()->LabelReadout->text().toStdString();
}

// The choice of P.1546-6 at 50 %, 10 % and 1 % of time: three more curves,
// each with a line style and a legend entry of its own, in the title, the
// legend and every export; without it the window is as it was.
TEST_F(ChartWindowTest, FiftyTenAndOnePercentOfTimeAddThreeCurvesToTheChartAndItsExports) {
    Open();
    LiveChartForm()->resize(700, 560);
    QApplication::processEvents();
    QCheckBox* check = LiveChartForm()->CheckP1546Times;
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(check->accessibleName(), "P.1546 при 50, 10 и 1 % времени");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto exported = [&](TChartForm::ExportFormat format, const QString& name) {
        const QString file = folder.filePath(name);
        EXPECT_EQ(LiveChartForm()->Export(file, format), "");
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    };
    const auto inLegend = [](QAbstractSeries* series) {
        const QList<QLegendMarker*> markers = LiveChartForm()->Chart()->legend()->markers(series);
        return !markers.isEmpty() && markers[0]->isVisible();
    };
    // The black pixels of a PNG export above the plot, right of the E axis:
    // the title's lines, which the export writes itself.
    const auto titlePixels = [&](const QString& name) {
        const QImage image = QImage::fromData(exported(TChartForm::ExportFormat::Png, name));
        QChart* chart = LiveChartForm()->Chart();
        const QPointF plot = LiveChartForm()->ChartView->mapFromScene(
            chart->mapToScene(chart->plotArea().topLeft()));
        const double scale =
            image.width() / static_cast<double>(LiveChartForm()->ChartView->width());
        int count = 0;
        for (int y = 0; y < static_cast<int>((plot.y() - 2) * scale); ++y)
            for (int x = static_cast<int>(plot.x() * scale); x < image.width() / 2; ++x)
                count += qGray(image.pixel(x, y)) < 60;
        return count;
    };
    // The pixels of a PNG export in the three curves' colour.
    const auto timePixels = [&](const QString& name) {
        const QImage image = QImage::fromData(exported(TChartForm::ExportFormat::Png, name))
                                 .convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(150, 60, 150);
        return count;
    };
    const QString title = LiveChartForm()->Chart()->title();
    const QString radius = LiveChartForm()->LabelRadius->text();
    const QByteArray tsv = exported(TChartForm::ExportFormat::Tsv, "off.tsv");
    QApplication::processEvents();  // laid out again with the status line
    const QList<QPointF> p1546 = Series("P.1546-6 (")->points();
    const int seriesCount = static_cast<int>(LiveChartForm()->Chart()->series().size());
    EXPECT_EQ(timePixels("off.png"), 0);
    const int titleOff = titlePixels("title off.png");
    EXPECT_GT(titleOff, 500);
    const QByteArray offSvg = exported(TChartForm::ExportFormat::Svg, "off.svg");
    EXPECT_FALSE(offSvg.contains("#963c96"));
    const QImage offView = LiveChartForm()->ChartView->grab().toImage();

    check->setChecked(true);
    const ChartCurves& curves = LiveChartForm()->Curves();
    ASSERT_EQ(curves.p1546Times.size(), 3u);
    const char* const names[] = {"t = 50 %", "t = 10 %", "t = 1 %"};
    std::vector<QLineSeries*> timeSeries;
    std::vector<Qt::PenStyle> styles = {Series("P.1546-6 (")->pen().style()};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        QLineSeries* series = Series(names[k]);
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->name(), names[k]);
        timeSeries.push_back(series);
        EXPECT_TRUE(inLegend(series));
        styles.push_back(series->pen().style());
        // Drawn at the grid's 20 km and 100 km as computed.
        for (const size_t i : {size_t{190}, size_t{990}})
            EXPECT_EQ(Drawn(names[k], curves.R[i]), curves.p1546Times[k].E[i]) << curves.R[i];
        EXPECT_EQ(series->points().back().x(), 100);
    }
    std::sort(styles.begin(), styles.end());
    EXPECT_EQ(std::unique(styles.begin(), styles.end()), styles.end());
    EXPECT_EQ(LiveChartForm()->Chart()->title(),
              title.section("<br>", 0, 0) + "<br>P.1546-6 также при t = 50, 10 и 1 % времени<br>" +
                  title.section("<br>", 1));
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(), radius);
    EXPECT_EQ(Series("P.1546-6 (")->points(), p1546);
    // The legend's entries still stand apart.
    QApplication::processEvents();
    std::vector<QRectF> entries;
    for (QGraphicsItem* item : LiveChartForm()->Chart()->legend()->childItems())
        for (QGraphicsItem* entry : item->childItems())
            if (entry->isVisible()) entries.push_back(entry->sceneBoundingRect());
    for (size_t a = 0; a < entries.size(); ++a)
        for (size_t b = a + 1; b < entries.size(); ++b)
            EXPECT_FALSE(entries[a].intersects(entries[b])) << a << ", " << b;

    // The exports: the columns and the title's line, the legend, the lines.
    const std::string onTsv = exported(TChartForm::ExportFormat::Tsv, "on.tsv").toStdString();
    EXPECT_TRUE(onTsv.ends_with(CurvesTsv(curves, 100)));
    EXPECT_TRUE(onTsv.find("\te_p1546_dbuvm\te_p1546_t50_dbuvm\te_p1546_t10_dbuvm\t"
                           "e_p1546_t1_dbuvm\n") != std::string::npos);
    EXPECT_TRUE(onTsv.starts_with("# " + title.section("<br>", 0, 0).toStdString() +
                                  "\n# P.1546-6 также при t = 50, 10 и 1 % времени\n"));
    const QByteArray svg = exported(TChartForm::ExportFormat::Svg, "on.svg");
    // The lines in their colour, and the title's line as text.
    EXPECT_TRUE(svg.contains("#963c96"));
    EXPECT_TRUE(svg.contains("t = 50, 10"));
    EXPECT_GT(timePixels("on.png"), 100);
    // The title's line of its own, above the plot.
    EXPECT_GT(titlePixels("title on.png"), titleOff + 100);

    // A typed time the method refuses leaves the three standing.
    GenForm->ComboBox6->setCurrentText("70");
    EXPECT_TRUE(Series("P.1546-6: ")->points().isEmpty());
    for (const char* name : names) EXPECT_FALSE(Series(name)->points().isEmpty()) << name;
    GenForm->ComboBox6->setCurrentText("50");

    // Off again: the window as it was.
    check->setChecked(false);
    EXPECT_TRUE(LiveChartForm()->Curves().p1546Times.empty());
    EXPECT_EQ(LiveChartForm()->Chart()->title(), title);
    EXPECT_EQ(LiveChartForm()->LabelRadius->text(), radius);
    EXPECT_EQ(Series("P.1546-6 (")->points(), p1546);
    EXPECT_EQ(LiveChartForm()->Chart()->series().size(), seriesCount);
    for (QLineSeries* series : timeSeries) {
        EXPECT_TRUE(series->points().isEmpty());
        EXPECT_FALSE(inLegend(series));
    }
    EXPECT_EQ(exported(TChartForm::ExportFormat::Tsv, "off again.tsv"), tsv);
    EXPECT_EQ(timePixels("off again.png"), 0);
    // Laid out again as on a screen: the same picture and the same SVG.
    QApplication::processEvents();
    EXPECT_TRUE(LiveChartForm()->ChartView->grab().toImage() == offView);
    EXPECT_TRUE(exported(TChartForm::ExportFormat::Svg, "off again.svg") == offSvg);
    EXPECT_TRUE(reports.empty());
}

// The standard deviation of location variability of one's own, for P.1546-6
// alone: the curve and its radius those of polemer-cli p1546 --location-sigma.
TEST_F(ChartWindowTest, ALocationSigmaOfOnesOwnMovesTheP1546CurveAsTheCommandDoes) {
    Open();
    GenForm->ComboBox5->setCurrentText("90");
    const std::vector<double> method = LiveChartForm()->Curves().Ep1546;
    const QString real = QString::fromStdString(RealToText(LiveChartForm()->Curves().Ereal[190]));
    LiveChartForm()->EditSigma->setText("5,5");
    const ChartCurves& curves = LiveChartForm()->Curves();
    ASSERT_EQ(curves.Ep1546.size(), kChartRows);
    EXPECT_NE(curves.Ep1546, method);
    EXPECT_EQ(QString::fromStdString(RealToText(curves.Ereal[190])),
              real);  // the formulas keep theirs
    EXPECT_TRUE(
        LiveChartForm()->Chart()->title().contains("места 90 %, время 50 %, открытая местность, "
                                                   "σ мест 5,5 дБ, порог 65 дБмкВ/м"));
    const CliRun run =
        RunPolemerCli({"p1546", "--separator", ",", "--threshold", "65", "--locations", "90",
                       "--location-sigma", "5,5", "--erp", RealToText(curves.ERP)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(P1546Radius(65) + "\n", QString::fromStdString(run.out));
    // A text that is no number, or a negative one: no P.1546 curve, and why.
    for (const char* text : {"x", "-1"}) {
        LiveChartForm()->EditSigma->setText(text);
        EXPECT_TRUE(Series("P.1546")->points().isEmpty()) << text;
        EXPECT_TRUE(Series("P.1546")->name().startsWith("P.1546-6: σ мест")) << text;
        EXPECT_FALSE(Series("Eреальн.")->points().isEmpty());
    }
    LiveChartForm()->EditSigma->clear();
    EXPECT_EQ(LiveChartForm()->Curves().Ep1546, method);
}

// Each method's limit is a note of its own, above the curves of the others,
// with the warnings polemer-cli gives for the same inputs.
TEST_F(ChartWindowTest, EachMethodsLimitsAndWarningsAreNotesOfTheirOwn) {
    Open();
    const auto notes = [] { return LiveChartForm()->Chart()->title().split("<br>"); };
    // Below 15 km P.1546-6 takes h1 as heff, as polemer-cli p1546 warns.
    EXPECT_TRUE(
        notes().contains("P.1546: без высоты подвеса над землей на трассе короче 15 км "
                         "h1 = hэфф (1–14,9 км)"))
        << LiveChartForm()->Chart()->title().toStdString();

    // h1 = 20 m with dh = 50 m: the formulas' message, the other curves drawn.
    GenForm->ComboBox1->setCurrentText("20");
    EXPECT_EQ(Results(), QString::fromStdString(expected::kTxAntennaTooLow));
    EXPECT_TRUE(Series("Eреальн.")->points().isEmpty());
    EXPECT_FALSE(Series("Eсвоб.")->points().isEmpty());
    EXPECT_FALSE(Series("P.1546")->points().isEmpty());
    EXPECT_TRUE(notes().contains("формулы: мала высота подвеса передающей антенны"));
    EXPECT_TRUE(LiveChartForm()->LabelRadius->text().startsWith(
        "Радиус зоны: нет (формулы: мала высота подвеса передающей антенны), "))
        << LiveChartForm()->LabelRadius->text().toStdString();
    EXPECT_FALSE(VisibleTexts().contains("мала высота подвеса передающей антенны"));

    // dh = 0: the formulas fail beyond 10 km; free space and P.1546 go on.
    GenForm->ComboBox1->setCurrentText("100");
    GenForm->ComboBox3->setCurrentText("точное значение");
    reports.clear();
    GenForm->Edit8->setText("0");
    reports.clear();
    EXPECT_EQ(Series("Eреальн.")->points().back().x(), 10);
    EXPECT_EQ(Series("Eсвоб.")->points().back().x(), 100);
    EXPECT_EQ(Series("P.1546")->points().back().x(), 100);
    EXPECT_TRUE(notes().contains(
        "формулы: Invalid floating point operation от 10,1 км: там нет кривой Eреальн."));
    EXPECT_FALSE(LiveChartForm()->Chart()->title().contains("кривых нет"));

    // A percentage outside the formulas' laws, as polemer-cli field warns of it.
    GenForm->ComboBox6->setCurrentText("101");
    EXPECT_TRUE(
        notes().contains("формулы: % времени 101 вне 1–99 %, где законы формул: взято 50 %"))
        << LiveChartForm()->Chart()->title().toStdString();
    GenForm->ComboBox6->setCurrentText("50");
    EXPECT_FALSE(LiveChartForm()->Chart()->title().contains("вне 1–99 %"));

    // A covered stretch that begins at a step of the formulas, as polemer-cli
    // coverage warns of it.
    GenForm->Edit8->setText("50");
    GenForm->ComboBox1->setCurrentText("400");
    LiveChartForm()->EditThreshold->setText("30");
    const CliRun run = RunPolemerCli({"coverage", "--separator", ",", "--to", "1000", "--tx-height",
                                      "400", "--threshold", "30"});
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> stretch = Cells(Lines(run.out).at(1));
    ASSERT_EQ(run.err, "warning: the stretch " + stretch[0] + " to " + stretch[1] +
                           " km begins at a step of the formulas, at 84 km\n");
    EXPECT_TRUE(notes().contains(
        QString::fromStdString("формулы: участок " + stretch[0] + "–" + stretch[1] +
                               " км начинается на скачке формул, на 84 км")))
        << LiveChartForm()->Chart()->title().toStdString();
    reports.clear();
}

// Numbers no field strength has: the axis stays on the curves and within
// what a field strength can be, a threshold beyond it is told at its edge,
// and the window keeps answering (the watchdog ends a stalled run).
TEST_F(ChartWindowTest, NoNumberStretchesTheAxisOrStallsTheWindow) {
    Watchdog watchdog;
    watchdog.Beat("open the chart");
    Open();
    QApplication::processEvents();
    const QValueAxis* axisE = nullptr;
    for (QAbstractAxis* axis : LiveChartForm()->Chart()->axes(Qt::Vertical))
        axisE = qobject_cast<QValueAxis*>(axis);
    ASSERT_NE(axisE, nullptr);
    const double min65 = axisE->min(), max65 = axisE->max();
    const auto edgeTexts = [] {
        QStringList edges;
        for (const QString& text : VisibleTexts())
            if (text.startsWith("▲ ") || text.startsWith("▼ ")) edges << text;
        return edges;
    };
    EXPECT_TRUE(edgeTexts().isEmpty());

    // The highest or the lowest value of the curves up to the axis end.
    const auto extreme = [](bool highest) {
        const ChartCurves& curves = LiveChartForm()->Curves();
        double found = highest ? -INFINITY : INFINITY;
        for (const std::vector<double>* E : {&curves.Ereal, &curves.Efree, &curves.Ep1546})
            for (size_t i = 0; i < E->size() && curves.R[i] <= 100; ++i)
                if (std::isfinite((*E)[i]))
                    found = highest ? std::max(found, (*E)[i]) : std::min(found, (*E)[i]);
        return QString::fromStdString(RealToText(found));
    };
    const struct {
        const char* threshold;
        const char* gain;
        const char* feederLoss;
        const char* above;  // what the top edge tells, after "▲ выше шкалы: "
        const char* below;
    } cases[] = {
        {"1e308", "0", "0", "порог 1E308 дБмкВ/м", nullptr},
        {"1000", "0", "0", "порог 1000 дБмкВ/м", nullptr},
        {"-1e300", "0", "0", nullptr, "порог -1E300 дБмкВ/м"},
        {"1e-300", "0", "0", nullptr, nullptr},  // as good as 0: within reach of the curves
        {"65", "1e7", "0", "кривые до %1 дБмкВ/м", "порог 65 дБмкВ/м"},
        {"65", "0", "1e7", "порог 65 дБмкВ/м", "кривые до %1 дБмкВ/м"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("threshold ") + c.threshold + ", gain " + c.gain +
                                 ", feeder loss " + c.feederLoss;
        SCOPED_TRACE(what);
        watchdog.Beat(what);
        GenForm->Edit7->setText(c.gain);
        GenForm->Edit6->setText(c.feederLoss);
        LiveChartForm()->EditThreshold->setText(c.threshold);
        // Laid out and painted as on a screen.
        QApplication::processEvents();
        EXPECT_FALSE(LiveChartForm()->ChartView->grab().isNull());
        EXPECT_GE(axisE->min(), kEAxisFloor);
        EXPECT_LE(axisE->max(), kEAxisCeiling);
        QStringList edges;
        if (c.above) edges << "▲ выше шкалы: " + QString(c.above).replace("%1", extreme(true));
        if (c.below) edges << "▼ ниже шкалы: " + QString(c.below).replace("%1", extreme(false));
        EXPECT_EQ(edgeTexts(), edges);
        if (c.threshold != std::string("65") && !edges.isEmpty()) {
            // The curves keep the axis they had with the threshold among them.
            EXPECT_EQ(axisE->min(), min65);
            EXPECT_EQ(axisE->max(), max65);
            EXPECT_TRUE(Series("порог")->points().isEmpty());
        }
    }
    EXPECT_TRUE(reports.empty());
}

// The program loads the window from its module at the first "&График": it
// links no chart library, and the module makes the same window.
TEST_F(ChartWindowTest, TheProgramLoadsTheWindowFromItsModuleOnFirstUse) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("-d"), QStringLiteral(POLEMER_PROGRAM)});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(needed.contains("libQt6Widgets")) << needed.toStdString();
    EXPECT_FALSE(needed.contains("Charts")) << needed.toStdString();
    EXPECT_FALSE(needed.contains("Svg")) << needed.toStdString();

    QLibrary module(QStringLiteral(POLEMER_CHART_MODULE));
    ChartWindow* window = ModuleWindow(module);
    ASSERT_NE(window, nullptr) << module.errorString().toStdString();
    QWidget* widget = window->Widget();
    // Its own numeric layer reads and writes with the program's separator.
    const auto* radius = widget->findChild<QLabel*>(QStringLiteral("LabelRadius"));
    ASSERT_NE(radius, nullptr);
    EXPECT_TRUE(radius->text().startsWith("Радиус зоны: 8,8 км (формулы), "))
        << radius->text().toStdString();
    GenForm->Edit5->setText("1000");
    window->InputsChanged();
    EXPECT_TRUE(radius->text().startsWith("Радиус зоны: 13,9 км (формулы), "))
        << radius->text().toStdString();
    EXPECT_EQ(LiveChartForm(), nullptr);  // the window linked in was not made
    delete widget;
    EXPECT_TRUE(reports.empty());
}

// The module has no numeric layer of its own: the separator that the program
// sets is the one its window reads and writes with, the moment it is set,
// without anyone setting it in the module.
TEST_F(ChartWindowTest, TheModuleWritesWithTheSeparatorThatTheProgramSets) {
    QLibrary module(QStringLiteral(POLEMER_CHART_MODULE));
    // Each step: the separator set through the program's core, the power typed
    // in the main window, the radius the module's window then writes.
    const struct {
        const char* separator;
        const char* power;
        const char* radius;
    } steps[] = {
        {".", "100", "8.8"},
        {"٫", "1000", "13٫9"},
        {",", "1000", "13,9"},
        {".", "100", "8.8"},
    };
    SetDecimalSeparator(steps[0].separator);
    ChartWindow* window = ModuleWindow(module);
    ASSERT_NE(window, nullptr) << module.errorString().toStdString();
    QWidget* widget = window->Widget();
    const auto* radius = widget->findChild<QLabel*>(QStringLiteral("LabelRadius"));
    ASSERT_NE(radius, nullptr);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.separator);
        SetDecimalSeparator(step.separator);
        GenForm->Edit5->setText(step.power);
        window->InputsChanged();
        EXPECT_TRUE(radius->text().startsWith(QStringLiteral("Радиус зоны: ") + step.radius +
                                              QStringLiteral(" км (формулы), ")))
            << radius->text().toStdString();
    }
    delete widget;
    SetDecimalSeparator(",");
    EXPECT_TRUE(reports.empty());
}

// Neither module carries a copy of the core or of P.1546: each takes the
// shared libraries that the program has loaded, and defines none of their
// functions itself.
TEST(ModuleLinkTest, TheModulesTakeTheProgramsCoreAndDefineNoneOfIt) {
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    for (const char* path : {POLEMER_PROGRAM, POLEMER_CHART_MODULE, POLEMER_MAP_MODULE}) {
        SCOPED_TRACE(path);
        const QString needed = run(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
        EXPECT_TRUE(needed.contains("[libpolemer_core.so]")) << needed.toStdString();
        // Every symbol the file defines, the hidden ones too.
        const QString defined = run(QStringLiteral("nm"),
                                    {QStringLiteral("-C"), QStringLiteral("--defined-only"), path});
        ASSERT_FALSE(defined.isEmpty());
        for (const char* function :
             {"SetDecimalSeparator(", "SetMathErrorReport(", "TextToReal(", "p1546::Predict("})
            EXPECT_FALSE(defined.contains(function)) << function;
    }
}

}  // namespace
