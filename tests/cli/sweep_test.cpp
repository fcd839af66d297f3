// polemer-cli sweep and coverage, checked against field runs and against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "clirun.h"
#include "expected.h"

namespace {

using Args = std::vector<std::string>;

constexpr const char* kHeader =
    "distance_km\tlos_km\terp_dbkw\te_real_dbuvm\te_free_dbuvm\tmessage";

Args Join(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The four numbers of a field result text, as it shows them.
std::vector<std::string> FieldNumbers(const std::string& out) {
    const std::vector<std::string> lines = Lines(out);
    std::vector<std::string> numbers;
    for (size_t line : {2, 4, 6, 8}) {
        const std::string& text = lines.at(line);
        const size_t start = text.find(" = ") + 3;
        numbers.push_back(text.substr(start, text.find(' ', start) - start));
    }
    return numbers;
}

TEST(Sweep, RowsEqualFieldRunsAtTheSameDistances) {
    const Args inputs = {"--separator", ",",    "--band", "V",  "--tx-height", "37,5",
                         "--power",     "1000", "--gain", "3",  "--terrain",   "70",
                         "--locations", "90",   "--time", "10", "--density",   "20"};
    const CliRun sweep =
        RunPolemerCli(Join({"sweep", "--from", "0,5", "--to", "60,5", "--step", "7,5"}, inputs));
    EXPECT_EQ(sweep.err, "");
    EXPECT_EQ(sweep.status, 0);
    const std::vector<std::string> lines = Lines(sweep.out);
    ASSERT_EQ(lines.size(), 10u) << sweep.out;
    EXPECT_EQ(lines[0], kHeader);

    const char* distances[] = {"0,5", "8", "15,5", "23", "30,5", "38", "45,5", "53", "60,5"};
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        ASSERT_EQ(cells.size(), 6u) << lines[i];
        EXPECT_EQ(cells[0], distances[i - 1]);
        const CliRun field = RunPolemerCli(Join({"field", "--distance", cells[0]}, inputs));
        if (field.status == 1) {
            const std::vector<std::string> message = Lines(field.out);
            EXPECT_EQ(cells[5], message.at(0) + " " + message.at(1)) << lines[i];
            EXPECT_EQ(Args(cells.begin() + 1, cells.begin() + 5), Args(4, "")) << lines[i];
        } else {
            EXPECT_EQ(field.status, 0);
            EXPECT_EQ(Args(cells.begin() + 1, cells.begin() + 5), FieldNumbers(field.out))
                << lines[i];
            EXPECT_EQ(cells[5], "") << lines[i];
        }
    }
    EXPECT_EQ(Cells(lines[1])[5], expected::MessageCell(expected::kInvalidInput));  // below 1 km
}

TEST(Sweep, IncludesTheLastDistanceDespiteBinaryFractions) {
    // 0.1 + 2·0.1 is 0.30000000000000004 in doubles, yet 0,3 is a row; every
    // row is below 1 km, so every row is a message and the exit status is 1.
    const CliRun run = RunPolemerCli(
        {"sweep", "--separator", ",", "--from", "0,1", "--to", "0,3", "--step", "0,1"});
    const std::string message =
        "\t\t\t\t\t" + expected::MessageCell(expected::kInvalidInput) + "\n";
    EXPECT_EQ(run.out,
              std::string(kHeader) + "\n0,1" + message + "0,2" + message + "0,3" + message);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
}

TEST(Sweep, DistancesAtTheResolutionOfTheirTextsAreRowsOfTheirOwn) {
    // One unit of the 15th significant digit a row: every row is written apart.
    const CliRun run =
        RunPolemerCli({"sweep", "--from", "1e15", "--to", "1.00000000000004e15", "--step", "10"});
    std::vector<std::string> distances;
    for (const std::string& line : Lines(run.out)) distances.push_back(Cells(line).at(0));
    EXPECT_EQ(distances, (std::vector<std::string>{"distance_km", "1E15", "1.00000000000001E15",
                                                   "1.00000000000002E15", "1.00000000000003E15",
                                                   "1.00000000000004E15"}));
}

TEST(Sweep, NonFiniteResultsStandWithOneWarning) {
    // dh 0 m and 1 % of locations: lg(0) makes the location correction -INF
    // beyond 10 km, where it follows the terrain.
    const CliRun run =
        RunPolemerCli({"sweep", "--terrain", "0", "--locations", "1", "--from", "9", "--to", "12"});
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(Cells(lines[2])[3], "76.9");
    EXPECT_EQ(Cells(lines[3])[3], "-INF");
    EXPECT_EQ(Cells(lines[4])[3], "-INF");
    EXPECT_EQ(run.err,
              "log10: SING error\nlog10: SING error\nwarning: a result is not a finite number, "
              "first at 11 km: the inputs lie beyond the range of the formulas\n");
    EXPECT_EQ(run.status, 0);
    // Over many rows, computed on every core, the warning names the first.
    const CliRun many = RunPolemerCli({"sweep", "--terrain", "0", "--locations", "1", "--from", "1",
                                       "--to", "30", "--step", "0.001"});
    EXPECT_TRUE(
        many.err.ends_with("\nwarning: a result is not a finite number, first at 10.001 "
                           "km: the inputs lie beyond the range of the formulas\n"));
    EXPECT_EQ(many.status, 0);
}

TEST(Sweep, DefaultGridAndLowAntennaMessage) {
    const CliRun run = RunPolemerCli({"sweep", "--terrain", "300"});
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[1], "1\t\t\t\t\t" + expected::MessageCell(expected::kTxAntennaTooLow));
    EXPECT_EQ(Cells(lines[100])[0], "100");
    EXPECT_EQ(run.status, 1);
}

TEST(Sweep, FailureFillsTheMessageCellAndTheSweepGoesOn) {
    // With dh 0 the location correction fails from 11 km on; 10 km still gives results.
    const CliRun run = RunPolemerCli({"sweep", "--terrain", "0", "--from", "10", "--to", "12"});
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const CliRun field10 = RunPolemerCli({"field", "--terrain", "0", "--distance", "10"});
    ASSERT_EQ(field10.status, 0);
    const Args cells10 = Cells(lines[1]);
    EXPECT_EQ(Args(cells10.begin() + 1, cells10.begin() + 5), FieldNumbers(field10.out));
    EXPECT_EQ(lines[2], "11\t\t\t\t\tInvalid floating point operation");
    EXPECT_EQ(lines[3], "12\t\t\t\t\tInvalid floating point operation");
    // The reports of each distance, in order: field runs give the same.
    const CliRun field11 = RunPolemerCli({"field", "--terrain", "0", "--distance", "11"});
    EXPECT_EQ(run.err, field10.err + "log10: SING error\nlog10: SING error\n");
    EXPECT_EQ(field11.err, "log10: SING error\nInvalid floating point operation\n");
    EXPECT_EQ(run.status, 3);
}

// A grid of thousands of rows is computed in blocks on every core; it comes
// out as one thread would write it. With dh 0 every distance beyond 10 km
// reports lg(0) and then fails, so each of those rows and lines is known.
TEST(Sweep, ThousandsOfRowsComeOutInGridOrder) {
    const int last = 5000;
    const CliRun run = RunPolemerCli({"sweep", "--terrain", "0", "--to", std::to_string(last)});
    const CliRun near = RunPolemerCli({"sweep", "--terrain", "0", "--to", "10"});
    std::string out = near.out, err = near.err;
    for (int R = 11; R <= last; ++R) {
        out += std::to_string(R) + "\t\t\t\t\tInvalid floating point operation\n";
        err += "log10: SING error\n";
    }
    EXPECT_TRUE(run.out == out) << "the rows differ";
    EXPECT_TRUE(run.err == err) << "the reports differ";
    EXPECT_EQ(run.status, 3);
}

TEST(Coverage, ThousandsOfFailuresAreReportedInGridOrder) {
    const int last = 5000;
    const CliRun run = RunPolemerCli({"coverage", "--threshold", "-1000", "--terrain", "0", "--to",
                                      std::to_string(last), "--step", "1"});
    const CliRun near = RunPolemerCli(
        {"coverage", "--threshold", "-1000", "--terrain", "0", "--to", "10", "--step", "1"});
    std::string err = near.err;
    for (int R = 11; R <= last; ++R)
        err += "log10: SING error\n" + std::to_string(R) + "\tInvalid floating point operation\n";
    EXPECT_EQ(run.out, "10\n");
    EXPECT_TRUE(run.err == err) << "the failures differ";
    EXPECT_EQ(run.status, 3);
}

struct UsageCase {
    Args args;
    const char* message;  // the line on stderr before the pointer to the help
};

void ExpectUsageErrors(const std::vector<UsageCase>& cases) {
    for (const UsageCase& c : cases) {
        const CliRun run = RunPolemerCli(c.args);
        std::string described;
        for (const std::string& arg : c.args) described += arg + " ";
        EXPECT_EQ(run.out, "") << described;
        EXPECT_EQ(run.err, std::string(c.message) + "\nsee 'polemer-cli --help'\n") << described;
        EXPECT_EQ(run.status, 2) << described;
    }
}

TEST(Sweep, UsageErrors) {
    ExpectUsageErrors({
        {{"sweep", "--step", "0"}, "polemer-cli: --step must be greater than 0"},
        {{"sweep", "--step", "-1"}, "polemer-cli: --step must be greater than 0"},
        {{"sweep", "--step", "1e-400"}, "polemer-cli: --step must be greater than 0"},
        {{"sweep", "--from", "10", "--to", "9,99", "--separator", ","},
         "polemer-cli: --to must not be less than the first distance"},
        {{"sweep", "--from", "0", "--to", "1000000"},  // one row too many
         "polemer-cli: more than 1,000,000 distances; take a larger --step"},
        {{"sweep", "--to", "2", "--step", "1e-7"},
         "polemer-cli: more than 1,000,000 distances; take a larger --step"},
        // A step that the distance's binary fraction or its 15 written digits
        // lose is no step, however many rows it would take to reach --to.
        {{"sweep", "--from", "1", "--to", "1", "--step", "1e-300"},
         "polemer-cli: --step does not advance the distance past 1 km as it is written, to 15 "
         "significant digits; take a larger --step"},
        {{"sweep", "--from", "1e308", "--to", "1e308"},
         "polemer-cli: --step does not advance the distance past 1E308 km as it is written, to 15 "
         "significant digits; take a larger --step"},
        {{"sweep", "--from", "1e16", "--to", "1.0000000000000002e16", "--step", "1"},
         "polemer-cli: --step does not advance the distance past 1E16 km as it is written, to 15 "
         "significant digits; take a larger --step"},
        {{"sweep", "--from", "100", "--to", "200", "--step", "1e-13"},
         "polemer-cli: --step does not advance the distance past 100 km as it is written, to 15 "
         "significant digits; take a larger --step"},
        {{"sweep", "--from", "abc"}, "polemer-cli: --from needs a number, not 'abc'"},
        {{"sweep", "--to", "100,5"}, "polemer-cli: --to needs a number, not '100,5'"},
        {{"sweep", "--step", ""}, "polemer-cli: --step needs a number, not ''"},
        {{"sweep", "--to", "1e400"}, "polemer-cli: --to needs a number, not '1e400'"},
        {{"sweep", "--distance", "5"}, "polemer-cli: unknown option '--distance' for sweep"},
        {{"sweep", "--threshold", "5"}, "polemer-cli: unknown option '--threshold' for sweep"},
    });
}

// The radius and the later stretches that the e_real column of a sweep from
// 1 km implies for a threshold: the radius is the distance of the row before
// the first row below the threshold, and each run of rows at or above it
// after that row is a stretch.
std::vector<std::string> CoverageFromSweep(const std::string& sweepOut, double threshold) {
    std::vector<std::string> distances;
    std::vector<bool> covered;
    const std::vector<std::string> lines = Lines(sweepOut);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        const std::string& real = cells.at(3);
        double value = 0;
        const auto [end, error] = std::from_chars(real.data(), real.data() + real.size(), value);
        EXPECT_TRUE(error == std::errc() && end == real.data() + real.size()) << lines[i];
        distances.push_back(cells[0]);
        covered.push_back(value >= threshold);
    }
    return CoverageLines(distances, covered);
}

struct CoverageCase {
    Args inputs;
    const char* threshold;
    double thresholdValue;
};

TEST(Coverage, RadiusAndStretchesAgreeWithTheSweep) {
    const CoverageCase cases[] = {
        {{}, "60", 60},
        {{}, "63.1", 63.1},  // the value shown at 10 km itself is covered
        {{"--band", "II", "--power", "5000", "--gain", "6"}, "54.5", 54.5},
        // The curve of h1 400 m in band IV steps up just past 84 km.
        {{"--tx-height", "400"}, "40", 40},
        {{"--tx-height", "400"}, "1000", 1000},
        {{"--tx-height", "400"}, "-1000", -1000},
        {{"--gain", "1e300"}, "1e300", 1e300},  // Ereal shows INF
    };
    for (const CoverageCase& c : cases) {
        const Args grid = {"--to", "150", "--step", "0.1"};
        const CliRun coverage =
            RunPolemerCli(Join(Join({"coverage", "--threshold", c.threshold}, grid), c.inputs));
        const CliRun sweep = RunPolemerCli(Join(Join({"sweep", "--from", "1"}, grid), c.inputs));
        ASSERT_EQ(sweep.status, 0) << c.threshold;
        EXPECT_EQ(Lines(coverage.out), CoverageFromSweep(sweep.out, c.thresholdValue))
            << c.threshold;
        for (const std::string& line : Lines(coverage.err))
            EXPECT_TRUE(line.starts_with("warning: ")) << line;
        EXPECT_EQ(coverage.status, 0);
    }
}

double Number(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Rounded(double x) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, std::round(x * 10) / 10).ptr;
    return std::string(text, end);
}

// The line-of-sight distance of a transmitting height, as the panel shows it.
std::string Rlos(double h1) {
    return Rounded(4.1 * (std::sqrt(h1) + std::sqrt(10)));
}

// A stretch of coverage that owes itself to a step of the formulas, or reaches
// where the basic curve has no law, gets a warning; the numbers stand.
TEST(Coverage, WarningsOnStretchesThatTheFormulasMakeUp) {
    const std::string noLaw =
        "where the basic curve has no law: there the field strength has no "
        "physical meaning";
    const struct {
        Args args;
        std::vector<std::string> out;
        std::vector<std::string> warnings;
    } cases[] = {
        // Within the line of sight (95 km) the curve of 84-155 km steps up at 84 km.
        {{"--threshold", "40", "--tx-height", "400"},
         {"46.9", "84.1\t94.9"},
         {"the stretch 84.1 to 94.9 km begins at a step of the formulas, at 84 km"}},
        // A low receiving antenna loses 7 dB within the line of sight only; a
        // dense town's loss ends at 100 km.
        {{"--threshold", "0", "--band", "II", "--rx-height", "2", "--tx-height", "30", "--density",
          "45"},
         {"32.8", "35.5\t55.9", "100\t125"},
         {"the stretch 35.5 to 55.9 km begins at a step of the formulas, at the line-of-sight "
          "distance " +
              Rlos(30) + " km",
          "the stretch 100 to 125 km begins at a step of the formulas, at 100 km"}},
        // Beyond 600 km the basic curve is 0: the default grid stops there.
        {{"--threshold", "-30"}, {"350.7"}, {}},
        {{"--threshold", "-30", "--to", "1000"},
         {"350.7", "600.1\t1000"},
         {"the stretch 600.1 to 1000 km reaches 600.1 km, " + noLaw}},
        {{"--threshold", "-1000"}, {"600"}, {}},
        // Within a line of sight of 196 km the curves end at 155 km.
        {{"--threshold", "-1000", "--tx-height", "2000"},
         {"600"},
         {"the radius 600 km reaches 155.1 km, " + noLaw}},
        // No stretch beyond the radius, no warning.
        {{"--threshold", "60"}, {"10.9"}, {}},
    };
    for (const auto& c : cases) {
        const CliRun run = RunPolemerCli(Join({"coverage"}, c.args));
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(Lines(run.out), c.out);
        // The stretches are those of a sweep of the same grid.
        Args sweep = {"sweep", "--from", "1", "--to", "600", "--step", "0.1"};
        for (size_t i = 2; i + 1 < c.args.size(); i += 2) {
            if (c.args[i] == "--to")
                sweep[4] = c.args[i + 1];
            else
                sweep.insert(sweep.end(), {c.args[i], c.args[i + 1]});
        }
        EXPECT_EQ(c.out, CoverageFromSweep(RunPolemerCli(sweep).out, Number(c.args[1])));
        std::vector<std::string> warnings;
        for (const std::string& line : Lines(run.err)) {
            EXPECT_TRUE(line.starts_with("warning: ")) << line;
            warnings.push_back(line.substr(9));
        }
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Coverage, NonFiniteFieldStrengthStandsWithAWarning) {
    const CliRun run = RunPolemerCli({"coverage", "--threshold", "1e300", "--gain", "1e300"});
    EXPECT_EQ(run.out, "600\n");  // INF reaches every threshold
    EXPECT_EQ(run.err,
              "warning: the real field strength is not a finite number, first at 1 km: the inputs "
              "lie beyond the range of the formulas\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Coverage, RadiusIsZeroWhenBelowTheThresholdAtOneKilometre) {
    const CliRun run = RunPolemerCli({"coverage", "--threshold", "97", "--to", "20"});
    EXPECT_EQ(run.out, "0\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Coverage, MessageAtOneKilometre) {
    const CliRun invalid = RunPolemerCli({"coverage", "--threshold", "50", "--power", "-5"});
    EXPECT_EQ(invalid.out, expected::kInvalidInput + "\n");
    EXPECT_EQ(invalid.status, 1);
    const CliRun low = RunPolemerCli({"coverage", "--threshold", "50", "--terrain", "201"});
    EXPECT_EQ(low.out, expected::kTxAntennaTooLow + "\n");
    EXPECT_EQ(low.status, 1);
}

TEST(Coverage, FailedDistancesAreNotCoveredAndReported) {
    // dh 0: results up to 10 km, a failure from 11 km on.
    const CliRun run = RunPolemerCli(
        {"coverage", "--threshold", "-1000", "--terrain", "0", "--to", "12", "--step", "1"});
    EXPECT_EQ(run.out, "10\n");
    const std::string failure = "\tInvalid floating point operation\n";
    EXPECT_NE(run.err.find("\n11" + failure + "log10: SING error\n12" + failure), std::string::npos)
        << run.err;
    EXPECT_EQ(run.status, 3);
}

TEST(Coverage, UsageErrors) {
    ExpectUsageErrors({
        {{"coverage"}, "polemer-cli: coverage needs --threshold E"},
        {{"coverage", "--to", "50"}, "polemer-cli: coverage needs --threshold E"},
        {{"coverage", "--threshold", "x"}, "polemer-cli: --threshold needs a number, not 'x'"},
        {{"coverage", "--threshold", "40,5"},
         "polemer-cli: --threshold needs a number, not '40,5'"},
        {{"coverage", "--threshold", "50", "--step", "0"},
         "polemer-cli: --step must be greater than 0"},
        {{"coverage", "--threshold", "50", "--to", "0,5", "--separator", ","},
         "polemer-cli: --to must not be less than the first distance"},
        {{"coverage", "--threshold", "50", "--step", "0,0001", "--separator", ","},
         "polemer-cli: more than 1,000,000 distances; take a larger --step"},
        {{"coverage", "--threshold", "50", "--step", "1e-17"},
         "polemer-cli: --step does not advance the distance past 1 km as it is written, to 15 "
         "significant digits; take a larger --step"},
        {{"coverage", "--threshold", "50", "--from", "2"},
         "polemer-cli: unknown option '--from' for coverage"},
        {{"coverage", "--threshold", "50", "--distance", "2"},
         "polemer-cli: unknown option '--distance' for coverage"},
    });
}

}  // namespace
