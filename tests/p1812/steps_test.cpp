// What the validation cases do not show: the inverse normal function's
// figures, the inputs and profiles the method refuses (each naming the
// quantity or the point), the warnings, and the height factor of location
// variability.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "cases.h"
#include "combination.h"
#include "normal.h"
#include "p1812.h"
#include "pathanalysis.h"

using namespace p1812;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The 1 km path of the worked example, with inputs every test starts from.
struct OneKilometre : ::testing::Test {
    std::vector<ProfilePoint> profile =
        p1812test::ReadProfile("profiles/b2iseac_rural_land_1km.csv");
    Inputs in = [] {
        Inputs x;
        x.f = 95.3;
        x.p = 1;
        x.htg = 60;
        x.hrg = 7;
        x.deltaN = 45;
        x.N0 = 326.079979;
        x.phiT = 53.1833333333;
        x.psiT = -6.3333333333;
        x.phiR = 53.187688585;
        x.psiR = -6.3202462429;
        return x;
    }();
};

}  // namespace

TEST(P1812InverseNormal, FiguresOfTheApproximation) {
    EXPECT_NEAR(InverseNormal(0.5), 1.3e-9, 0.1e-9);
    EXPECT_NEAR(InverseNormal(0.1), 1.2817288, 5e-8);
    EXPECT_NEAR(InverseNormal(0.9), -1.2817288, 5e-8);
    EXPECT_NEAR(InverseNormal(0.05), 1.6452115, 5e-8);
    EXPECT_NEAR(InverseNormal(0.01), 2.3267854, 5e-8);
    // Held within [10⁻⁶, 1 − 10⁻⁶].
    EXPECT_EQ(InverseNormal(0), InverseNormal(1e-6));
    EXPECT_EQ(InverseNormal(1), InverseNormal(1 - 1e-6));
}

TEST_F(OneKilometre, InputsOutOfRangeNameTheirQuantity) {
    struct Case {
        const char* what;
        std::function<void(Inputs&)> change;
        Quantity quantity;
    };
    const Case cases[] = {
        {"f below 30 MHz", [](Inputs& x) { x.f = 29.9; }, Quantity::Frequency},
        {"f above 6000 MHz", [](Inputs& x) { x.f = 6000.1; }, Quantity::Frequency},
        {"f NaN", [](Inputs& x) { x.f = kNaN; }, Quantity::Frequency},
        {"p below 1 %", [](Inputs& x) { x.p = 0.99; }, Quantity::Time},
        {"p above 50 %", [](Inputs& x) { x.p = 50.01; }, Quantity::Time},
        {"pL 0 %", [](Inputs& x) { x.pL = 0; }, Quantity::Locations},
        {"pL 99.5 %", [](Inputs& x) { x.pL = 99.5; }, Quantity::Locations},
        {"htg below 1 m", [](Inputs& x) { x.htg = 0.5; }, Quantity::TxHeight},
        {"htg above 3000 m", [](Inputs& x) { x.htg = 3001; }, Quantity::TxHeight},
        {"hrg infinite", [](Inputs& x) { x.hrg = INFINITY; }, Quantity::RxHeight},
        {"ΔN missing", [](Inputs& x) { x.deltaN.reset(); }, Quantity::DeltaN},
        {"ΔN 0", [](Inputs& x) { x.deltaN = 0; }, Quantity::DeltaN},
        {"ΔN 157", [](Inputs& x) { x.deltaN = 157; }, Quantity::DeltaN},
        {"N0 missing", [](Inputs& x) { x.N0.reset(); }, Quantity::N0},
        {"N0 NaN", [](Inputs& x) { x.N0 = kNaN; }, Quantity::N0},
        {"Tx latitude 91°", [](Inputs& x) { x.phiT = 91; }, Quantity::TxPosition},
        {"Rx longitude 181°", [](Inputs& x) { x.psiR = 181; }, Quantity::RxPosition},
        {"dct negative", [](Inputs& x) { x.dct = -1; }, Quantity::TxCoastDistance},
        {"dcr NaN", [](Inputs& x) { x.dcr = kNaN; }, Quantity::RxCoastDistance},
        {"wa 0", [](Inputs& x) { x.wa = 0; }, Quantity::AreaWidth},
        {"σ negative", [](Inputs& x) { x.sigmaL = -0.1; }, Quantity::LocationSigma},
        {"e.r.p. NaN", [](Inputs& x) { x.erp = kNaN; }, Quantity::Erp},
    };
    for (const Case& c : cases) {
        Inputs x = in;
        c.change(x);
        try {
            Predict(x, profile);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const InputError& error) {
            EXPECT_EQ(error.quantity(), c.quantity) << c.what << ": " << error.what();
        }
    }
    // The bounds themselves are in range.
    for (const auto& change : std::initializer_list<std::function<void(Inputs&)>>{
             [](Inputs& x) { x.f = 30; }, [](Inputs& x) { x.f = 6000; },
             [](Inputs& x) { x.p = 50; }, [](Inputs& x) { x.pL = 99; },
             [](Inputs& x) { x.htg = 3000; }, [](Inputs& x) { x.hrg = 1; }}) {
        Inputs x = in;
        change(x);
        EXPECT_NO_THROW(Predict(x, profile));
    }
}

TEST_F(OneKilometre, ProfilesTheMethodCannotUseNameThePoint) {
    struct Case {
        const char* what;
        std::function<void(std::vector<ProfilePoint>&)> change;
        std::optional<std::size_t> point;
    };
    const Case cases[] = {
        {"four points", [](auto& p) { p.erase(p.begin() + 1, p.begin() + 3); }, std::nullopt},
        {"first distance not 0", [](auto& p) { p[0].d = 0.01; }, 0},
        {"distances repeat", [](auto& p) { p[3].d = p[2].d; }, 3},
        {"distances fall", [](auto& p) { p[4].d = 0.1; }, 4},
        {"negative clutter", [](auto& p) { p[2].R = -1; }, 2},
        {"height NaN", [](auto& p) { p[5].h = kNaN; }, 5},
        {"distance infinite", [](auto& p) { p[5].d = INFINITY; }, 5},
    };
    for (const Case& c : cases) {
        std::vector<ProfilePoint> p = profile;
        c.change(p);
        try {
            Predict(in, p);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ProfileError& error) {
            EXPECT_EQ(error.point(), c.point) << c.what << ": " << error.what();
        }
    }
}

TEST_F(OneKilometre, WarningsLeaveTheResultStanding) {
    const Result plain = Predict(in, profile);
    EXPECT_EQ(plain.warnings, 0u);

    // A path shorter than the method's 0.25 km.
    std::vector<ProfilePoint> shortPath = profile;
    for (ProfilePoint& p : shortPath) p.d /= 5;
    const Result tooShort = Predict(in, shortPath);
    EXPECT_EQ(tooShort.warnings, static_cast<std::uint32_t>(Warning::DistanceOutOfRange));

    // A path centre beyond 80°.
    Inputs north = in;
    north.phiT = north.phiR = 81;
    EXPECT_TRUE(Predict(north, profile).Has(Warning::HighLatitude));

    // Terminals at sea: a given distance to the coast is replaced by 0, and the
    // receiver gets no location variability.
    std::vector<ProfilePoint> sea = profile;
    for (ProfilePoint& p : sea) {
        p.zone = Zone::Sea;
        p.R = 0;
    }
    const Result atSea = Predict(in, sea);
    Inputs given = in;
    given.dct = 2;
    given.dcr = 3;
    given.pL = 90;
    given.sigmaL = 5.5;
    const Result ignored = Predict(given, sea);
    EXPECT_EQ(ignored.warnings,
              static_cast<std::uint32_t>(Warning::CoastDistanceAtSea) |
                  static_cast<std::uint32_t>(Warning::NoLocationVariabilityAtSea));
    EXPECT_EQ(ignored.Lb, atSea.Lb);
    EXPECT_EQ(ignored.steps.sigma, 0);
    EXPECT_EQ(ignored.WarningTexts().size(), 2u);

    // On land the same inputs move the loss by I(0.9)·σ.
    const Result onLand = Predict(given, profile);
    EXPECT_EQ(onLand.warnings, 0u);
    EXPECT_NEAR(onLand.Lb - plain.Lb, -InverseNormal(0.9) * 5.5, 1e-12);
}

// On a line-of-sight path both horizons are the Bullington point, the largest
// ν; of equal ones, the last. A flat 5 km path between equal antennas has
// two, at 2 and 3 km, by symmetry to the last bit.
TEST(P1812PathAnalysis, LineOfSightHorizonIsTheLastOfEqualPoints) {
    std::vector<ProfilePoint> flat;
    for (int i = 0; i <= 5; ++i) flat.push_back({double(i), 0, 0, Zone::Inland});
    const PathGeometry g = AnalysePath(flat, 30, 30, 8500, 1);
    EXPECT_FALSE(g.transHorizon);
    EXPECT_EQ(g.ilt, 3u);
    EXPECT_EQ(g.ilr, 3u);
    EXPECT_EQ(g.dlt, 3);
    EXPECT_EQ(g.dlr, 2);
}

TEST(P1812LocationVariability, HeightFactorAboveTheClutter) {
    const double f = 0.6, wa = 100;
    const double sigmaL = (0.024 * f + 0.52) * std::pow(wa, 0.28);
    struct Case {
        double hrg, R, u;
    };
    for (const Case c : {Case{5, 10, 1}, Case{10, 10, 1}, Case{13, 10, 0.7}, Case{19.9, 10, 0.01},
                         Case{20, 10, 0}, Case{1.5, 0, 0.85}, Case{25, 0, 0}}) {
        EXPECT_NEAR(LocationSigma(f, wa, c.hrg, c.R), c.u * sigmaL, 1e-12)
            << "hrg " << c.hrg << " R " << c.R;
    }
}
