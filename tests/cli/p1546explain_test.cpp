// polemer-cli p1546 --explain as a process: what it writes to stderr against
// the library's own trace and against the intermediate values ITU-R's
// validation profiles give, and that it leaves stdout and the exit status as
// they are without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "csv.h"
#include "p1546.h"

namespace {

using Args = std::vector<std::string>;
using p1546test::DataPath;
using p1546test::ReadRows;
using p1546test::Row;

// The "name = value ..." lines of an explanation, by name, as numbers; the
// lines without a number (the troposcatter note, the limit) under their text.
std::map<std::string, std::optional<double>> Explained(const std::string& err) {
    std::map<std::string, std::optional<double>> values;
    for (const std::string& line : Lines(err)) {
        if (line.starts_with("warning: ")) continue;
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos) {
            values[line] = std::nullopt;
            continue;
        }
        const std::string rest = line.substr(eq + 3);
        const std::string number = rest.substr(0, rest.find_first_of(" °"));
        values[line.substr(0, eq)] = p1546test::Number(number);
    }
    return values;
}

// The value explained under name; a failure when it is missing.
double Value(const std::map<std::string, std::optional<double>>& values, const std::string& name) {
    const auto it = values.find(name);
    if (it == values.end() || !it->second) {
        ADD_FAILURE() << "no value for " << name;
        return NAN;
    }
    return *it->second;
}

// Fifteen significant digits, as the explanation writes every value.
void ExpectWritten(double written, double value, const std::string& name) {
    EXPECT_NEAR(written, value, 1e-13 * std::max(1.0, std::abs(value))) << name;
}

struct OneDistance {
    const char* what;
    Args args;             // after "p1546"
    p1546::Inputs in;      // the same inputs for the library
    bool limited = false;  // Step 19 takes the maximum
};

p1546::Inputs With(void (*change)(p1546::Inputs&)) {
    p1546::Inputs in;
    change(in);
    return in;
}

// One distance, with the steps each case brings in: the library's trace and
// the explanation agree, each correction is explained exactly when the trace
// has it, and stdout is what it is without --explain.
TEST(P1546Explain, OneDistanceAgreesWithTheLibrarysTrace) {
    const OneDistance cases[] = {
        {"the defaults", {}, With([](p1546::Inputs&) {})},
        {"a clearance angle and 90 % of locations",
         {"--distance", "50", "--tca", "2", "--locations", "90"},
         With([](p1546::Inputs& in) {
             in.d = 50;
             in.tca = 2;
             in.q = 90;
         })},
        {"a short sea path with a mast and clutter at the transmitter",
         {"--distance", "0.5", "--path", "sea", "--environment", "sea", "--tx-mast-height", "20",
          "--tx-clutter-height", "15"},
         With([](p1546::Inputs& in) {
             in.d = 0.5;
             in.zone = p1546::Zone::Sea;
             in.environment = p1546::Environment::Sea;
             in.ha = 20;
             in.R1 = 15;
         })},
        {"a low antenna at 1 % of time in town, 2500 MHz",
         {"--distance", "120", "--tx-height", "5", "--time", "1", "--frequency", "2500",
          "--environment", "urban"},
         With([](p1546::Inputs& in) {
             in.d = 120;
             in.heff = 5;
             in.t = 1;
             in.f = 2500;
             in.environment = p1546::Environment::Urban;
         })},
        {"a short land path limited by the maximum",
         {"--distance", "2", "--tx-height", "1200", "--tx-mast-height", "300", "--time", "1",
          "--locations", "1"},
         With([](p1546::Inputs& in) {
             in.d = 2;
             in.heff = 1200;
             in.ha = 300;
             in.t = 1;
             in.q = 1;
         }),
         true},
    };
    for (const OneDistance& c : cases) {
        SCOPED_TRACE(c.what);
        const Args args = [&] {
            Args a = {"p1546", "--separator", "."};
            a.insert(a.end(), c.args.begin(), c.args.end());
            return a;
        }();
        Args explainArgs = args;
        explainArgs.push_back("--explain");
        const CliRun plain = RunPolemerCli(args);
        const CliRun run = RunPolemerCli(explainArgs);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
        // The warnings come first, as without --explain.
        EXPECT_TRUE(run.err.starts_with(plain.err)) << run.err;

        p1546::Trace trace;
        const p1546::Result result = p1546::Predict(c.in, &trace);
        const auto values = Explained(run.err.substr(plain.err.size()));
        ExpectWritten(Value(values, "heff"), c.in.heff, "heff");
        ExpectWritten(Value(values, "h1"), trace.h1, "h1");
        ExpectWritten(Value(values, "h2"), c.in.h2, "h2");
        ExpectWritten(Value(values, "d"), trace.d, "d");
        ExpectWritten(Value(values, "dland"), trace.lengths.land, "dland");
        ExpectWritten(Value(values, "Emax"), trace.Emax, "Emax");
        ExpectWritten(Value(values, "Ecurves"), trace.Ecurves, "Ecurves");
        ExpectWritten(Value(values, "E"), result.E1kW, "E");
        ExpectWritten(Value(values, "Lb"), result.Lb, "Lb");
        const std::pair<const char*, std::optional<double>> steps[] = {
            {"tca correction", trace.tcaCorrection},
            {"h2 correction", trace.rxHeightCorrection},
            {"Tx clutter correction", trace.txClutterCorrection},
            {"slope correction", trace.slopeCorrection},
            {"E at 1 km", trace.E1km},
            {"location correction", trace.locationCorrection},
            {"Eland", trace.Eland},
            {"Esea", trace.Esea},
        };
        for (const auto& [name, value] : steps) {
            EXPECT_EQ(values.contains(name), value.has_value()) << name;
            if (value) ExpectWritten(Value(values, name), *value, name);
        }
        EXPECT_EQ(trace.limitedToEmax, c.limited);
        EXPECT_EQ(values.contains("E limited to Emax"), c.limited);
        // Without a profile there are no angles for troposcatter.
        EXPECT_TRUE(values.contains(
            "troposcatter not applied: without terrain clearance angles the Recommendation does "
            "not apply it"));
    }
}

// ITU-R's validation profiles: the intermediate values the reference derives
// for each case, explained by the run of that case.
TEST(P1546Explain, ValidationProfilesGiveTheReferencesIntermediates) {
    const std::vector<Row> cases = ReadRows(DataPath("validation/cases.csv"));
    const std::vector<Row> derived = ReadRows(DataPath("validation/derived.csv"));
    ASSERT_EQ(cases.size(), derived.size());
    const char* const columns[] = {
        "frequency",  "time",        "locations",         "tx_mast_height",
        "rx_height",  "environment", "rx_clutter_height", "tx_clutter_height",
        "area_width", "erp"};
    // The explained name of each intermediate the reference gives.
    const std::pair<const char*, const char*> intermediates[] = {
        {"heff_m", "heff"},
        {"hb_m", "hb"},
        {"d_total_km", "d"},
        {"h1_m", "h1"},
        {"tca_deg", "θtca"},
        {"eff1_deg", "θeff1"},
        {"emax", "Emax"},
        {"e_mixed", "Ecurves"},
        {"tca_corr", "tca correction"},
        {"e_ts", "Ets"},
        {"rx_height_corr", "h2 correction"},
        {"slope_corr", "slope correction"},
        {"e_1kw", "E"},
        {"lb_db", "Lb"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Row& c = cases[i];
        const Row& ref = derived[i];
        SCOPED_TRACE(c["case_id"]);
        ASSERT_EQ(c["case_id"], ref["case_id"]);
        Args args = {"p1546",     "--separator", ".",
                     "--explain", "--profile",   DataPath("validation/" + c["profile"])};
        for (std::string column : columns) {
            if (c.Empty(column)) continue;
            const std::string value = c[column];
            std::replace(column.begin(), column.end(), '_', '-');
            args.insert(args.end(), {"--" + column, value});
        }
        const CliRun run = RunPolemerCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto values = Explained(run.err);
        for (const auto& [column, name] : intermediates) {
            if (ref.Empty(column)) continue;
            EXPECT_NEAR(Value(values, name), ref.Num(column), 1e-6) << name;
        }
        // The parts of the path: "land;sea" with "0.3;33.4".
        double land = 0, sea = 0;
        std::istringstream zones(ref["path_zones"]), lengths(ref["path_lengths_km"]);
        for (std::string zone, length;
             std::getline(zones, zone, ';') && std::getline(lengths, length, ';');) {
            (zone == "land" ? land : sea) += p1546test::Number(length);
        }
        EXPECT_NEAR(Value(values, "dland"), land, 1e-9);
        EXPECT_NEAR(Value(values, "dsea"), sea, 1e-9);
    }
}

// A grid would need one explanation a row: refused, before any row.
TEST(P1546Explain, RefusedWithAGrid) {
    const Args grids[] = {{"--to", "5"}, {"--from", "2"}, {"--step", "0.5"}, {"--threshold", "40"}};
    for (const Args& grid : grids) {
        Args args = {"p1546", "--explain"};
        args.insert(args.end(), grid.begin(), grid.end());
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.status, 2) << grid[0];
        EXPECT_EQ(run.out, "") << grid[0];
        EXPECT_EQ(run.err,
                  "polemer-cli: --explain takes one distance or a profile, not a grid of "
                  "distances\nsee 'polemer-cli --help'\n")
            << grid[0];
    }
}

}  // namespace
