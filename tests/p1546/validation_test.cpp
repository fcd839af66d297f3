// ITU-R Study Group 3's validation profiles, through the library: the profile
// quantities the reference derived, and its results within 0.01 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "csv.h"
#include "p1546.h"

using namespace p1546;
using p1546test::DataPath;
using p1546test::EnvironmentOf;
using p1546test::Number;
using p1546test::ReadRows;
using p1546test::Row;

namespace {

std::vector<ProfilePoint> ReadProfile(const std::string& name) {
    const auto rows = p1546test::ReadCsv(DataPath("validation/" + name));
    EXPECT_EQ(rows.at(0), (std::vector<std::string>{"distance_km", "height_m", "zone"}));
    const std::map<std::string, Zone> zones = {{"land", Zone::Land},
                                               {"sea", Zone::Sea},
                                               {"warm-sea", Zone::WarmSea},
                                               {"cold-sea", Zone::ColdSea}};
    std::vector<ProfilePoint> points;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        points.push_back({Number(rows[i].at(0)), Number(rows[i].at(1)), zones.at(rows[i].at(2))});
    }
    return points;
}

// The inputs of a row of cases.csv, as the command line would give them.
Inputs InputsOf(const Row& c) {
    Inputs in;
    in.f = c.Num("frequency");
    in.t = c.Num("time");
    in.q = c.Num("locations");
    in.wa = c.Num("area_width");
    in.ha = c.Num("tx_mast_height");
    in.h2 = c.Num("rx_height");
    in.environment = EnvironmentOf(c["environment"]);
    in.R2 = c.Num("rx_clutter_height");
    in.R1 = c.Num("tx_clutter_height");
    in.erp = c.Num("erp");
    const ProfileQuantities q = AnalyseProfile(ReadProfile(c["profile"]), *in.ha, in.h2);
    ApplyProfile(q, in);
    return in;
}

const Row& DerivedRow(const std::vector<Row>& derived, const std::string& id) {
    const auto it = std::find_if(derived.begin(), derived.end(),
                                 [&](const Row& r) { return r["case_id"] == id; });
    if (it == derived.end()) throw std::runtime_error("no derived row " + id);
    return *it;
}

}  // namespace

TEST(P1546Validation, EveryCaseWithinOneHundredthOfADecibel) {
    const auto cases = ReadRows(DataPath("validation/cases.csv"));
    ASSERT_EQ(cases.size(), 24u);
    double worstE = 0, worstLb = 0;
    for (const Row& c : cases) {
        SCOPED_TRACE(c["case_id"]);
        const Result r = Predict(InputsOf(c));
        EXPECT_NEAR(r.E, c.Num("e_dbuvm"), 0.01);
        EXPECT_NEAR(r.Lb, c.Num("lb_db"), 0.01);
        // The reference's only warning here is R' raised to 1 m; a rural
        // receiver does not use R', so it is not repeated there.
        const bool warned = c["expect"] == "warning" && c["environment"] != "rural";
        EXPECT_EQ(r.warnings,
                  warned ? static_cast<std::uint32_t>(Warning::ClutterHeightRaised) : 0u);
        worstE = std::max(worstE, std::abs(r.E - c.Num("e_dbuvm")));
        worstLb = std::max(worstLb, std::abs(r.Lb - c.Num("lb_db")));
    }
    RecordProperty("largest_dE", std::to_string(worstE));
    RecordProperty("largest_dLb", std::to_string(worstLb));
    std::printf("largest |dE| %.3g dB, largest |dLb| %.3g dB over %zu cases\n", worstE, worstLb,
                cases.size());
}

// The reference's own numbers at full precision: what the profile gives, the
// height and maximum it used, and the results. Far tighter than the 0.01 dB
// the cases ask, so that a slip shows where it happens.
TEST(P1546Validation, ProfileQuantitiesAndResultsAsTheReferenceDerivedThem) {
    const auto cases = ReadRows(DataPath("validation/cases.csv"));
    const auto derived = ReadRows(DataPath("validation/derived.csv"));
    for (const Row& c : cases) {
        SCOPED_TRACE(c["case_id"]);
        const Row& x = DerivedRow(derived, c["case_id"]);
        const double ha = c.Num("tx_mast_height"), h2 = c.Num("rx_height");
        const ProfileQuantities q = AnalyseProfile(ReadProfile(c["profile"]), ha, h2);
        EXPECT_NEAR(q.d, x.Num("d_total_km"), 1e-8);
        EXPECT_NEAR(q.heff, x.Num("heff_m"), 1e-8);
        EXPECT_EQ(q.hb.has_value(), !x.Empty("hb_m"));
        if (q.hb) {
            EXPECT_NEAR(*q.hb, x.Num("hb_m"), 1e-8);
        }
        EXPECT_NEAR(q.tca, x.Num("tca_deg"), 1e-10);
        EXPECT_NEAR(q.thetaEff1, x.Num("eff1_deg"), 1e-10);
        EXPECT_NEAR(q.thetaEff2, x.Num("eff2_deg"), 1e-10);
        EXPECT_EQ(q.htter, x.Num("htter_m"));
        EXPECT_EQ(q.hrter, x.Num("hrter_m"));

        const Result r = Predict(InputsOf(c));
        EXPECT_NEAR(r.h1, x.Num("h1_m"), 1e-8);
        EXPECT_NEAR(r.Emax, x.Num("emax"), 1e-8);
        EXPECT_NEAR(r.E1kW, x.Num("e_1kw"), 1e-8);
        EXPECT_NEAR(r.E, x.Num("e_dbuvm"), 1e-8);
        EXPECT_NEAR(r.Lb, x.Num("lb_db"), 1e-8);
    }
}
