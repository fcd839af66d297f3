// Whole predictions without a profile: the reference's values for one change
// at a time from f = 535.25 MHz, t = 50 %, heff = 100 m, h2 = 10 m, rural,
// land, d = 50 km, q = 50 %, 1 kW; the errors and warnings of the ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "p1546.h"

using namespace p1546;

namespace {

// Checks whole predictions against fixed reference numbers and against the rules for bad, extreme
// and random input. Almost every test starts from the same baseline inputs, applies a small change
// through a callable, calls Predict, and looks at the result or at the InputError it throws. One
// table of changes serves two tests, once for its values and once to show that tracing has no
// effect. The baseline is built anew for each case, so changes never add up. The last test leaves
// the baseline aside and draws its inputs from a seeded generator.
Inputs Base() {
    Inputs in;
    in.f = 535.25;
    in.t = 50;
    in.heff = 100;
    in.h2 = 10;
    in.environment = Environment::Rural;
    in.R2 = 10;
    in.zone = Zone::Land;
    // At 50 km the effective height alone gives h1, so ha can stay unset here without a warning. A
    // case that shortens the path must think of ha: 9 km without it warns, and 0.5 km without it
    // is an error.
    in.d = 50;
    in.q = 50;
    // In dB relative to 1 kW, so 0 leaves E equal to the 1 kW field, and the table's E values need
    // no power correction.
    in.erp = 0;
    return in;
}

// One row of the reference table: the change is applied to a fresh baseline, so a row states just
// what differs from it.
struct Case {
    const char* name;
    std::function<void(Inputs&)> change;
    // With erp at 0 the two add up to a sum set by the frequency alone: 34.414804 + 159.456329 =
    // 193.871133 at 535.25 MHz, and 179.3 at 100 MHz. A new row that breaks this was copied
    // wrongly.
    double E, Lb;  // the reference's, to 6 decimals
};

// Rows marked as capped end at the free-space field, 106.9 - 20·log10(d): 72.9206 at 50 km for
// heff 2000 and 3500, and 100.8794 at 2 km for q 1, where the cap holds even after the location
// correction. A change in the curves should therefore leave these rows alone, while a change in
// the cap moves them.
const Case kCases[] = {
    {"defaults", [](Inputs&) {}, 34.414804, 159.456329},
    {"t 1 (nominal)", [](Inputs& in) { in.t = 1; }, 41.411408, 152.459726},
    {"t 5 (Qi interpolation)", [](Inputs& in) { in.t = 5; }, 38.093451, 155.777683},
    {"f 100 (nominal)", [](Inputs& in) { in.f = 100; }, 38.924576, 140.375424},
    {"f 2000", [](Inputs& in) { in.f = 2000; }, 30.690434, 174.630166},
    {"f 3500 (above 2000)", [](Inputs& in) { in.f = 3500; }, 29.102010, 181.079351},
    {"f 20 (extrapolated)", [](Inputs& in) { in.f = 20; }, 43.251206, 122.069394},
    {"heff 2000 (capped)", [](Inputs& in) { in.heff = 2000; }, 72.920600, 120.950534},
    {"heff 3500 (h1 3000)", [](Inputs& in) { in.heff = 3500; }, 72.920600, 120.950534},
    {"heff 5 (land below 10 m)", [](Inputs& in) { in.heff = 5; }, 16.600163, 177.270971},
    {"heff 0", [](Inputs& in) { in.heff = 0; }, 15.128622, 178.742511},
    {"heff -20", [](Inputs& in) { in.heff = -20; }, 11.647843, 182.223290},
    {"d 1000", [](Inputs& in) { in.d = 1000; }, -77.219916, 271.091049},
    {"d 2, ha 30 (h1 = ha)", [](Inputs& in) { in.d = 2, in.ha = 30; }, 86.025197, 107.845936},
    {"d 9, ha 30 (eq. 5)", [](Inputs& in) { in.d = 9, in.ha = 30; }, 67.117871, 126.753263},
    {"d 9, no ha (h1 = heff)", [](Inputs& in) { in.d = 9; }, 70.594147, 123.276987},
    {"d 0.5, ha 100", [](Inputs& in) { in.d = 0.5, in.ha = 100; }, 108.371220, 85.499914},
    // The shortest path: free space over the slope distance (Annex 5 §15).
    {"d 0.04, ha 100", [](Inputs& in) { in.d = 0.04, in.ha = 100; }, 127.032283, 66.838851},
    {"urban, R2 20, h2 1.5",
     [](Inputs& in) { in.environment = Environment::Urban, in.R2 = 20, in.h2 = 1.5; }, 11.623601,
     182.247532},
    {"suburban, R2 10, h2 1.5",
     [](Inputs& in) { in.environment = Environment::Suburban, in.R2 = 10, in.h2 = 1.5; }, 17.904331,
     175.966803},
    {"dense urban, R2 30, h2 1.5",
     [](Inputs& in) { in.environment = Environment::DenseUrban, in.R2 = 30, in.h2 = 1.5; },
     8.417174, 185.453959},
    {"urban, R2 20, h2 25",
     [](Inputs& in) { in.environment = Environment::Urban, in.R2 = 20, in.h2 = 25; }, 36.374841,
     157.496292},
    {"urban, R2 5, h2 3",
     [](Inputs& in) { in.environment = Environment::Urban, in.R2 = 5, in.h2 = 3; }, 22.372458,
     171.498675},
    {"sea, h2 5, d 10",
     [](Inputs& in) {
         // Zone and environment are separate inputs: the zone says what the path crosses, the
         // environment what surrounds the receiver. A sea case has to set both, since changing one
         // leaves the other at land or rural.
         in.environment = Environment::Sea, in.zone = Zone::Sea, in.h2 = 5, in.d = 10;
     },
     84.418805, 109.452328},
    {"sea, h2 5, d 50",
     [](Inputs& in) { in.environment = Environment::Sea, in.zone = Zone::Sea, in.h2 = 5; },
     46.546497, 147.324636},
    {"q 90, rural", [](Inputs& in) { in.q = 90; }, 19.034059, 174.837074},
    {"q 10, urban", [](Inputs& in) { in.q = 10, in.environment = Environment::Urban, in.R2 = 20; },
     26.835460, 167.035673},
    {"q 90, terrain data, wa 500",
     [](Inputs& in) { in.q = 90, in.terrainInfo = true, in.wa = 500; }, 30.523372, 163.347761},
    {"q 1, heff 1000, d 2 (capped)", [](Inputs& in) { in.q = 1, in.heff = 1000, in.d = 2; },
     100.879400, 92.991733},
    {"tca 5", [](Inputs& in) { in.tca = 5; }, 16.849207, 177.021927},
    {"tca -1 (as 0.55)", [](Inputs& in) { in.tca = -1; }, 34.455381, 159.415752},
    {"ha 15, R1 20", [](Inputs& in) { in.ha = 15, in.R1 = 20; }, 16.173415, 177.697718},
    {"ha 15, R1 15", [](Inputs& in) { in.ha = 15, in.R1 = 15; }, 28.381952, 165.489182},
    {"sea, t 50", [](Inputs& in) { in.zone = Zone::Sea, in.environment = Environment::Sea; },
     52.602333, 141.268800},
    {"sea, t 10 (cold sea)",
     [](Inputs& in) { in.zone = Zone::Sea, in.environment = Environment::Sea, in.t = 10; },
     57.209240, 136.661894},
    {"warm sea, t 10",
     [](Inputs& in) { in.zone = Zone::WarmSea, in.environment = Environment::Sea, in.t = 10; },
     58.612871, 135.258262},
    {"warm sea, t 5",
     [](Inputs& in) { in.zone = Zone::WarmSea, in.environment = Environment::Sea, in.t = 5; },
     62.352087, 131.519047},
    {"sea, f 50, d 10 (eq. 15b)",
     [](Inputs& in) {
         in.zone = Zone::Sea, in.environment = Environment::Sea, in.f = 50, in.d = 10;
     },
     74.043237, 99.236163},
    {"sea, f 50, d 3",
     [](Inputs& in) {
         in.zone = Zone::Sea, in.environment = Environment::Sea, in.f = 50, in.d = 3;
     },
     93.754660, 79.524740},
    // With log 2 as the Recommendation writes eq. (11c); the reference's ln 2
    // gives 35.517523 / 158.353611.
    {"sea, heff 5, d 50 (eq. 11c)",
     [](Inputs& in) { in.zone = Zone::Sea, in.environment = Environment::Sea, in.heff = 5; },
     35.365249, 158.505884},
    {"sea, heff 5, d 2 (eq. 11b)",
     [](Inputs& in) {
         // Differs from the row before only in d, so the distance alone leads to the other formula
         // for an h1 below 10 m.
         in.zone = Zone::Sea, in.environment = Environment::Sea, in.heff = 5, in.d = 2;
     },
     96.348357, 97.522776},
    {"30 land + 20 sea, t 50", [](Inputs& in) { in.subPaths = ZoneLengths{.land = 30, .sea = 20}; },
     37.398262, 156.472872},
    {"30 land + 20 sea, t 10",
     [](Inputs& in) { in.subPaths = ZoneLengths{.land = 30, .sea = 20}, in.t = 10; }, 39.474555,
     154.396579},
    {"10 land + 20 cold + 20 warm, t 10",
     [](Inputs& in) {
         // The parts add up to the baseline's 50 km. Cold sea beside warm sea is read as warm, so
         // the curves see 10 km of land and 40 km of warm sea; that is why this row lies above the
         // next one, where 20 km stay plain sea. Designated initialisers must keep the order land,
         // sea, warmSea, coldSea.
         in.subPaths = ZoneLengths{.land = 10, .warmSea = 20, .coldSea = 20}, in.t = 10;
     },
     47.939292, 145.931841},
    {"10 land + 20 sea + 20 warm, t 10 (sea stays cold)",
     [](Inputs& in) { in.subPaths = ZoneLengths{.land = 10, .sea = 20, .warmSea = 20}, in.t = 10; },
     47.656474, 146.214660},
};

}  // namespace

TEST(P1546Prediction, ReferenceValuesOneChangeAtATime) {
    for (const Case& c : kCases) {
        Inputs in = Base();
        c.change(in);
        const Result r = Predict(in);
        // The table is rounded to 6 decimals, which alone can be off by 0.5e-6. The tolerance
        // leaves about 1e-6 for the calculation itself.
        EXPECT_NEAR(r.E, c.E, 1.5e-6) << c.name;
        EXPECT_NEAR(r.Lb, c.Lb, 1.5e-6) << c.name;
    }
}

// A trace only watches: the result is the same to the bit, and the trace
// agrees with the result where both tell the same quantity.
TEST(P1546Prediction, ATraceChangesNothing) {
    for (const Case& c : kCases) {
        Inputs in = Base();
        c.change(in);
        const Result plain = Predict(in);
        Trace trace;
        const Result traced = Predict(in, &trace);
        // Exact comparison on purpose: a tolerance would hide a trace that made the calculation
        // take another order of operations.
        EXPECT_EQ(traced.E, plain.E) << c.name;
        EXPECT_EQ(traced.Lb, plain.Lb) << c.name;
        EXPECT_EQ(traced.warnings, plain.warnings) << c.name;
        EXPECT_EQ(trace.h1, plain.h1) << c.name;
        EXPECT_EQ(trace.d, plain.d) << c.name;
        EXPECT_EQ(trace.Emax, plain.Emax) << c.name;
        const ZoneLengths& l = trace.lengths;
        // Holds for a path of one zone too, whose whole length must then appear under that zone.
        // The sum is compared to within a few units in the last place, because adding the parts
        // can round.
        EXPECT_DOUBLE_EQ(l.land + l.sea + l.warmSea + l.coldSea, plain.d) << c.name;
    }
}

// The parts of a mixed path as the curves read them: beside warm sea, cold
// sea counts as warm; plain sea stays apart.
TEST(P1546Prediction, TraceOfAMixedPath) {
    // Each row pairs the lengths given with the lengths the curves should use. The third row has
    // no warm sea, so its cold sea keeps its own entry; in the first, 20 + 20 km become 40 km of
    // warm sea and none of cold.
    struct {
        ZoneLengths path, read;
    } const cases[] = {
        {{.land = 10, .warmSea = 20, .coldSea = 20}, {.land = 10, .warmSea = 40}},
        {{.land = 10, .sea = 20, .warmSea = 20}, {.land = 10, .sea = 20, .warmSea = 20}},
        {{.land = 30, .coldSea = 20}, {.land = 30, .coldSea = 20}},
    };
    for (const auto& c : cases) {
        Inputs in = Base();
        in.subPaths = c.path;
        Trace trace;
        (void)Predict(in, &trace);
        EXPECT_EQ(trace.lengths.land, c.read.land);
        EXPECT_EQ(trace.lengths.sea, c.read.sea);
        EXPECT_EQ(trace.lengths.warmSea, c.read.warmSea);
        EXPECT_EQ(trace.lengths.coldSea, c.read.coldSea);
        // A field for each zone read, and none for another.
        EXPECT_EQ(trace.Eland.has_value(), c.read.land > 0);
        // Presence must follow the lengths after merging, not those given: in the first row the
        // input has cold sea, yet EcoldSea must be empty.
        EXPECT_EQ(trace.Esea.has_value(), c.read.sea > 0);
        EXPECT_EQ(trace.EwarmSea.has_value(), c.read.warmSea > 0);
        EXPECT_EQ(trace.EcoldSea.has_value(), c.read.coldSea > 0);
    }
}

// Annex 5 §5.4's intermediate values: h1, the maximum and the exact result.
TEST(P1546Prediction, DefaultsStepByStep) {
    // At 50 km h1 is simply heff, 100 m. Emax is free space, 106.9 - 20·log10(50) = 72.9206, well
    // above the resulting field, so the cap plays no part here. The tight tolerances show a drift
    // that the table's 6 decimals would miss.
    const Result r = Predict(Base());
    EXPECT_EQ(r.h1, 100);
    EXPECT_DOUBLE_EQ(r.Emax, 72.92059991327963);
    EXPECT_NEAR(r.E, 34.4148042091039, 1e-12);
    EXPECT_NEAR(r.Lb, 159.45632931022564, 1e-12);
    EXPECT_EQ(r.warnings, 0u);
}

// The power is added in dB after the 1 kW field is known, and the loss is taken from that 1 kW
// field. With 13.5 dB more, E goes from about 34.41 to 47.91 while E1kW and Lb stay put.
TEST(P1546Prediction, ErpMovesTheFieldNotTheLoss) {
    Inputs in = Base();
    const Result one = Predict(in);
    in.erp = 13.5;
    const Result more = Predict(in);
    EXPECT_DOUBLE_EQ(more.E, one.E + 13.5);
    EXPECT_DOUBLE_EQ(more.E1kW, one.E1kW);
    EXPECT_DOUBLE_EQ(more.Lb, one.Lb);
}

TEST(P1546Prediction, OutOfRangeInputsAreErrorsNamingTheQuantity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row breaks one rule and names the quantity to blame. The NaN rows matter because NaN
    // compares false with every bound, so a plain test for too low or too high would let it pass.
    // Some rows depend on a combination: heff 0 is accepted on an all-land path but not on a mixed
    // one, and wa 0 is refused only when terrain data and q bring it into use.
    struct ErrorCase {
        const char* name;
        std::function<void(Inputs&)> change;
        Quantity quantity;
    } cases[] = {
        {"f 0", [](Inputs& in) { in.f = 0; }, Quantity::Frequency},
        {"f NaN", [nan](Inputs& in) { in.f = nan; }, Quantity::Frequency},
        {"t 0.999", [](Inputs& in) { in.t = 0.999; }, Quantity::Time},
        {"t 50.01", [](Inputs& in) { in.t = 50.01; }, Quantity::Time},
        {"q 0.5", [](Inputs& in) { in.q = 0.5; }, Quantity::Locations},
        {"q 99.5", [](Inputs& in) { in.q = 99.5; }, Quantity::Locations},
        {"d 0", [](Inputs& in) { in.d = 0; }, Quantity::Distance},
        {"d -1", [](Inputs& in) { in.d = -1; }, Quantity::Distance},
        {"d 1000.1", [](Inputs& in) { in.d = 1000.1; }, Quantity::Distance},
        {"d 0.5 without ha", [](Inputs& in) { in.d = 0.5; }, Quantity::Distance},
        {"negative sub-path", [](Inputs& in) { in.subPaths = ZoneLengths{.land = 10, .sea = -1}; },
         Quantity::Distance},
        {"rural h2 0.5", [](Inputs& in) { in.h2 = 0.5; }, Quantity::RxHeight},
        {"sea h2 2.9", [](Inputs& in) { in.environment = Environment::Sea, in.h2 = 2.9; },
         Quantity::RxHeight},
        {"wa 0 with terrain data and q 90",
         [](Inputs& in) { in.terrainInfo = true, in.q = 90, in.wa = 0; }, Quantity::AreaWidth},
        {"mixed path, h1 0",
         [](Inputs& in) { in.subPaths = ZoneLengths{.land = 30, .sea = 20}, in.heff = 0; },
         Quantity::TxHeight},
        {"ha infinite", [](Inputs& in) { in.ha = INFINITY; }, Quantity::TxMastHeight},
        {"tca NaN", [nan](Inputs& in) { in.tca = nan; }, Quantity::ClearanceAngle},
    };
    for (const ErrorCase& c : cases) {
        Inputs in = Base();
        c.change(in);
        try {
            Predict(in);
            // Reached only if Predict returned. Without this line a missing check would pass
            // unnoticed, as the expectation on the quantity sits in the handler.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.quantity(), c.quantity) << c.name << ": " << e.what();
        }
    }
}

// Companion to the errors above: the limits themselves belong to the ranges, so a check written
// with <= in place of < would fail here. Only finiteness is asked, not a value.
TEST(P1546Prediction, EdgesOfTheRangesAreAccepted) {
    const std::function<void(Inputs&)> changes[] = {
        [](Inputs& in) { in.t = 1; },
        [](Inputs& in) { in.q = 1; },
        [](Inputs& in) { in.q = 99; },
        [](Inputs& in) { in.d = 1000; },
        [](Inputs& in) { in.h2 = 1; },
        [](Inputs& in) { in.environment = Environment::Sea, in.h2 = 3; },
        [](Inputs& in) { in.d = 0.04, in.ha = 10; },
        [](Inputs& in) { in.wa = 0; },  // not used without terrain data
    };
    for (const auto& change : changes) {
        Inputs in = Base();
        change(in);
        EXPECT_TRUE(std::isfinite(Predict(in).E));
    }
}

// Annex 5 §15 reads a path down to 0.04 km, where the field is free space over
// the slope distance; nearer the transmitter, a whole path or the sum of its
// parts, there is no value.
TEST(P1546Prediction, NoValueUnder40Metres) {
    // The row with sub-paths leaves d at 50 km, yet 0.02 + 0.0199 = 0.0399 km is refused: when
    // parts are given, their sum is the path length that counts.
    const std::function<void(Inputs&)> refused[] = {
        [](Inputs& in) { in.d = 1e-10; },
        [](Inputs& in) { in.d = 0.01; },
        [](Inputs& in) { in.d = 0.0399999; },
        [](Inputs& in) { in.d = 0.01, in.ha.reset(); },
        [](Inputs& in) { in.subPaths = ZoneLengths{.land = 0.02, .sea = 0.0199}; },
        [](Inputs& in) { in.d = 0.02, in.terrainInfo = true, in.hb = 10; },
    };
    for (const auto& change : refused) {
        Inputs in = Base();
        // Set before the change, so that one row can take it away again. With ha present, the
        // other rows cannot fail merely for lacking it.
        in.ha = 10;
        change(in);
        try {
            Predict(in);
            ADD_FAILURE() << "d " << in.d << ": no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.quantity(), Quantity::Distance) << e.what();
            // The quantity is not enough here, because a path under 1 km without ha also blames
            // the distance. The exact text proves that the 0.04 km limit is checked first, even in
            // the row that resets ha.
            EXPECT_STREQ(e.what(), "path length d must be 0.04 km or more");
        }
    }
    // At 0.04 km with the antennas at one height: free space over 40 m.
    Inputs in = Base();
    in.d = 0.04;
    // Equal heights make the slope distance equal to d, giving 106.9 + 27.96 = 134.86 dB. With ha
    // 100 and h2 10 the slope would be √(0.04² + 0.09²) = 0.0985 km, which gives the 127.03 of the
    // table.
    in.ha = in.h2;
    EXPECT_NEAR(Predict(in).E1kW, 106.9 - 20 * std::log10(0.04), 1e-9);
}

TEST(P1546Prediction, WarningsLeaveAResult) {
    struct WarningCase {
        const char* name;
        std::function<void(Inputs&)> change;
        Warning warning;
    } cases[] = {
        {"f 20", [](Inputs& in) { in.f = 20; }, Warning::FrequencyOutOfRange},
        {"f 4001", [](Inputs& in) { in.f = 4001; }, Warning::FrequencyOutOfRange},
        {"heff 3500", [](Inputs& in) { in.heff = 3500; }, Warning::H1Limited},
        {"sea, heff 2",
         [](Inputs& in) { in.zone = Zone::Sea, in.environment = Environment::Sea, in.heff = 2; },
         Warning::SeaH1Raised},
        {"d 9 without ha", [](Inputs& in) { in.d = 9; }, Warning::H1FromHeff},
        {"terrain data, d 9 without hb", [](Inputs& in) { in.d = 9, in.terrainInfo = true; },
         Warning::H1FromHeff},
        {"suburban, R2 0", [](Inputs& in) { in.environment = Environment::Suburban, in.R2 = 0; },
         Warning::ClutterHeightRaised},
    };
    for (const WarningCase& c : cases) {
        Inputs in = Base();
        c.change(in);
        const Result r = Predict(in);
        // Compares the whole set of warning bits, so an extra warning fails the case just as a
        // missing one does.
        EXPECT_EQ(r.warnings, static_cast<std::uint32_t>(c.warning)) << c.name;
        // Must be an ASSERT: the next line reads element 0, which would be out of bounds on an
        // empty list.
        ASSERT_EQ(r.WarningTexts().size(), 1u) << c.name;
        EXPECT_EQ(r.WarningTexts()[0], WarningText(c.warning));
    }
    // A rural receiver does not use R', so it is not reported.
    Inputs rural = Base();
    rural.R2 = 0;
    EXPECT_EQ(Predict(rural).warnings, 0u);
}

// On an all-sea path below 3 m the Recommendation takes 3 m.
TEST(P1546Prediction, SeaPathBelowThreeMetresIsThreeMetres) {
    Inputs in = Base();
    in.zone = Zone::Sea;
    in.environment = Environment::Sea;
    in.heff = 1;
    const Result low = Predict(in);
    in.heff = 3;
    const Result three = Predict(in);
    EXPECT_EQ(low.h1, 3);
    // Exact equality is right, since both calls must work with the same h1 of 3 m from there on.
    EXPECT_EQ(low.E, three.E);
}

TEST(P1546Prediction, DefaultClutterHeights) {
    EXPECT_EQ(DefaultClutterHeight(Environment::Rural), 10);
    EXPECT_EQ(DefaultClutterHeight(Environment::Suburban), 10);
    EXPECT_EQ(DefaultClutterHeight(Environment::Sea), 10);
    EXPECT_EQ(DefaultClutterHeight(Environment::Urban), 20);
    EXPECT_EQ(DefaultClutterHeight(Environment::DenseUrban), 30);
    Inputs given = Base(), unset = Base();
    given.environment = unset.environment = Environment::DenseUrban;
    given.h2 = unset.h2 = 1.5;
    given.R2 = 30;
    // The baseline sets R2 to 10, so it has to be cleared for the default to apply; otherwise 10 m
    // would be used instead of 30. The receiver at 1.5 m stands below the clutter, which makes the
    // height matter to E.
    unset.R2.reset();
    EXPECT_EQ(Predict(given).E, Predict(unset).E);
}

// Over random inputs across and beyond every range, a prediction is either an
// InputError or finite numbers: never NaN, never an infinity.
TEST(P1546Prediction, NeverNaN) {
    // A fixed seed makes a failing case number repeatable from run to run. Every draw advances
    // this one state, so adding, removing or moving a draw below changes all the inputs that
    // follow.
    std::uint64_t state = 12345;
    const auto next = [&state]() {
        // Relies on unsigned arithmetic wrapping modulo 2^64, which the language defines; a signed
        // type would not do.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, as many as a double holds exactly, and the divisor is
        // 2^53. The largest result is thus just under 1, which keeps the array indices below in
        // bounds.
        return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    };
    // Scales a draw to an index: with 8 values, 0.99 gives 7.92 and so the last one. Listing a
    // value twice, as q does with 50, doubles its chance.
    const auto pick = [&](std::initializer_list<double> values) {
        return values.begin()[static_cast<std::size_t>(next() * values.size())];
    };
    // The 4 and 5 that scale the draws below are the sizes of these two arrays and must change
    // with them.
    const Zone zones[] = {Zone::Land, Zone::Sea, Zone::WarmSea, Zone::ColdSea};
    const Environment environments[] = {Environment::Rural, Environment::Suburban,
                                        Environment::Urban, Environment::DenseUrban,
                                        Environment::Sea};
    int results = 0;
    for (int i = 0; i < 20000; ++i) {
        Inputs in;
        in.f = pick({1, 29.9, 30, 50, 99.99, 100, 250, 600, 1999, 2000, 3500, 4000, 9000});
        in.t = pick({0.5, 1, 2, 9.99, 10, 33, 50, 51});
        in.q = pick({0.5, 1, 5, 50, 50, 95, 99, 100});
        in.heff = pick({-500, -10, -0.01, 0, 0.5, 2.9, 3, 5, 9.999, 10, 75, 1199, 1200, 3000, 1e5});
        if (next() < 0.5) in.ha = pick({-10, 0, 1, 10, 30, 300, 5000});
        if (next() < 0.3) in.hb = pick({-20, 0, 5, 50, 500});
        in.h2 = pick({0.5, 1, 2, 3, 5, 9.99, 10, 20, 200, 2000});
        in.environment = environments[static_cast<int>(next() * 5)];
        if (next() < 0.5) in.R2 = pick({-5, 0, 0.5, 5, 10, 20, 30, 100});
        if (next() < 0.3) in.R1 = pick({0, 5, 10, 30, 100});
        // The factor stretches each distance by up to 0.1 %, so values fall beside the limits and
        // not just on them: 14.99 can pass 15, and 1000 nearly always goes out of range.
        in.d = pick({0.001, 0.01, 0.015, 0.04, 0.041, 0.5, 0.999, 1, 2.5, 3, 14.99, 15, 80, 999,
                     1000}) *
               (1 + next() * 1e-3);
        in.zone = zones[static_cast<int>(next() * 4)];
        if (next() < 0.3) {
            // Positional, in the order land, sea, warmSea, coldSea. The parts need not add up to
            // d: without land, 80 km can become 80 + 40 + 26.7 km, and all four can be 0. Such
            // inputs are wanted, as either outcome is allowed.
            in.subPaths = ZoneLengths{next() < 0.7 ? next() * in.d : 0, next() < 0.5 ? in.d : 0,
                                      next() < 0.3 ? in.d / 2 : 0, next() < 0.3 ? in.d / 3 : 0};
        }
        if (next() < 0.3) in.tca = pick({-10, 0, 0.55, 5, 40, 80});
        if (next() < 0.3) {
            in.thetaEff1 = pick({-5, -0.5, 0, 1, 10});
            in.thetaEff2 = pick({-5, -0.5, 0, 1, 10});
        }
        in.htter = pick({0, 100, 2000});
        in.hrter = pick({0, 100, 2000});
        // Drawn apart from hb, the clearance angles and the terrain heights, so the method also
        // meets combinations that a real profile would not supply.
        in.terrainInfo = next() < 0.3;
        in.wa = pick({0, 100, 500, 10000});
        try {
            // Only an InputError counts as a refusal; any other exception leaves the loop and
            // fails the test.
            const Result r = Predict(in);
            ASSERT_TRUE(std::isfinite(r.E) && std::isfinite(r.Lb) && std::isfinite(r.E1kW))
                << "case " << i << ": E " << r.E << ", Lb " << r.Lb;
            ++results;
        } catch (const InputError&) {
        }
    }
    // Without this the test would also pass if every input were refused. More than a tenth of the
    // 20000 cases must give a result.
    EXPECT_GT(results, 2000) << results;  // the inputs reach the method, not only its checks
}
