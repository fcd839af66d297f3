// The validation cases of data/p1812/validation through the library: ITU-R
// Study Group 3's results, and the generated cases for location variability,
// terminals at sea and by the coast, high latitudes and inputs out of range.
// Lb and Ep within 0.001 dB, and each step's value within 10⁻⁶ of the one
// given, so that a slip shows in the step where it happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "cases.h"
#include "p1812.h"

using namespace p1812;
using p1812test::Case;

namespace {

// The step values of cases.csv, column by column.
struct Step {
    const char* column;
    double Intermediates::*value;
};
constexpr Step kSteps[] = {
    {"i_d_km", &Intermediates::d},
    {"i_omega", &Intermediates::omega},
    {"i_dtm_km", &Intermediates::dtm},
    {"i_dlm_km", &Intermediates::dlm},
    {"i_phi_centre_deg", &Intermediates::phiCentre},
    {"i_beta0_pct", &Intermediates::beta0},
    {"i_ae_km", &Intermediates::ae},
    {"i_ab_km", &Intermediates::ab},
    {"i_hts_m", &Intermediates::hts},
    {"i_hrs_m", &Intermediates::hrs},
    {"i_theta_t_mrad", &Intermediates::thetaT},
    {"i_theta_r_mrad", &Intermediates::thetaR},
    {"i_theta_mrad", &Intermediates::theta},
    {"i_dlt_km", &Intermediates::dlt},
    {"i_dlr_km", &Intermediates::dlr},
    {"i_hst_m", &Intermediates::hst},
    {"i_hsr_m", &Intermediates::hsr},
    {"i_hstd_m", &Intermediates::hstd},
    {"i_hsrd_m", &Intermediates::hsrd},
    {"i_hst_duct_m", &Intermediates::hstDuct},
    {"i_hsr_duct_m", &Intermediates::hsrDuct},
    {"i_hte_m", &Intermediates::hte},
    {"i_hre_m", &Intermediates::hre},
    {"i_hm_m", &Intermediates::hm},
    {"i_fi", &Intermediates::Fi},
    {"i_fj", &Intermediates::Fj},
    {"i_fk", &Intermediates::Fk},
    {"i_lbfs_db", &Intermediates::Lbfs},
    {"i_lb0p_db", &Intermediates::Lb0p},
    {"i_lb0b_db", &Intermediates::Lb0b},
    {"i_lbulla50_db", &Intermediates::Lbulla50},
    {"i_lbulls50_db", &Intermediates::Lbulls50},
    {"i_ldsph50_db", &Intermediates::Ldsph50},
    {"i_ld50_db", &Intermediates::Ld50},
    {"i_lbullab_db", &Intermediates::Lbullab},
    {"i_lbullsb_db", &Intermediates::Lbullsb},
    {"i_ldsphb_db", &Intermediates::Ldsphb},
    {"i_ldb_db", &Intermediates::Ldb},
    {"i_ldp_db", &Intermediates::Ldp},
    {"i_lbd50_db", &Intermediates::Lbd50},
    {"i_lbd_db", &Intermediates::Lbd},
    {"i_lminb0p_db", &Intermediates::Lminb0p},
    {"i_lba_db", &Intermediates::Lba},
    {"i_lminbap_db", &Intermediates::Lminbap},
    {"i_lbda_db", &Intermediates::Lbda},
    {"i_lbam_db", &Intermediates::Lbam},
    {"i_lbs_db", &Intermediates::Lbs},
    {"i_lbc_db", &Intermediates::Lbc},
    {"i_sigma_l_db", &Intermediates::sigma},
};

// The quantity each refused case is about, by the tag of its name (the
// other refused cases, a polarization of neither kind and a missing file, are
// the command's own).
const std::map<std::string, Quantity> kRefused = {
    {"+err-time0.5", Quantity::Time},
    {"+err-loc0", Quantity::Locations},
    {"+err-f6500", Quantity::Frequency},
    {"+err-no-dn", Quantity::DeltaN},
};

// The tolerance of a step: 10⁻⁶, or half a unit of the tenth significant
// digit where the file's ten digits say less (an Earth radius of 10311.82474 km
// stands for anything within 5·10⁻⁶ of it).
double Tolerance(double expected) {
    if (expected == 0) return 1e-6;
    const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(expected))) - 9);
    return std::max(1e-6, halfUnit);
}

std::string Tag(const std::string& id) {
    const std::size_t plus = id.find('+');
    return plus == std::string::npos ? "" : id.substr(plus);
}

}  // namespace

TEST(P1812Validation, EveryCaseAndEveryStep) {
    const std::vector<Case> cases = p1812test::ReadCases();
    ASSERT_EQ(cases.size(), 51u);
    double worstLb = 0, worstEp = 0, worstStep = 0;
    int results = 0;
    for (const Case& c : cases) {
        if (c["expect"] != "ok") continue;
        SCOPED_TRACE(c["case_id"]);
        ++results;
        const Result r = Predict(p1812test::InputsOf(c), p1812test::ReadProfile(c["profile"]));
        EXPECT_NEAR(r.Lb, c.Num("lb_db"), 0.001);
        EXPECT_NEAR(r.Ep, c.Num("ep_dbuvm"), 0.001);
        EXPECT_NEAR(r.Lb, c.Num("i_lb_db"), Tolerance(c.Num("i_lb_db")));
        EXPECT_NEAR(r.Ep1kW, c.Num("i_ep1kw_dbuvm"), Tolerance(c.Num("i_ep1kw_dbuvm")));
        EXPECT_EQ(r.steps.transHorizon ? "transhorizon" : "los", c["i_path"]);
        for (const Step& step : kSteps) {
            const double expected = c.Num(step.column);
            EXPECT_NEAR(r.steps.*step.value, expected, Tolerance(expected)) << step.column;
            worstStep =
                std::max(worstStep, std::abs(r.steps.*step.value - expected) / Tolerance(expected));
        }
        worstLb = std::max(worstLb, std::abs(r.Lb - c.Num("lb_db")));
        worstEp = std::max(worstEp, std::abs(r.Ep - c.Num("ep_dbuvm")));
    }
    EXPECT_EQ(results, 45);
    std::printf(
        "largest |dLb| %.3g dB, |dEp| %.3g dB, largest step difference %.3g of its "
        "tolerance, over %d cases\n",
        worstLb, worstEp, worstStep, results);
}

// The cases the command refuses for their values are refused by the library,
// naming the quantity.
TEST(P1812Validation, RefusedInputsNameTheQuantity) {
    int refused = 0;
    for (const Case& c : p1812test::ReadCases()) {
        if (!kRefused.contains(Tag(c["case_id"]))) continue;
        SCOPED_TRACE(c["case_id"]);
        ++refused;
        try {
            Predict(p1812test::InputsOf(c), p1812test::ReadProfile(c["profile"]));
            ADD_FAILURE() << "no error";
        } catch (const InputError& error) {
            EXPECT_EQ(error.quantity(), kRefused.at(Tag(c["case_id"]))) << error.what();
        }
    }
    EXPECT_EQ(refused, 4);
}
