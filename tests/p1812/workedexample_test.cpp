// The worked example of the method, step by step, through each unit: the
// 1 km case b2iseac_rural_land_1km#1 (line of sight over the terrain,
// obstructed once the clutter stands on it), then the branches of the 235 km
// case b2iseac_eqdist_vertical#2 that the first does not take. Each figure is
// checked to the digits it is written with.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "cases.h"
#include "combination.h"
#include "diffraction.h"
#include "ducting.h"
#include "meteorology.h"
#include "pathanalysis.h"
#include "troposcatter.h"

using namespace p1812;

namespace {

// A value and the figure the example writes for it.
struct Figure {
    // Only labels a failure, as the trace that says which figure of a long list was off.
    const char* name;
    double actual;
    std::string shown;  // as written: its last digit sets the tolerance
};

// Expects each value to round to its figure: within half a unit of the last
// digit written, or within 10⁻⁹ of a figure written without decimals.
void ExpectFigures(std::initializer_list<Figure> figures) {
    // ASSERT_EQ returns from this function alone: a figure that does not parse ends its own list,
    // and the calling test goes on with its later lists.
    for (const Figure& f : figures) {
        double expected = 0;
        const char* begin = f.shown.data();
        const char* end = begin + f.shown.size();
        // Parsing must reach the end of the text, so a stray character after the number fails here
        // instead of passing unseen as a shorter figure.
        ASSERT_EQ(std::from_chars(begin, end, expected).ptr, end) << f.shown;
        const std::size_t point = f.shown.find('.');
        const std::size_t e = f.shown.find('e');
        double tolerance = 1e-9;
        // Figures without a point, such as "1", "-53" or "19113", are taken as exact and keep the
        // 10⁻⁹.
        if (point != std::string::npos) {
            // Counts the digits between the point and the exponent or the end: "4.119151e-4" has
            // its point at 1 and its e at 8, so 8 - 1 - 1 = 6 decimals. With the exponent -4 the
            // last digit is worth 10⁻¹⁰, and the tolerance is half of that.
            const auto decimals =
                static_cast<int>((e == std::string::npos ? f.shown.size() : e) - point - 1);
            const int exponent = e == std::string::npos ? 0 : std::stoi(f.shown.substr(e + 1));
            // A hair over half a unit: Alf = 33.158993325 exactly is written 33.15899333.
            tolerance = 0.500001 * std::pow(10.0, exponent - decimals);
        }
        EXPECT_NEAR(f.actual, expected, tolerance) << f.name;
    }
}

// The diffraction losses come back for both polarizations at once, in arrays indexed by the
// enumerator's value.
constexpr int kH = static_cast<int>(Polarization::Horizontal);
constexpr int kV = static_cast<int>(Polarization::Vertical);

// The inputs of the 1 km case. The long path starts from them too and replaces only p, the
// polarization and the receiver's coordinates, so a change here moves the figures of both tests.
// deltaN and N0 must stay set, because the first test dereferences them.
Inputs WorkedExampleInputs() {
    Inputs in;
    in.f = 95.3;
    in.p = 1;
    in.pL = 50;
    in.htg = 60;
    in.hrg = 7;
    in.polarization = Polarization::Horizontal;
    in.deltaN = 45;
    in.N0 = 326.079979;
    in.phiT = 53.1833333333;
    in.psiT = -6.3333333333;
    in.phiR = 53.187688585;
    in.psiR = -6.3202462429;
    return in;
}

}  // namespace

// Each unit gets the unrounded results of the ones before it, so the order of the calls is the
// order of the method. A wrong figure early on usually upsets the later ones as well: look at the
// first failure first.
TEST(P1812WorkedExample, OneKilometreStepByStep) {
    const std::vector<ProfilePoint> profile =
        p1812test::ReadProfile("profiles/b2iseac_rural_land_1km.csv");
    ASSERT_EQ(profile.size(), 6u);
    const Inputs in = WorkedExampleInputs();
    // The units take f in GHz, a thousandth of the in.f that Predict takes in MHz; λ is then
    // 0.2998 / 0.0953 = 3.145855 m. The heights hts and hrs are above sea level: ground of 754.4
    // and 610.3 m plus the antennas' 60 and 7 m.
    const double f = 0.0953, d = 1, hts = 814.4, hrs = 617.3, lambda = 0.2998 / f;
    ExpectFigures({{"λ", lambda, "3.145855"}, {"d", profile.back().d, "1"}});

    const GeoPoint centre = PathCentre({in.phiT, in.psiT}, {in.phiR, in.psiR}, d);  // §3.2
    const ZoneSections zones = ZoneSectionsOf(profile);                             // §3.3
    const DuctingIncidence incidence = DuctingIncidenceOf(zones, centre.phi);       // §3.4
    // The figure 8930.776786 km equals 6371 · 157 / (157 - 45), with ΔN = 45. The radius aβ does
    // not depend on ΔN and is 3 · 6371 = 19113 km.
    const double ae = MedianEarthRadius(*in.deltaN);                                // §3.5
    ExpectFigures({{"φ", centre.phi, "53.18551669"},
                   {"ψ", centre.psi, "-6.32677344"},
                   {"ω", zones.omega, "0"},
                   {"dtm", zones.dtm, "1"},
                   {"dlm", zones.dlm, "1"},
                   {"τ", incidence.tau, "4.119151e-4"},
                   {"μ1", incidence.mu1, "0.9723639073"},
                   {"μ4", incidence.mu4, "0.9999701510"},
                   {"β0", incidence.beta0, "7.244912027"},
                   {"ae", ae, "8930.776786"},
                   {"aβ", kBetaEarthRadius, "19113"}});

    // §4-§5: the terrain alone leaves the path in line of sight.
    const PathGeometry g = AnalysePath(profile, hts, hrs, ae, lambda);
    // The steepest elevation to the terrain, θmax = -208.2 mrad, stays below the one to the
    // receiver, θtd = -194.7, so θt and θr are simply θtd and θrd.
    EXPECT_FALSE(g.transHorizon);
    EXPECT_EQ(g.ilt, 2u);  // the Bullington point: point 3
    EXPECT_EQ(g.ilr, 2u);
    // The path angle is a small difference of large ones: θ = 1000 / 8930.776786 - 194.6594415 +
    // 194.5516565 = 0.004187 mrad, so a slight error in θt or θr shows here first. The fitted ends
    // hst and hsr lie above the ground, and hst,d and hsr,d come down to it, which leaves hte =
    // 814.4 - 754.4 = 60 and hre = 617.3 - 610.3 = 7.
    ExpectFigures({{"θmax", g.thetaMax, "-208.2105337"},
                   {"θtd", g.thetaTd, "-194.6594415"},
                   {"θrd", g.thetaRd, "194.5516565"},
                   {"θt", g.thetaT, "-194.6594415"},
                   {"θr", g.thetaR, "194.5516565"},
                   {"dlt", g.dlt, "0.4"},
                   {"dlr", g.dlr, "0.6"},
                   {"θ", g.theta, "0.004187278"},
                   {"hst", g.hst, "783.304"},
                   {"hsr", g.hsr, "611.196"},
                   {"hobs", g.hobs, "-5.66"},
                   {"αobt", g.aobt, "-14.15"},
                   {"αobr", g.aobr, "-9.4333"},
                   {"hstd", g.hstd, "754.4"},
                   {"hsrd", g.hsrd, "610.3"},
                   {"hst,d", g.hstDuct, "754.4"},
                   {"hsr,d", g.hsrDuct, "610.3"},
                   {"m", g.m, "-144.1"},
                   {"hte", g.hte, "60"},
                   {"hre", g.hre, "7"},
                   {"hm", g.hm, "33.14"}});

    // In line of sight dlt + dlr is the whole path, 0.4 + 0.6 = 1. The distance dfs is the slant
    // one, √(1² + 0.1971²) = 1.019239 km, with the height difference of 197.1 m in km.
    const LineOfSight los = LineOfSightLoss(f, d, hts, hrs, g.dlt + g.dlr, in.p, incidence.beta0);
    ExpectFigures({{"dfs", los.dfs, "1.019239133"},
                   {"Lbfs", los.Lbfs, "72.14737981"},
                   {"Lb0p", los.Lb0p, "71.72701604"},
                   {"Lb0β", los.Lb0b, "71.93980777"}});

    // §4.3.1: the clutter obstructs the path; the smooth path is clear.
    const Bullington actual = BullingtonLoss(profile, Surface::Clutter, hts, hrs, ae, lambda);
    // Obstructed because the slope to the highest clutter, Stim = -186.2, is steeper than the
    // direct line's Str = (617.3 - 814.4) / 1 = -197.1.
    EXPECT_TRUE(actual.obstructed);
    ExpectFigures({{"Stim", actual.Stim, "-186.2164083"},
                   {"Str", actual.Str, "-197.1"},
                   {"Srim", actual.Srim, "204.3557278"},
                   {"dbp", actual.dbp, "0.4"},
                   {"νb", actual.nu, "0.2240640828"},
                   {"Luc", actual.Luc, "7.974861503"},
                   {"Lbulla", actual.Lbull, "15.34252882"}});
    // The smooth path takes heights above the smooth surface, 60 and 7, not above sea level, hence
    // Str = 7 - 60 = -53. The profile still gives the distances.
    const Bullington smooth = BullingtonLoss(profile, Surface::Smooth, 60, 7, ae, lambda);
    EXPECT_FALSE(smooth.obstructed);
    ExpectFigures({{"Stim smooth", smooth.Stim, "-74.98880277"},
                   {"Str smooth", smooth.Str, "-53"},
                   {"νmax smooth", smooth.nu, "-1.108861266"},
                   {"Lbulls", smooth.Lbull, "0"}});

    // §4.3.2: within the marginal line of sight, clear of the smooth Earth.
    const SphericalEarth sph = SphericalEarthLoss(d, 60, 7, ae, f, zones.omega);
    EXPECT_GT(sph.hse, sph.hreq);
    ExpectFigures({{"Ldsph H", sph.Ldsph[kH], "0"}, {"Ldsph V", sph.Ldsph[kV], "0"}});

    // Ld is Lbulla plus whatever the spherical loss has over Lbulls, and never less than Lbulla.
    // Here both of those are 0, so Ld50 equals Lbulla. The two calls differ only in the Earth
    // radius.
    const DeltaBullington at50 =
        DeltaBullingtonLoss(profile, hts, hrs, g.hstd, g.hsrd, ae, f, zones.omega);
    const DeltaBullington atBeta =
        DeltaBullingtonLoss(profile, hts, hrs, g.hstd, g.hsrd, kBetaEarthRadius, f, zones.omega);
    ExpectFigures({{"Ld50", at50.Ld[kH], "15.34252882"},
                   {"νb aβ", atBeta.actual.nu, "0.2236956606"},
                   {"Lbulla aβ", atBeta.actual.Lbull, "15.33794877"},
                   {"Lbulls aβ", atBeta.smooth.Lbull, "0"},
                   {"Ldsph aβ", atBeta.spherical.Ldsph[kH], "0"},
                   {"Ldβ", atBeta.Ld[kH], "15.33794877"}});

    const Troposcatter tropo = TroposcatterLoss(f, d, g.theta, *in.N0, in.p);  // §4.4
    ExpectFigures({{"Lf", tropo.Lf, "-29.89147169"}, {"Lbs", tropo.Lbs, "96.62572426"}});

    DuctingPath path;  // §4.5
    path.f = f;
    path.p = in.p;
    path.d = d;
    path.ae = ae;
    path.thetaT = g.thetaT;
    path.thetaR = g.thetaR;
    path.dlt = g.dlt;
    path.dlr = g.dlr;
    path.omega = zones.omega;
    // No sea on the path (ω = 0): coasts this far off, against d = 1, leave the corrections Act
    // and Acr at 0.
    path.dct = path.dcr = 500;
    path.hts = hts;
    path.hrs = hrs;
    path.hte = g.hte;
    path.hre = g.hre;
    path.hm = g.hm;
    path.tau = incidence.tau;
    path.beta0 = incidence.beta0;
    const Ducting duct = DuctingLoss(path);
    // The chain closes on two sums: Adp = γd · θ′ + Ap = -39.66875 - 10.99261 = -50.66136, and Lba
    // = Af + Adp = 163.64721 - 50.66136 = 112.98585. Only the receiver's side has a site shielding
    // loss, since its θ″r is positive while the transmitter's horizon angle is negative.
    ExpectFigures({{"θ″r", g.thetaR - 0.1 * g.dlr, "194.4917"},
                   {"Alf", duct.Alf, "33.15899333"},
                   {"Ast", duct.Ast, "0"},
                   {"Asr", duct.Asr, "48.45635622"},
                   {"Act", duct.Act, "0"},
                   {"Acr", duct.Acr, "0"},
                   {"Af", duct.Af, "163.6472076"},
                   {"γd", duct.gammaD, "0.2039655744"},
                   {"θ′", duct.thetaPrime, "-194.4874692"},
                   {"dI", duct.dI, "0"},
                   {"α", duct.alpha, "-0.6000000000"},
                   {"μ2", duct.mu2, "1"},
                   {"μ3", duct.mu3, "0.9552607683"},
                   {"β", duct.beta, "6.920780229"},
                   {"Γ", duct.Gamma, "0.9213926703"},
                   {"Ap", duct.Ap, "-10.99260975"},
                   {"Adp", duct.Adp, "-50.66135811"},
                   {"Lba", duct.Lba, "112.9858494"}});

    // §4.3.5 and §4.6: p below β0, so Fi = 1 and Ldp = Ldβ.
    Mechanisms m;
    m.theta = g.theta;
    m.d = d;
    m.p = in.p;
    m.beta0 = incidence.beta0;
    m.omega = zones.omega;
    m.Fi = 1;
    m.Lb0p = los.Lb0p;
    m.Lb0b = los.Lb0b;
    m.Ldp = atBeta.Ld[kH];
    // The median adds Ld50 to the free-space loss, 72.14738 + 15.34253 = 87.48991.
    m.Lbd50 = los.Lbfs + at50.Ld[kH];
    // The loss for p % starts from Lb0p instead, 71.72702 + 15.33795 = 87.06496. It reads m.Lb0p's
    // source and m.Ldp, so Ldp must be set first.
    m.Lbd = los.Lb0p + m.Ldp;
    m.Lba = duct.Lba;
    m.Lbs = tropo.Lbs;
    ExpectFigures({{"Lbd50", m.Lbd50, "87.48990862"}, {"Lbd", m.Lbd, "87.06496481"}});
    const Combination c = Combine(m);
    // Lbc falls a little below Lbam because the troposcatter adds to it: Lbs is 9.56 dB higher,
    // and 5 · log10(1 + 10^(-0.2 · 9.56)) = 0.0264 dB comes off 87.06496.
    ExpectFigures({{"Fj", c.Fj, "0.9912767644"},
                   {"Fk", c.Fk, "0.9453186828"},
                   {"Lminb0p", c.Lminb0p, "87.06496481"},
                   {"Lminbap", c.Lminbap, "112.9858496"},
                   {"Lbda", c.Lbda, "87.06496481"},
                   {"Lbam", c.Lbam, "87.06496481"},
                   {"Lbc", c.Lbc, "87.03854330"}});

    // §4.7-§4.10: σ is there, but at 50 % of locations it moves nothing.
    ExpectFigures({{"σ", LocationSigma(f, 100, 7, profile.back().R), "1.896310206"},
                   {"Lb", LossAtLocations(los.Lb0p, c.Lbc, 50, 1.896310206), "87.03854330"},
                   {"Ep", FieldStrength1kW(f, c.Lbc), "91.90331472"}});

    // And the whole, as one call.
    const Result r = Predict(in, profile);
    // Predict works out the heights, the zones and the order of the steps itself. If only this
    // fails, the units are right and their joining is not.
    ExpectFigures({{"Predict Lb", r.Lb, "87.03854330"}, {"Predict Ep", r.Ep, "91.90331472"}});
    EXPECT_EQ(r.warnings, 0u);
}

TEST(P1812WorkedExample, LongPathOverSeaBranches) {
    const std::vector<ProfilePoint> profile = p1812test::ReadProfile("profiles/b2iseac_eqdist.csv");
    ASSERT_EQ(profile.size(), 2001u);
    Inputs in = WorkedExampleInputs();
    // Above β0 = 4.27, unlike the first case, so Fi falls between 0 and 1 and Ldp is interpolated.
    in.p = 10;
    in.polarization = Polarization::Vertical;
    in.phiR = 54.1666666667;
    in.psiR = -3.1833333333;
    const Result r = Predict(in, profile);
    const Intermediates& s = r.steps;
    EXPECT_TRUE(s.transHorizon);
    ExpectFigures({{"φ", s.phiCentre, "53.68658428"},
                   {"ω", s.omega, "0.91"},
                   {"dtm", s.dtm, "17.456175"},
                   {"dlm", s.dlm, "12.519075"},
                   {"β0", s.beta0, "4.268390323"},
                   {"dlt", s.dlt, "120.6063"},
                   {"dlr", s.dlr, "45.96205"},
                   {"hstd", s.hstd, "79.86299272"},
                   {"hsrd", s.hsrd, "-36.49624272"}});

    const double f = 0.0953, lambda = 0.2998 / f;
    // Run again from Predict's own heights and Earth radius, to reach the horizon points and to
    // feed the diffraction calls below.
    const PathGeometry g = AnalysePath(profile, s.hts, s.hrs, s.ae, lambda);
    // Two separate horizons, where the first case had one point for both. The points stand 0.11755
    // km apart: 1026 · 0.11755 = 120.6063 = dlt, and (2000 - 1609) · 0.11755 = 45.96205 = dlr.
    EXPECT_EQ(g.ilt, 1026u);  // point 1027
    EXPECT_EQ(g.ilr, 1609u);  // point 1610
    ExpectFigures({{"hobs", g.hobs, "-21.24805"}});

    // With ae, both Bullington losses obstructed, the spherical loss by polarization.
    const DeltaBullington at50 =
        DeltaBullingtonLoss(profile, s.hts, s.hrs, g.hstd, g.hsrd, s.ae, f, s.omega);
    EXPECT_TRUE(at50.actual.obstructed);
    EXPECT_TRUE(at50.smooth.obstructed);
    // Here the spherical term counts: Ld50 V = 30.03188 + (40.60278 - 30.11038) = 40.52428.
    ExpectFigures({{"dbp", at50.actual.dbp, "154.8705"},
                   {"νb", at50.actual.nu, "1.406443822"},
                   {"Lbulla", at50.actual.Lbull, "30.03187860"},
                   {"Lbulls", at50.smooth.Lbull, "30.11037859"},
                   {"Ldsph H", at50.spherical.Ldsph[kH], "41.35733905"},
                   {"Ldsph V", at50.spherical.Ldsph[kV], "40.60277501"},
                   {"Ld50 H", at50.Ld[kH], "41.27883905"},
                   {"Ld50 V", at50.Ld[kV], "40.52427501"}});
    // With aβ, both clear.
    const DeltaBullington atBeta =
        DeltaBullingtonLoss(profile, s.hts, s.hrs, g.hstd, g.hsrd, s.ab, f, s.omega);
    // Clear does not mean free of loss: the flatter Earth opens the path, yet the Bullington
    // losses are still about 14 dB, where the smooth path of the first case had 0.
    EXPECT_FALSE(atBeta.actual.obstructed);
    EXPECT_FALSE(atBeta.smooth.obstructed);
    ExpectFigures({{"Lbulla aβ", atBeta.actual.Lbull, "14.03648006"},
                   {"Lbulls aβ", atBeta.smooth.Lbull, "13.84792798"},
                   {"Ldsph aβ H", atBeta.spherical.Ldsph[kH], "13.92053993"},
                   {"Ldsph aβ V", atBeta.spherical.Ldsph[kV], "14.04613832"},
                   {"Ldβ V", atBeta.Ld[kV], "14.23469040"}});

    // Ldp goes from Ld50 to Ldβ by Fi: 40.52428 + (14.23469 - 40.52428) · 0.74487 = 20.94191, for
    // the vertical polarization.
    ExpectFigures({{"Fi", s.Fi, "0.7448716911"},
                   {"Ldp", s.Ldp, "20.94190766"},
                   {"Lbd50", s.Lbd50, "159.9312237"},
                   {"Lbd", s.Lbd, "138.5315344"},
                   {"Lbs", s.Lbs, "155.2387581"},
                   {"Lba", s.Lba, "179.6164596"},
                   {"Lminb0p", s.Lminb0p, "129.0800249"},
                   {"Lminbap", s.Lminbap, "179.6164596"},
                   {"Lbda", s.Lbda, "138.5315344"},
                   {"Lbam", s.Lbam, "138.5315344"},
                   {"Lb", r.Lb, "138.5305454"},
                   {"Ep", r.Ep, "40.41131262"}});
    // Too close to zero to check by written digits, so only bounded. With Fj this small Lbam stays
    // at Lbda's 138.53 and takes nothing from Lminb0p's 129.08.
    EXPECT_LT(s.Fj, 1e-13);
    EXPECT_LT(s.Fk, 1e-13);
}
