// Annex 6 Steps 11-20 one by one: each correction against the value the
// reference computed for each validation case, and the worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "corrections.h"
#include "csv.h"
#include "formulas.h"
#include "interpolation.h"

using namespace p1546;
using p1546test::DataPath;
using p1546test::EnvironmentOf;
using p1546test::Number;

namespace {

// "land=24.44;sea=52.6" → {land: 24.44, sea: 52.6}
std::map<std::string, double> Pairs(const std::string& text) {
    std::map<std::string, double> pairs;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        const auto eq = item.find('=');
        pairs[item.substr(0, eq)] = Number(item.substr(eq + 1));
    }
    return pairs;
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) numbers.push_back(Number(item));
    return numbers;
}

}  // namespace

// Every step of every validation case, fed with the reference's own inputs to
// that step, gives the reference's output of the step.
TEST(P1546Corrections, EachStepAsTheReferenceTookIt) {
    for (const auto& x : p1546test::ReadRows(DataPath("validation/derived.csv"))) {
        SCOPED_TRACE(x["case_id"]);
        const double f = x.Num("f_mhz"), t = x.Num("t_pct"), d = x.Num("d_total_km");
        const double h1 = x.Num("h1_m"), ha = x.Num("ha_m"), h2 = x.Num("h2_m");
        const double dh = (ha + x.Num("htter_m")) - (h2 + x.Num("hrter_m"));
        const double ds = d < 1 ? 1.0 : d;
        const auto lengths = Numbers(x["path_lengths_km"]);
        const auto fields = Pairs(x["e_zone"]);
        const bool mixed = lengths.size() > 1;
        const double dSea = mixed ? lengths[1] : x["path_zones"] == "sea" ? d : 0.0;

        // Annex 5 §2 with the slope term.
        EXPECT_NEAR(MaximumField(d, dSea, t), x.Num("emax_free"), 1e-10);
        EXPECT_NEAR(SlopeTerm(d, dh), x.Num("emax_slope_add"), 1e-12);
        const double EmaxF = x.Num("emax");

        // Steps 5-10, zone by zone.
        const CurveInputs curves = PrepareCurves(f, t, h1, EmaxF, ds);
        for (const auto& [zone, E] : fields) {
            EXPECT_NEAR(FieldOfZone(zone == "land" ? Zone::Land : Zone::Sea, curves), E, 1e-9)
                << zone;
        }
        // Step 11.
        double E = fields.begin()->second;
        if (mixed) E = MixedPathField(fields.at("land"), fields.at("sea"), lengths[1] / d);
        EXPECT_NEAR(E, x.Num("e_mixed"), 1e-9);
        E = x.Num("e_mixed");

        // Steps 12-16.
        EXPECT_NEAR(ClearanceAngleCorrection(f, x.Num("tca_deg")), x.Num("tca_corr"), 1e-10);
        E += x.Num("tca_corr");
        const double Ets = TroposcatterField(f, t, d, x.Num("eff1_deg"), x.Num("eff2_deg"));
        EXPECT_NEAR(Ets, x.Num("e_ts"), 1e-10);
        E = std::max(E, x.Num("e_ts"));
        const RxHeightCorrection rx =
            ReceivingHeightCorrection(EnvironmentOf(x["area"]), f, h1, h2, x.Num("r2_m"), d);
        EXPECT_NEAR(rx.Rprime, x.Num("r2_prime_m"), 1e-10);
        EXPECT_NEAR(rx.correction, x.Num("rx_height_corr"), 1e-10);
        E += x.Num("rx_height_corr");
        EXPECT_NEAR(TxClutterCorrection(f, ha, x.Num("r1_m")), x.Num("tx_clutter_corr"), 1e-10);
        E += x.Num("tx_clutter_corr");
        EXPECT_NEAR(SlopeTerm(ds, dh), x.Num("slope_corr"), 1e-12);
        E += x.Num("slope_corr");

        // Step 17.
        if (!x.Empty("e_short")) {
            EXPECT_NEAR(ShortPathField(E, d, dh), x.Num("e_short"), 1e-9);
            E = x.Num("e_short");
        }
        // Steps 19, 20.
        EXPECT_NEAR(std::min(E, EmaxF), x.Num("e_1kw"), 1e-9);
        EXPECT_NEAR(BasicTransmissionLoss(f, x.Num("e_1kw")), x.Num("lb_db"), 1e-9);
    }
}

// Worked example flat_10km, Steps 12-14 at 900 MHz.
TEST(P1546Corrections, WorkedExampleFlat10km) {
    EXPECT_NEAR(J(1.08), 14.432060460811012, 1e-12);
    EXPECT_NEAR(J(1.0725), 14.385446332450826, 1e-12);
    EXPECT_NEAR(ClearanceAngleCorrection(900, -0.028647887369217372), 0.04661412836018641, 1e-13);
    EXPECT_NEAR(TroposcatterField(900, 20, 10, -0.5729386976834859, -0.028647887369217372),
                43.976655347583, 1e-11);
    EXPECT_NEAR(ReceivingHeightCorrection(Environment::Rural, 900, 100, 5, 0, 10).correction,
                -6.477052766927327, 1e-12);
    EXPECT_EQ(TxClutterCorrection(900, 100, 0), 0);  // ν far below -0.7806
    EXPECT_NEAR(SlopeTerm(10, 95), -0.0003919330842034737, 1e-15);
}

TEST(P1546Corrections, KnifeEdgeLoss) {
    EXPECT_NEAR(J(0), 6.032852208563606, 1e-14);
    EXPECT_NEAR(J(-0.7806), 1.26e-4, 1e-6);
    EXPECT_EQ(JAboveLimit(-0.7806), 0);
    EXPECT_EQ(JAboveLimit(-0.78), J(-0.78));
}

// Annex 5 §11: the angle is limited to 0.55°-40°; the correction vanishes at
// the reference angle and is negative above it.
TEST(P1546Corrections, ClearanceAngleLimits) {
    EXPECT_EQ(ClearanceAngleCorrection(600, -5), ClearanceAngleCorrection(600, 0.55));
    EXPECT_EQ(ClearanceAngleCorrection(600, 50), ClearanceAngleCorrection(600, 40));
    EXPECT_NEAR(ClearanceAngleCorrection(600, 0.036 / 0.065), 0, 1e-12);
    EXPECT_LT(ClearanceAngleCorrection(600, 5), -10);
}

// Annex 5 §10: about -6 dB with the antenna at the clutter height, nothing
// well above it, more below it.
TEST(P1546Corrections, TransmitterClutter) {
    EXPECT_NEAR(TxClutterCorrection(600, 20, 20), -J(0), 1e-12);
    EXPECT_EQ(TxClutterCorrection(600, 60, 20), 0);
    EXPECT_LT(TxClutterCorrection(600, 10, 20), -J(0));
}

// Annex 5 §9 by the sea: no correction while the Fresnel zone over the sea
// is clear at h2, the full one from where it is clear at 10 m.
TEST(P1546Corrections, ReceivingHeightBesideTheSea) {
    const double f = 600, h1 = 50, h2 = 5;
    const double C10 = (3.2 + 6.2 * std::log10(f)) * std::log10(h2 / 10);
    const double dh2 = D06(f, h1, h2), d10 = D06(f, h1, 10);
    const auto at = [&](double d) {
        return ReceivingHeightCorrection(Environment::Sea, f, h1, h2, 10, d).correction;
    };
    EXPECT_EQ(at(dh2 * 0.9), 0);
    EXPECT_NEAR(at(d10 * 1.1), C10, 1e-12);
    EXPECT_NEAR(at(std::sqrt(dh2 * d10)), C10 / 2, 1e-12);
    // From 10 m up, the rural formula.
    EXPECT_NEAR(ReceivingHeightCorrection(Environment::Sea, f, h1, 20, 10, 1).correction,
                (3.2 + 6.2 * std::log10(f)) * std::log10(2.0), 1e-12);
}

// Annex 5 §15: free space over the slope distance within 40 m, the 1 km field at 1 km.
TEST(P1546Corrections, ShortPaths) {
    EXPECT_NEAR(ShortPathField(50, 0.02, 90), 106.9 - 20 * std::log10(Dslope(0.02, 90)), 1e-12);
    EXPECT_NEAR(ShortPathField(50, 1, 90), 50, 1e-12);
    const double Einf = 106.9 - 20 * std::log10(Dslope(0.04, 90));
    EXPECT_NEAR(ShortPathField(50, 0.04 + 1e-12, 90), Einf, 1e-6);
}

TEST(P1546Corrections, MixedPath) {
    EXPECT_EQ(MixedPathField(30, 50, 0), 30);
    EXPECT_EQ(MixedPathField(30, 50, 1), 50);
    // A sea field below the land one mixes with A0; one 40 dB above it with A0².
    const double A0 = 1 - std::pow(0.5, 2.0 / 3.0);
    EXPECT_NEAR(MixedPathField(40, 30, 0.5), 40 - 10 * A0, 1e-12);
    EXPECT_NEAR(MixedPathField(30, 70, 0.5), 30 + 40 * A0 * A0, 1e-12);
}

// Annex 5 §12: the standard deviations without terrain data are the reference's.
TEST(P1546Corrections, LocationVariability) {
    EXPECT_EQ(LocationSigma(Environment::Rural, false, 600, 500), 12);
    EXPECT_EQ(LocationSigma(Environment::Suburban, false, 600, 500), 10);
    EXPECT_EQ(LocationSigma(Environment::Urban, false, 600, 500), 8);
    EXPECT_EQ(LocationSigma(Environment::DenseUrban, false, 600, 500), 8);
    EXPECT_EQ(LocationSigma(Environment::Sea, false, 600, 500), 0);
    EXPECT_EQ(LocationSigma(Environment::Sea, true, 600, 500), 0);
    // The reference moves 34.414804 to 30.523372 dB(µV/m) at q = 90 % (Qi(0.9)
    // = -1.281728756502709) with terrain data, 535.25 MHz and wa = 500 m.
    EXPECT_NEAR(LocationSigma(Environment::Rural, true, 535.25, 500),
                (34.414804 - 30.523372) / 1.281728756502709, 2e-6);
}
