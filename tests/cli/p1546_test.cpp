// polemer-cli p1546 as a process: ITU-R's validation profiles and the
// reference's values for one change at a time, the library's own numbers,
// usage errors, warnings, the grid and the threshold, and malformed profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "csv.h"
#include "p1546.h"

namespace {

using Args = std::vector<std::string>;
using p1546test::DataPath;
using p1546test::Number;
using p1546test::ReadRows;
using p1546test::Row;

constexpr const char* kHeader = "distance_km\te_dbuvm\tlb_db\tmessage";

Args Join(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::string Joined(const Args& args) {
    std::string text;
    for (const std::string& arg : args) text += arg + " ";
    return text;
}

// The warning lines of a run's stderr.
std::vector<std::string> Warnings(const CliRun& run) {
    std::vector<std::string> warnings;
    for (const std::string& line : Lines(run.err)) {
        if (line.starts_with("warning: ")) warnings.push_back(line);
    }
    return warnings;
}

// A number with `digits` decimals as std::to_chars writes it: correctly rounded.
std::string Fixed(double x, int digits) {
    char text[400];
    char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits).ptr;
    return std::string(text, end);
}

// The one result row of a run at one distance, as its cells.
std::vector<std::string> OnlyRow(const CliRun& run) {
    const std::vector<std::string> lines = Lines(run.out);
    if (lines.size() != 2 || lines[0] != kHeader) {
        ADD_FAILURE() << "not one row: " << run.out << run.err;
        return {"", "", "", ""};
    }
    std::vector<std::string> cells = Cells(lines[1]);
    cells.resize(4);
    return cells;
}

const char* const kFrequencyWarning =
    "warning: frequency outside 30–4000 MHz: the curves are extrapolated";
const char* const kH1LimitedWarning =
    "warning: h1 above 3000 m: the curves and the receiving height correction take h1 = 3000 m; "
    "ha keeps its value in the slope and clutter terms";
const char* const kSeaH1Warning = "warning: h1 below 3 m on a sea path: 3 m is used";
const char* const kH1FromHeffWarning =
    "warning: no height above ground for a land path shorter than 15 km: h1 = heff is used";
const char* const kClutterWarning =
    "warning: modified clutter height at the receiver below 1 m: 1 m is used";

// ---------------------------------------------------------------------------
// Exactness

// Every row of ITU-R Study Group 3's validation set, run with the options the
// case gives, agrees with the reference within 0.01 dB in E and Lb.
TEST(P1546Cli, ValidationCasesWithinOneHundredthOfADecibel) {
    const std::vector<Row> cases = ReadRows(DataPath("validation/cases.csv"));
    ASSERT_EQ(cases.size(), 24u);
    const char* const columns[] = {"band",
                                   "frequency",
                                   "time",
                                   "locations",
                                   "tx_height",
                                   "tx_mast_height",
                                   "rx_height",
                                   "environment",
                                   "rx_clutter_height",
                                   "tx_clutter_height",
                                   "path",
                                   "tca",
                                   "area_width",
                                   "erp",
                                   "distance"};
    double worstE = 0, worstLb = 0;
    for (const Row& c : cases) {
        SCOPED_TRACE(c["case_id"]);
        Args args = {"p1546", "--digits", "6", "--profile", DataPath("validation/" + c["profile"])};
        for (std::string column : columns) {
            if (c.Empty(column)) continue;
            const std::string value = c[column];
            std::replace(column.begin(), column.end(), '_', '-');
            args.insert(args.end(), {"--" + column, value});
        }
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> cells = OnlyRow(run);
        EXPECT_EQ(cells[3], "");
        const double dE = std::abs(Number(cells[1]) - c.Num("e_dbuvm"));
        const double dLb = std::abs(Number(cells[2]) - c.Num("lb_db"));
        EXPECT_LE(dE, 0.01);
        EXPECT_LE(dLb, 0.01);
        worstE = std::max(worstE, dE);
        worstLb = std::max(worstLb, dLb);
        // The reference's one warning here, R' raised to 1 m, is not repeated
        // for a rural receiver, which does not use R'.
        // The reference's cases give every option, a clutter height also to
        // surroundings that take none: the warnings about options are left
        // aside here.
        const bool warned = c["expect"] == "warning" && c["environment"] != "rural";
        Args methodWarnings;
        for (const std::string& w : Warnings(run))
            if (!w.starts_with("warning: --")) methodWarnings.push_back(w);
        EXPECT_EQ(methodWarnings, warned ? Args{kClutterWarning} : Args{});
    }
    std::printf("p1546 through the CLI: %zu cases, largest |dE| %.3g dB, largest |dLb| %.3g dB\n",
                cases.size(), worstE, worstLb);
}

// The reference's values for a 535.25 MHz land path of 50 km (heff 100 m, h2
// 10 m, rural, 1 kW: the command's defaults) and one change at a time: each
// option reaches the quantity it names.
TEST(P1546Cli, ReferenceValuesForOneChangeAtATime) {
    struct Case {
        Args args;
        double E, Lb;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {{}, 34.414804, 159.456329, {}},
        {{"--frequency", "535.25", "--band", "I"}, 34.414804, 159.456329, {}},
        {{"--time", "1"}, 41.411408, 152.459726, {}},
        {{"--time", "5"}, 38.093451, 155.777683, {}},
        {{"--frequency", "100"}, 38.924576, 140.375424, {}},
        {{"--frequency", "3500"}, 29.102010, 181.079351, {}},
        {{"--frequency", "20"}, 43.251206, 122.069394, {kFrequencyWarning}},
        {{"--tx-height", "2000"}, 72.920600, 120.950534, {}},
        {{"--tx-height", "3500"}, 72.920600, 120.950534, {kH1LimitedWarning}},
        {{"--tx-height", "5"}, 16.600163, 177.270971, {}},
        {{"--tx-height", "-20"}, 11.647843, 182.223290, {}},
        {{"--distance", "1000"}, -77.219916, 271.091049, {}},
        {{"--distance", "2", "--tx-mast-height", "30"}, 86.025197, 107.845936, {}},
        {{"--distance", "9", "--tx-mast-height", "30"}, 67.117871, 126.753263, {}},
        {{"--distance", "9"}, 70.594147, 123.276987, {kH1FromHeffWarning}},
        {{"--distance", "0.5", "--tx-mast-height", "100"}, 108.371220, 85.499914, {}},
        // The shortest path: free space over the slope distance (Annex 5 §15).
        {{"--distance", "0.04", "--tx-mast-height", "100"}, 127.032283, 66.838851, {}},
        {{"--environment", "urban", "--rx-height", "1.5"}, 11.623601, 182.247532, {}},
        {{"--environment", "suburban", "--rx-height", "1.5"}, 17.904331, 175.966803, {}},
        {{"--environment", "dense-urban", "--rx-height", "1.5"}, 8.417174, 185.453959, {}},
        {{"--environment", "urban", "--rx-height", "25"}, 36.374841, 157.496292, {}},
        {{"--environment", "urban", "--rx-clutter-height", "5", "--rx-height", "3"},
         22.372458,
         171.498675,
         {}},
        {{"--environment", "sea", "--path", "sea", "--rx-height", "5", "--distance", "10"},
         84.418805,
         109.452328,
         {}},
        {{"--locations", "90"}, 19.034059, 174.837074, {}},
        {{"--locations", "10", "--environment", "urban"}, 26.835460, 167.035673, {}},
        {{"--locations", "1", "--tx-height", "1000", "--distance", "2"},
         100.879400,
         92.991733,
         {kH1FromHeffWarning}},
        {{"--tca", "5"}, 16.849207, 177.021927, {}},
        {{"--tca", "-1"},
         34.455381,
         159.415752,
         {"warning: --tca -1: the clearance angle correction takes 0.55 to 40 degrees; 0.55 is "
          "used"}},
        {{"--tx-mast-height", "15", "--tx-clutter-height", "20"}, 16.173415, 177.697718, {}},
        {{"--tx-mast-height", "15", "--tx-clutter-height", "15"}, 28.381952, 165.489182, {}},
        {{"--path", "sea", "--environment", "sea"}, 52.602333, 141.268800, {}},
        {{"--path", "sea", "--environment", "sea", "--time", "10"}, 57.209240, 136.661894, {}},
        {{"--path", "warm-sea", "--environment", "sea", "--time", "10"}, 58.612871, 135.258262, {}},
        {{"--path", "warm-sea", "--environment", "sea", "--time", "5"}, 62.352087, 131.519047, {}},
        {{"--path", "sea", "--environment", "sea", "--frequency", "50", "--distance", "3"},
         93.754660,
         79.524740,
         {}},
        // h1 below 10 m over the sea, with log 2 as the Recommendation writes it.
        {{"--path", "sea", "--environment", "sea", "--tx-height", "5"}, 35.365249, 158.505884, {}},
        {{"--band", "II", "--frequency", "535.25", "--erp", "-3"}, 31.414804, 159.456329, {}},
    };
    for (const Case& c : cases) {
        const Args args = Join({"p1546", "--distance", "50", "--digits", "6"}, c.args);
        SCOPED_TRACE(Joined(args));
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> cells = OnlyRow(run);
        EXPECT_NEAR(Number(cells[1]), c.E, 1.5e-6);
        EXPECT_NEAR(Number(cells[2]), c.Lb, 1.5e-6);
        EXPECT_EQ(Warnings(run), c.warnings);
        EXPECT_EQ(Lines(run.err).size(), c.warnings.size()) << run.err;
    }
}

// The rows of the command are the library's numbers, correctly rounded to
// --digits decimals, with the separator in force.
TEST(P1546Cli, RowsAreTheLibrarysNumbersRoundedToTheDigits) {
    p1546::Inputs in;
    in.f = 85.25;  // band II
    in.heff = 37.5;
    in.ha = 20;
    in.h2 = 1.5;
    in.environment = p1546::Environment::Suburban;
    in.t = 10;
    in.q = 95;
    in.erp = -7.25;
    const Args options = {
        "--band",      "II",  "--tx-height",   "37,5",     "--tx-mast-height", "20",
        "--rx-height", "1,5", "--environment", "suburban", "--time",           "10",
        "--locations", "95",  "--erp",         "-7,25",    "--separator",      ","};
    for (int digits = 0; digits <= 6; ++digits) {
        for (const char* d : {"0,04", "0,7", "3", "14,9", "100", "999,5"}) {
            const CliRun run = RunPolemerCli(
                Join({"p1546", "--distance", d, "--digits", std::to_string(digits)}, options));
            std::string dotted = d;
            std::replace(dotted.begin(), dotted.end(), ',', '.');
            in.d = Number(dotted);
            const p1546::Result r = p1546::Predict(in);
            std::string E = Fixed(r.E, digits), Lb = Fixed(r.Lb, digits);
            std::replace(E.begin(), E.end(), '.', ',');
            std::replace(Lb.begin(), Lb.end(), '.', ',');
            EXPECT_EQ(OnlyRow(run), (Args{d, E, Lb, ""})) << d << " km, " << digits;
            EXPECT_EQ(run.status, 0);
        }
    }
}

// Without --separator the locale's separator reads the options and writes the rows.
TEST(P1546Cli, TheLocalesSeparator) {
    const CliRun comma =
        RunPolemerCli({"p1546", "--distance", "50,5", "--erp", "-0,5"}, {"LANG=ru_RU.UTF-8"});
    p1546::Inputs in;
    in.d = 50.5;
    in.erp = -0.5;
    const p1546::Result r = p1546::Predict(in);
    std::string E = Fixed(r.E, 1), Lb = Fixed(r.Lb, 1);
    std::replace(E.begin(), E.end(), '.', ',');
    std::replace(Lb.begin(), Lb.end(), '.', ',');
    EXPECT_EQ(OnlyRow(comma), (Args{"50,5", E, Lb, ""}));
    EXPECT_EQ(comma.status, 0);

    const CliRun point = RunPolemerCli({"p1546", "--distance", "50.5"}, {"LANG=ru_RU.UTF-8"});
    EXPECT_EQ(Lines(point.err).at(0), "polemer-cli: --distance needs a number, not '50.5'");
    EXPECT_EQ(point.status, 2);
}

// A field strength that rounds to zero is written without a sign.
TEST(P1546Cli, ZeroIsWrittenWithoutASign) {
    const double E = p1546::Predict(p1546::Inputs{}).E;  // 10 km, the defaults
    char erp[64];
    char* end = std::to_chars(erp, erp + sizeof erp, -E - 0.01).ptr;
    const CliRun run = RunPolemerCli({"p1546", "--erp", std::string(erp, end)});
    EXPECT_EQ(OnlyRow(run)[1], "0.0");
}

// ---------------------------------------------------------------------------
// Usage errors and warnings

struct UsageCase {
    Args args;
    std::string message;  // the first line on stderr, after "polemer-cli: "
};

void ExpectUsageErrors(const std::vector<UsageCase>& cases) {
    for (const UsageCase& c : cases) {
        const Args args = Join({"p1546"}, c.args);
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.out, "") << Joined(args);
        ASSERT_FALSE(run.err.empty()) << Joined(args);
        EXPECT_EQ(Lines(run.err)[0], "polemer-cli: " + c.message) << Joined(args);
        EXPECT_EQ(run.status, 2) << Joined(args);
    }
}

// A text of the command line stands in a message quoted one way whatever
// option or command reads it: tabs, line breaks and other control characters
// escaped, so that the message stays one line.
TEST(P1546Cli, EveryMessageQuotesAControlCharacterAlike) {
    const std::string typed = "X\tY\n\x01";
    const std::string quoted = "'X\\tY\\n\\x01'";
    const struct {
        Args args;
        std::string before;  // the message up to the quoted text
    } cases[] = {
        {{"p1546", "--band", typed}, "--band must be one of I, II, III, IV, V, not "},
        {{"p1546", "--environment", typed},
         "--environment must be one of rural, suburban, urban, dense-urban, sea, not "},
        {{"p1546", "--path", typed}, "--path must be one of land, sea, warm-sea, cold-sea, not "},
        {{"p1546", "--digits", typed}, "--digits needs a number, not "},
        {{"p1546", "--frequency", typed}, "--frequency needs a number, not "},
        {{"sweep", "--step", typed}, "--step needs a number, not "},
        {{"field", "--distance", "5", typed}, "unexpected argument "},
    };
    for (const auto& c : cases) {
        const CliRun run = RunPolemerCli(c.args);
        SCOPED_TRACE(Joined(c.args));
        EXPECT_EQ(run.err, "polemer-cli: " + c.before + quoted + "\nsee 'polemer-cli --help'\n");
        EXPECT_EQ(run.status, 2);
    }
}

TEST(P1546Cli, UsageErrorsNameTheOption) {
    ExpectUsageErrors({
        {{"--power", "100"}, "unknown option '--power' for p1546"},
        {{"--frequency", "abc"}, "--frequency needs a number, not 'abc'"},
        {{"--time", "50,5"}, "--time needs a number, not '50,5'"},
        {{"--erp", ""}, "--erp needs a number, not ''"},
        {{"--distance", "1e400"}, "--distance needs a number, not '1e400'"},
        {{"--band", "iv"}, "--band must be one of I, II, III, IV, V, not 'iv'"},
        {{"--environment", "city"},
         "--environment must be one of rural, suburban, urban, dense-urban, sea, not 'city'"},
        {{"--path", "lake"}, "--path must be one of land, sea, warm-sea, cold-sea, not 'lake'"},
        {{"--digits", "7"}, "--digits must be a whole number from 0 to 6, not '7'"},
        {{"--digits", "1.5"}, "--digits must be a whole number from 0 to 6, not '1.5'"},
        {{"--digits", "-1"}, "--digits must be a whole number from 0 to 6, not '-1'"},
        // Outside the method's range: the option, its text and the range.
        {{"--frequency", "0"}, "--frequency 0: frequency f must be above 0 MHz"},
        {{"--time", "0.999"}, "--time 0.999: percentage of time t must be 1–50 %"},
        {{"--time", "50.01"}, "--time 50.01: percentage of time t must be 1–50 %"},
        {{"--locations", "99.5"}, "--locations 99.5: percentage of locations q must be 1–99 %"},
        {{"--locations", "0.5"}, "--locations 0.5: percentage of locations q must be 1–99 %"},
        {{"--rx-height", "0.5"},
         "--rx-height 0.5: receiving antenna height h2 must be 1 m or more"},
        {{"--rx-height", "2.9", "--environment", "sea"},
         "--rx-height 2.9: receiving antenna height h2 must be 3 m or more beside the sea"},
        {{"--distance", "0"}, "--distance 0: path length d must be above 0 km"},
        {{"--distance", "-3"}, "--distance -3: path length d must be above 0 km"},
        {{"--distance", "1000.1"}, "--distance 1000.1: path length d must be 1000 km at most"},
        {{"--distance", "0.5"},
         "--distance 0.5: a path shorter than 1 km needs the transmitting antenna's height above "
         "ground ha (--tx-mast-height)"},
        // Nearer the transmitter than 0.04 km the method gives no value, with
        // the mast height or without it.
        {{"--distance", "1e-10", "--tx-mast-height", "10"},
         "--distance 1e-10: path length d must be 0.04 km or more"},
        {{"--distance", "0.0399", "--tx-mast-height", "100"},
         "--distance 0.0399: path length d must be 0.04 km or more"},
        {{"--distance", "0.01"}, "--distance 0.01: path length d must be 0.04 km or more"},
        // In a grid, an input out of range but the distance fails before any row.
        {{"--from", "1", "--to", "5", "--time", "60"},
         "--time 60: percentage of time t must be 1–50 %"},
        {{"--threshold", "30", "--rx-height", "0"},
         "--rx-height 0: receiving antenna height h2 must be 1 m or more"},
        // The grid, as sweep reads it.
        {{"--from", "1", "--step", "0"}, "--step must be greater than 0"},
        {{"--from", "10", "--to", "5"}, "--to must not be less than the first distance"},
        {{"--to", "1000", "--step", "0.0001"},
         "more than 1,000,000 distances; take a larger --step"},
        {{"--threshold", "x"}, "--threshold needs a number, not 'x'"},
        {{"--distance", "5", "--to", "10"},
         "--distance cannot be given with --from, --to, --step or --threshold"},
        {{"--distance", "5", "--threshold", "40"},
         "--distance cannot be given with --from, --to, --step or --threshold"},
        // Values that no real station has, also where the method would only
        // extrapolate or adjust: refused, in a grid too.
        {{"--frequency", "1e-300"},
         "--frequency 1e-300: frequency f must be 0.003 to 100000 MHz (3 kHz to 100 GHz)"},
        {{"--frequency", "100000.1", "--threshold", "40"},
         "--frequency 100000.1: frequency f must be 0.003 to 100000 MHz (3 kHz to 100 GHz)"},
        {{"--tx-height", "10001"},
         "--tx-height 10001: effective height heff must be 10000 m at most"},
        {{"--tx-mast-height", "1e9", "--distance", "0.5"},
         "--tx-mast-height 1e9: antenna height above ground ha must be 10000 m at most"},
        {{"--rx-height", "1000.5"},
         "--rx-height 1000.5: receiving antenna height h2 must be 1000 m at most"},
        {{"--erp", "1e308", "--from", "1"}, "--erp 1e308: e.r.p. must be 100 dBkW at most"},
    });
}

// The largest and smallest values a real station may have still give results.
TEST(P1546Cli, TheBoundsOfARealStationStillGiveResults) {
    const Args cases[] = {
        {"--frequency", "0.003"},      {"--frequency", "100000"}, {"--tx-height", "10000"},
        {"--tx-mast-height", "10000"}, {"--rx-height", "1000"},   {"--erp", "100"},
    };
    for (const Args& c : cases) {
        const Args args = Join({"p1546", "--distance", "50"}, c);
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.status, 0) << Joined(args) << run.err;
        EXPECT_NE(OnlyRow(run)[1], "") << Joined(args);
    }
}

TEST(P1546Cli, WhatAProfileDeterminesIsRefusedBesideIt) {
    const std::string profile = DataPath("validation/profiles/flat_10km.csv");
    const Args with = {"--profile", profile, "--tx-mast-height", "100"};
    ExpectUsageErrors({
        {Join(with, {"--tx-height", "50"}),
         "--tx-height cannot be given with --profile: the profile gives the effective height "
         "heff"},
        {Join(with, {"--tca", "1"}),
         "--tca cannot be given with --profile: the profile gives the terrain clearance angle"},
        {Join(with, {"--path", "sea"}),
         "--path cannot be given with --profile: the profile gives the zones of the path"},
        {Join(with, {"--distance", "5"}),
         "--distance cannot be given with --profile: the profile gives the path length"},
        {Join(with, {"--from", "1"}),
         "--from cannot be given with --profile: the profile gives the path length"},
        {Join(with, {"--to", "5"}),
         "--to cannot be given with --profile: the profile gives the path length"},
        {Join(with, {"--step", "1"}),
         "--step cannot be given with --profile: the profile gives the path length"},
        {Join(with, {"--threshold", "40"}),
         "--threshold cannot be given with --profile: the profile gives the path length"},
        {{"--profile", profile},
         "--profile needs --tx-mast-height, the transmitting antenna's height above ground"},
        {Join(with, {"--locations", "90", "--area-width", "0"}),
         "--area-width 0: area width wa must be above 0 m"},
    });
}

// A warning leaves the result standing: a "warning: " line on stderr, exit 0.
TEST(P1546Cli, WarningsAreLinesOnStderrBesideTheResult) {
    const struct {
        Args args;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"--frequency", "29.9", "--distance", "20"}, {kFrequencyWarning}},
        {{"--frequency", "4000.5", "--distance", "20"}, {kFrequencyWarning}},
        {{"--frequency", "30", "--distance", "20"}, {}},
        {{"--frequency", "4000", "--distance", "20"}, {}},
        {{"--tx-height", "3000.5", "--distance", "20"}, {kH1LimitedWarning}},
        {{"--tx-height", "2", "--path", "sea", "--environment", "sea"}, {kSeaH1Warning}},
        {{"--tx-height", "2", "--path", "cold-sea", "--environment", "sea", "--time", "10"},
         {kSeaH1Warning}},
        {{}, {kH1FromHeffWarning}},  // 10 km without the mast height
        {{"--tx-mast-height", "50"}, {}},
        // R' = (1000·d·R2 − 15·h1)/(1000·d − 15) falls below 1 m close in.
        {{"--environment", "urban", "--rx-clutter-height", "0", "--distance", "1",
          "--tx-mast-height", "100"},
         {kClutterWarning}},
        {{"--environment", "rural", "--rx-clutter-height", "0", "--distance", "1",
          "--tx-mast-height", "100"},
         {"warning: --rx-clutter-height 0 is ignored: the method takes no clutter height for "
          "rural surroundings"}},
        // Options these inputs leave unused, and surroundings the path contradicts.
        {{"--area-width", "100", "--tx-mast-height", "50"},
         {"warning: --area-width 100 is ignored: it is used only with --profile"}},
        {{"--environment", "sea", "--path", "sea", "--rx-clutter-height", "5"},
         {"warning: --rx-clutter-height 5 is ignored: the method takes no clutter height for sea "
          "surroundings"}},
        {{"--environment", "suburban", "--rx-clutter-height", "5", "--tx-mast-height", "50"}, {}},
        {{"--tx-clutter-height", "20", "--tx-height", "50", "--distance", "20"},
         {"warning: --tx-clutter-height 20 is ignored: it is used only with --tx-mast-height"}},
        {{"--tca", "40.5", "--tx-mast-height", "50"},
         {"warning: --tca 40.5: the clearance angle correction takes 0.55 to 40 degrees; 40 is "
          "used"}},
        {{"--tca", "0.55", "--tx-mast-height", "50"}, {}},
        {{"--environment", "sea", "--tx-mast-height", "50", "--rx-height", "5"},
         {"warning: --environment sea where the path ends on land"}},
        {{"--frequency", "5000", "--tx-height", "4000", "--distance", "2"},
         {kFrequencyWarning, kH1LimitedWarning, kH1FromHeffWarning}},
    };
    for (const auto& c : cases) {
        const Args args = Join({"p1546"}, c.args);
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.status, 0) << Joined(args);
        EXPECT_EQ(Lines(run.err), c.warnings) << Joined(args);
        const std::vector<std::string> cells = OnlyRow(run);
        EXPECT_NE(cells[1], "") << Joined(args);
        EXPECT_EQ(cells[3], "") << Joined(args);
    }
}

// --location-sigma replaces the method's standard deviation of location
// variability: the correction is Qi(q) times it, whatever the surroundings.
TEST(P1546Cli, LocationSigmaReplacesTheMethodsStandardDeviation) {
    const auto E = [](const Args& more) {
        const CliRun run =
            RunPolemerCli(Join({"p1546", "--distance", "50", "--digits", "6"}, more));
        EXPECT_EQ(run.status, 0) << run.err;
        return Number(OnlyRow(run)[1]);
    };
    for (const char* environment : {"rural", "urban"}) {
        SCOPED_TRACE(environment);
        const Args at = {"--environment", environment, "--locations", "90"};
        const double median = E({"--environment", environment});
        const double by55 = E(Join(at, {"--location-sigma", "5.5"}));
        const double by11 = E(Join(at, {"--location-sigma", "11"}));
        // The inverse normal at 90 % is 1.28155; the Recommendation's
        // approximation of it holds to 0.00045.
        EXPECT_NEAR((median - by55) / 5.5, 1.28155, 0.001);
        EXPECT_NEAR((median - by11) / 11, (median - by55) / 5.5, 1e-5);
        EXPECT_NE(E(at), by55);  // the method's own differs
        EXPECT_EQ(E(Join(at, {"--location-sigma", "0"})), median);
    }
    // At 50 % of locations there is nothing to replace: a warning.
    const CliRun median =
        RunPolemerCli({"p1546", "--location-sigma", "5.5", "--tx-mast-height", "50"});
    EXPECT_EQ(Warnings(median), Args{"warning: --location-sigma 5.5 is ignored: at 50 % of "
                                     "locations there is no location correction"});
    ExpectUsageErrors({{{"--location-sigma", "-0.5", "--locations", "90"},
                        "--location-sigma -0.5: the standard deviation of location variability "
                        "must be 0 dB or more"}});
}

// ---------------------------------------------------------------------------
// The grid and the threshold

// The cells of the rows of a sweep's output, the header checked.
std::vector<std::vector<std::string>> Rows(const CliRun& run) {
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        rows.push_back(Cells(lines[i]));
        rows.back().resize(4);
    }
    return rows;
}

TEST(P1546Cli, SweepRowsEqualRunsAtOneDistance) {
    const Args inputs = {"--band", "II", "--tx-height", "150", "--time", "10", "--digits", "3"};
    const CliRun sweep =
        RunPolemerCli(Join({"p1546", "--from", "0.25", "--to", "3", "--step", "0.25"}, inputs));
    const auto rows = Rows(sweep);
    ASSERT_EQ(rows.size(), 12u) << sweep.out;
    for (const auto& row : rows) {
        const CliRun one = RunPolemerCli(Join({"p1546", "--distance", row[0]}, inputs));
        if (Number(row[0]) < 1) {
            // Below 1 km without the mast height: a row message, not an error.
            EXPECT_EQ(row, (Args{row[0], "", "",
                                 "a path shorter than 1 km needs the transmitting antenna's "
                                 "height above ground ha (--tx-mast-height)"}));
            EXPECT_EQ(one.status, 2);
        } else {
            EXPECT_EQ(row, OnlyRow(one));
        }
    }
    EXPECT_EQ(Cells(Lines(sweep.out).back())[0], "3");
    // Each warning once, with the distances it was raised at.
    EXPECT_EQ(Lines(sweep.err), Args{std::string(kH1FromHeffWarning) + " (at 1 to 3 km)"});
    EXPECT_EQ(sweep.status, 0);
}

TEST(P1546Cli, SweepDefaultsAndRowsWithoutResults) {
    const CliRun defaults = RunPolemerCli({"p1546", "--from", "1", "--tx-mast-height", "50"});
    const auto rows = Rows(defaults);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front()[0], "1");
    EXPECT_EQ(rows.back()[0], "100");
    EXPECT_EQ(defaults.err, "");

    // Beyond 1000 km the rows say why; the others stand.
    const CliRun far = RunPolemerCli({"p1546", "--from", "999", "--to", "1001", "--step", "0.5"});
    const auto farRows = Rows(far);
    ASSERT_EQ(farRows.size(), 5u);
    EXPECT_NE(farRows[2][1], "");
    EXPECT_EQ(farRows[3], (Args{"1000.5", "", "", "path length d must be 1000 km at most"}));
    EXPECT_EQ(far.status, 0);

    // Under 0.04 km a row says why, at 0.04 km and beyond the rows stand.
    const CliRun near = RunPolemerCli(
        {"p1546", "--from", "0.02", "--to", "0.06", "--step", "0.02", "--tx-mast-height", "30"});
    const auto nearRows = Rows(near);
    ASSERT_EQ(nearRows.size(), 3u) << near.out;
    EXPECT_EQ(nearRows[0], (Args{"0.02", "", "", "path length d must be 0.04 km or more"}));
    EXPECT_NE(nearRows[1][1], "");
    EXPECT_NE(nearRows[2][1], "");
    EXPECT_EQ(near.status, 0);

    // Every row a message: exit 1.
    const CliRun none = RunPolemerCli({"p1546", "--from", "0.1", "--to", "0.9", "--step", "0.1"});
    EXPECT_EQ(Rows(none).size(), 9u);
    EXPECT_EQ(none.err, "");
    EXPECT_EQ(none.status, 1);
}

// A grid long enough to be split over every core writes what the same rows
// give in runs of fewer rows than one thread takes (1,024).
TEST(P1546Cli, GridSplitOverCoresWritesTheRowsOfOneThread) {
    const Args inputs = {"--tx-mast-height", "30", "--digits", "6", "--environment", "urban"};
    const CliRun whole =
        RunPolemerCli(Join({"p1546", "--from", "0.25", "--to", "1000", "--step", "0.25"}, inputs));
    ASSERT_EQ(whole.status, 0);
    std::string pieces = std::string(kHeader) + "\n";
    for (int k = 0; k < 4; ++k) {
        const CliRun part =
            RunPolemerCli(Join({"p1546", "--from", std::to_string(0.25 + 250 * k), "--to",
                                std::to_string(250 * (k + 1)), "--step", "0.25"},
                               inputs));
        ASSERT_EQ(Lines(part.out).size(), 1001u);
        pieces += part.out.substr(part.out.find('\n') + 1);
    }
    EXPECT_EQ(whole.out, pieces);
}

// The radius and the farther stretches the e_dbuvm column of a sweep from
// 1 km implies: the row before the first row below the threshold, then each
// later run of rows at or above it.
std::vector<std::string> CoverageFromSweep(const CliRun& sweep, double threshold) {
    std::vector<std::string> distances;
    std::vector<bool> covered;
    for (const auto& row : Rows(sweep)) {
        distances.push_back(row[0]);
        covered.push_back(!row[1].empty() && Number(row[1]) >= threshold);
    }
    return CoverageLines(distances, covered);
}

TEST(P1546Cli, ThresholdAgreesWithTheSweep) {
    const struct {
        Args inputs;
        const char* threshold;
    } cases[] = {
        {{}, "40"},
        {{"--tx-mast-height", "300", "--tx-height", "300", "--band", "II"}, "45"},
        {{"--path", "sea", "--environment", "sea", "--time", "1", "--tx-height", "5"}, "60"},
        {{}, "200"},   // not even at 1 km: radius 0
        {{}, "-200"},  // everywhere
    };
    for (const auto& c : cases) {
        const Args grid = {"--from", "1", "--to", "300", "--step", "0.5"};
        const CliRun threshold =
            RunPolemerCli(Join(Join({"p1546", "--threshold", c.threshold}, grid), c.inputs));
        // The sweep's rows at full precision: the threshold takes the field
        // strength itself.
        const CliRun sweep = RunPolemerCli(Join(Join({"p1546", "--digits", "6"}, grid), c.inputs));
        EXPECT_EQ(Lines(threshold.out), CoverageFromSweep(sweep, Number(c.threshold)))
            << c.threshold;
        EXPECT_EQ(threshold.err, sweep.err);
        EXPECT_EQ(threshold.status, 0);
    }

    // The default grid: 1 to 1000 km by 0.1 km.
    const CliRun byDefault = RunPolemerCli({"p1546", "--threshold", "45", "--separator", ","});
    const CliRun explicitGrid = RunPolemerCli({"p1546", "--threshold", "45", "--separator", ",",
                                               "--from", "1", "--to", "1000", "--step", "0,1"});
    EXPECT_EQ(byDefault.out, explicitGrid.out);
    EXPECT_EQ(byDefault.err, std::string(kH1FromHeffWarning) + " (at 1 to 14,9 km)\n");
    EXPECT_NE(byDefault.out.find(','), std::string::npos) << byDefault.out;
}

// The radius is where the field strength itself falls below the threshold,
// whatever decimals the rows would be written with.
TEST(P1546Cli, TheThresholdTakesTheFieldStrengthNotItsDigits) {
    const Args inputs = {"--band", "III", "--to", "100"};
    const CliRun byDefault = RunPolemerCli(Join({"p1546", "--threshold", "54"}, inputs));
    ASSERT_EQ(byDefault.status, 0) << byDefault.err;
    const std::vector<std::string> lines = Lines(byDefault.out);
    ASSERT_FALSE(lines.empty());
    for (const char* digits : {"0", "1", "3", "6"}) {
        const CliRun run =
            RunPolemerCli(Join({"p1546", "--threshold", "54", "--digits", digits}, inputs));
        EXPECT_EQ(run.out, byDefault.out) << "--digits " << digits;
    }
    // E at the radius reaches 54 dB(µV/m), 0.1 km farther it does not, the
    // digits of either row notwithstanding.
    const double radius = Number(lines[0]);
    const CliRun sweep =
        RunPolemerCli(Join({"p1546", "--digits", "6", "--from", lines[0], "--step", "0.1"},
                           {"--band", "III", "--to", std::to_string(radius + 0.15)}));
    const auto rows = Rows(sweep);
    ASSERT_EQ(rows.size(), 2u) << sweep.out;
    EXPECT_GE(Number(rows[0][1]), 54);
    EXPECT_LT(Number(rows[1][1]), 54);
    // Written with one decimal, the row beyond the radius reads 54.0: the
    // case where the written value would have moved the radius.
    EXPECT_EQ(Fixed(Number(rows[1][1]), 1), "54.0");
}

TEST(P1546Cli, ThresholdDistancesWithoutAResultAreNotCovered) {
    const CliRun run = RunPolemerCli(
        {"p1546", "--threshold", "-1000", "--from", "0.5", "--to", "2", "--step", "0.5"});
    EXPECT_EQ(run.out, "0\n1\t2\n");
    const std::string why =
        "\ta path shorter than 1 km needs the transmitting antenna's height "
        "above ground ha (--tx-mast-height)\n";
    EXPECT_EQ(run.err, "0.5" + why + kH1FromHeffWarning + " (at 1 to 2 km)\n");
    EXPECT_EQ(run.status, 0);
}

// ---------------------------------------------------------------------------
// Profiles

class P1546CliProfile : public ::testing::Test {
  protected:
    // Writes text to a file of the test's own and returns its path.
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = ::testing::TempDir() + "p1546_" + name;
        std::ofstream(path, std::ios::binary) << text;
        files_.push_back(path);
        return path;
    }
    ~P1546CliProfile() override {
        for (const std::string& path : files_) std::remove(path.c_str());
    }

  private:
    std::vector<std::string> files_;
};

// A flat land path of 20 km in points 1 km apart.
std::string FlatProfile(const std::string& lineEnd = "\n") {
    std::string text = "distance_km,height_m,zone" + lineEnd;
    for (int km = 0; km <= 20; ++km) text += std::to_string(km) + ",100,land" + lineEnd;
    return text;
}

TEST_F(P1546CliProfile, ResultOfTheProfilesQuantities) {
    // Over flat ground heff is the mast height, and the path length 20 km.
    const CliRun run = RunPolemerCli({"p1546", "--profile", File("flat.csv", FlatProfile()),
                                      "--tx-mast-height", "60", "--digits", "6"});
    EXPECT_EQ(run.status, 0) << run.err;
    p1546::Inputs in;
    in.ha = 60;
    std::vector<p1546::ProfilePoint> points;
    for (int km = 0; km <= 20; ++km) points.push_back({double(km), 100, p1546::Zone::Land});
    p1546::ApplyProfile(p1546::AnalyseProfile(points, 60, 10), in);
    EXPECT_EQ(in.heff, 60);
    const p1546::Result r = p1546::Predict(in);
    EXPECT_EQ(OnlyRow(run), (Args{"20", Fixed(r.E, 6), Fixed(r.Lb, 6), ""}));

    // The same profile with CR LF line ends, a byte-order mark, blanks and
    // empty lines gives the same row.
    std::string loose = "\xEF\xBB\xBF" + FlatProfile("\r\n") + "\r\n\r\n";
    loose.replace(loose.find("5,100,land"), 10, " 5 , 100 ,\tland ");
    const CliRun same = RunPolemerCli({"p1546", "--profile", File("loose.csv", loose),
                                       "--tx-mast-height", "60", "--digits", "6"});
    EXPECT_EQ(same.out, run.out);
    EXPECT_EQ(same.status, 0) << same.err;
}

// The receiver's surroundings against the zone where the profile ends.
TEST_F(P1546CliProfile, SurroundingsThatThePathsEndContradictsAreWarned) {
    std::string toSea = "distance_km,height_m,zone\n";
    for (int km = 0; km <= 20; ++km)
        toSea += std::to_string(km) + (km < 18 ? ",100,land\n" : ",0,sea\n");
    const std::string land = File("land.csv", FlatProfile()), sea = File("tosea.csv", toSea);
    const struct {
        std::string profile;
        const char* environment;
        std::vector<std::string> warnings;
    } cases[] = {
        {land, "sea", {"warning: --environment sea where the path ends on land"}},
        {land, "urban", {}},
        {sea, "rural", {"warning: --environment rural where the path ends on sea"}},
        {sea, "dense-urban", {"warning: --environment dense-urban where the path ends on sea"}},
        {sea, "sea", {}},
    };
    for (const auto& c : cases) {
        const CliRun run = RunPolemerCli({"p1546", "--profile", c.profile, "--tx-mast-height", "30",
                                          "--rx-height", "5", "--environment", c.environment});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Warnings(run), c.warnings) << c.profile << " " << c.environment;
    }
}

TEST_F(P1546CliProfile, MalformedProfilesNameTheFileAndTheLine) {
    const std::string head = "distance_km,height_m,zone\n";
    const struct {
        const char* name;
        std::string text;
        std::string where;  // after the file: ", line N" or nothing
        std::string why;
    } cases[] = {
        {"empty.csv", "", ", line 1",
         "the profile is empty; its first line must be the header distance_km,height_m,zone"},
        {"noheader.csv", "0,10,land\n1,10,land\n", ", line 1",
         "the first line must be the header distance_km,height_m,zone"},
        {"distance.csv", head + "0,10,land\n1;5,10,land\n", ", line 3",
         "the distance '1;5' is not a number (km, with a decimal point)"},
        {"comma.csv", head + "0,10,land\n1,5,10,land\n", ", line 3",
         "three cells expected (distance_km,height_m,zone), not 4"},
        {"height.csv", head + "0,10,land\n1,,land\n", ", line 3",
         "the height '' is not a number (m, with a decimal point)"},
        {"nan.csv", head + "0,nan,land\n1,10,land\n", ", line 2",
         "the height 'nan' is not a number (m, with a decimal point)"},
        {"zone.csv", head + "0,10,land\n1,10,Land\n", ", line 3",
         "unknown zone 'Land' (land, sea, warm-sea or cold-sea)"},
        // A file's text is quoted as a typed one is: no byte of it moves the terminal.
        {"control.csv", head + "0,10,land\n1,10,la\x1b[2Jnd\n", ", line 3",
         "unknown zone 'la\\x1B[2Jnd' (land, sea, warm-sea or cold-sea)"},
        {"two.csv", head + "0,10,land\n1,10\n", ", line 3",
         "three cells expected (distance_km,height_m,zone), not 2"},
        {"one.csv", head + "0,10,land\n\n", ", line 2",
         "a profile needs at least two points, the transmitter's and the receiver's"},
        {"start.csv", head + "0.5,10,land\n1,10,land\n", ", line 2",
         "the profile must start at distance 0, at the transmitter"},
        {"order.csv", head + "0,10,land\n\n2,10,land\n2,10,land\n3,10,land\n", ", line 5",
         "the distances must increase from point to point"},
        {"far.csv", head + "0,10,land\n500,10,land\n1000.5,10,land\n", ", line 4",
         "the path must be 1000 km long at most"},
        // Heights no terrain has.
        {"deep.csv", head + "0,10,land\n1,-500.5,sea\n2,10,land\n", ", line 3",
         "the terrain height must be -500 to 9000 m"},
        {"high.csv", head + "0,10,land\n1,9000,land\n2,9001,land\n", ", line 4",
         "the terrain height must be -500 to 9000 m"},
        {"coarse.csv", head + "0,10,land\n2,10,land\n20,10,land\n", "",
         "fewer than two points between 3 and 15 km from the transmitter, to find the effective "
         "height heff"},
    };
    for (const auto& c : cases) {
        const std::string path = File(c.name, c.text);
        const CliRun run = RunPolemerCli({"p1546", "--profile", path, "--tx-mast-height", "30"});
        EXPECT_EQ(run.out, "") << c.name;
        ASSERT_FALSE(run.err.empty()) << c.name;
        EXPECT_EQ(Lines(run.err)[0], "polemer-cli: --profile " + path + c.where + ": " + c.why)
            << c.name;
        EXPECT_EQ(run.status, 2) << c.name;
    }

    const std::string missing = ::testing::TempDir() + "p1546_missing.csv";
    const CliRun unreadable =
        RunPolemerCli({"p1546", "--profile", missing, "--tx-mast-height", "30"});
    EXPECT_EQ(
        Lines(unreadable.err).at(0),
        "polemer-cli: --profile " + missing + ": cannot open the file (No such file or directory)");
    EXPECT_EQ(unreadable.status, 2);
    const CliRun directory =
        RunPolemerCli({"p1546", "--profile", ::testing::TempDir(), "--tx-mast-height", "30"});
    EXPECT_EQ(
        Lines(directory.err)
            .at(0)
            .rfind("polemer-cli: --profile " + ::testing::TempDir() + ": cannot read the file", 0),
        0u)
        << directory.err;
    EXPECT_EQ(directory.status, 2);
}

}  // namespace
