// A map job's record: the e.r.p. made of its parts, the faults it reports
// (which field, in which order) and the engine's request it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mapspec.h"

namespace {

using coverage::MapSpec;
using coverage::SpecField;

// A job that can be computed, as the command's defaults make it.
MapSpec Valid() {
    // The tests change one thing on a fresh copy of this job, so it must stay free of faults and
    // warnings. The radius is in kilometres, the frequency in MHz and the mast height in metres.
    MapSpec spec;
    spec.tx = {45.5, 7.5};
    spec.radius = 10;
    spec.inputs.f = 600;
    spec.inputs.ha = 50;
    return spec;
}

TEST(MapSpec, TheErpOfPowerGainAndFeederLoss) {
    // The e.r.p. is 10 log10(watts / 1000) plus gain minus loss, so 1 kW alone is 0 dBkW. The
    // third line is 10 + 2.5 - 1 = 11.5.
    EXPECT_DOUBLE_EQ(coverage::ErpOf({1000, 0, 0}), 0);
    EXPECT_DOUBLE_EQ(coverage::ErpOf({100, 0, 0}), -10);
    EXPECT_DOUBLE_EQ(coverage::ErpOf({10000, 2.5, 1}), 11.5);
    EXPECT_DOUBLE_EQ(coverage::ErpOf({1000, -3, -2}), -1);  // the signs kept
    MapSpec spec = Valid();
    spec.inputs.erp = 7;
    EXPECT_EQ(spec.Erp(), 7);
    // Once parts are given they take precedence over the typed value of 7: 13.01 + 3 - 1, about
    // 15.01 dBkW.
    spec.erpParts = coverage::ErpParts{20000, 3, 1};
    EXPECT_DOUBLE_EQ(spec.Erp(), 10 * std::log10(20.0) + 2);
    EXPECT_EQ(spec.PixelInputs().erp, spec.Erp());
}

// One change to a valid job per case, and the field of the first fault.
TEST(MapSpec, EachFaultNamesItsField) {
    // The first fault is the one compared, so where a change causes several, the field also fixes
    // their order.
    struct Case {
        const char* what;
        std::function<void(MapSpec&)> change;
        SpecField field;
        std::string why;  // a part of it
    };
    const Case cases[] = {
        {"no power",
         [](MapSpec& s) {
             // Zero watts has no logarithm, so the fault is laid on the power itself and not on
             // the e.r.p. made from it.
             s.erpParts = coverage::ErpParts{0, 0, 0};
         },
         SpecField::Power, "watts > 0"},
        {"infinite power",
         [](MapSpec& s) {
             s.erpParts = coverage::ErpParts{INFINITY, 0, 0};
         },
         SpecField::Power, "watts > 0"},
        {"no ha", [](MapSpec& s) { s.inputs.ha.reset(); }, SpecField::TxMastHeight, "height"},
        {"radius 0", [](MapSpec& s) { s.radius = 0; }, SpecField::Radius, "up to 1000"},
        {"radius 1000.5", [](MapSpec& s) { s.radius = 1000.5; }, SpecField::Radius, "up to 1000"},
        {"radius NaN", [](MapSpec& s) { s.radius = NAN; }, SpecField::Radius, "up to 1000"},
        {"resolution 0", [](MapSpec& s) { s.resolution = 0.0; }, SpecField::Resolution,
         "arc seconds"},
        {"resolution 3601", [](MapSpec& s) { s.resolution = 3601.0; }, SpecField::Resolution,
         "arc seconds"},
        {"azimuth inf", [](MapSpec& s) { s.azimuth = INFINITY; }, SpecField::Azimuth, "degrees"},
        {"time 0.1", [](MapSpec& s) { s.inputs.t = 0.1; }, SpecField::Input, ""},
        // What no real station has, refused as p1546 refuses it.
        {"erp 1000", [](MapSpec& s) { s.inputs.erp = 1000; }, SpecField::Input,
         "e.r.p. must be 100 dBkW at most"},
        {"power 1e300",
         [](MapSpec& s) {
             // 1e300 W is 2970 dBkW. The limit is the same as for a typed e.r.p., but the fault
             // names Erp instead of Input, since the value was made from parts.
             s.erpParts = coverage::ErpParts{1e300, 0, 0};
         },
         SpecField::Erp, "e.r.p. must be 100 dBkW at most"},
        {"gain 1e300",
         [](MapSpec& s) {
             s.erpParts = coverage::ErpParts{1000, 1e300, 0};
         },
         SpecField::Erp, "e.r.p. must be 100 dBkW at most"},
        {"gain -1e308, feeder loss 1e308",
         [](MapSpec& s) {
             // Both parts are finite, but -1e308 - 1e308 is beyond the range of a double and
             // becomes minus infinity.
             s.erpParts = coverage::ErpParts{1000, -1e308, 1e308};
         },
         SpecField::Erp, "finite"},
        {"frequency 1e12", [](MapSpec& s) { s.inputs.f = 1e12; }, SpecField::Input,
         "frequency f must be 0.003 to 100000 MHz"},
        {"ha 1e9", [](MapSpec& s) { s.inputs.ha = 1e9; }, SpecField::Input,
         "antenna height above ground ha must be 10000 m at most"},
        {"h2 5000", [](MapSpec& s) { s.inputs.h2 = 5000; }, SpecField::Input, "h2"},
        {"no frequency", [](MapSpec& s) { s.inputs.f = 0; }, SpecField::Input, ""},
        // The first in the order of the fields.
        {"radius and time", [](MapSpec& s) { s.radius = -1, s.inputs.t = 0.1; }, SpecField::Radius,
         ""},
    };
    // Were the unchanged job at fault, the cases below could pass on that fault instead of their
    // own.
    EXPECT_TRUE(Valid().Check().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapSpec spec = Valid();
        c.change(spec);
        const auto faults = spec.Check();
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front().field, c.field);
        EXPECT_NE(faults.front().why.find(c.why), std::string::npos) << faults.front().why;
    }
    MapSpec spec = Valid();
    spec.inputs.t = 0.1;
    // Many quantities share the field Input, so the fault also carries which of them it is about.
    EXPECT_EQ(spec.Check().front().quantity, p1546::Quantity::Time);
    spec = Valid();
    spec.inputs.f = 1e12;
    EXPECT_EQ(spec.Check().front().quantity, p1546::Quantity::Frequency);
    // At the bounds themselves a job stands.
    spec = Valid();
    // The limits are inclusive, for all three quantities at once.
    spec.inputs.erp = 100;
    spec.inputs.ha = 10000;
    spec.inputs.h2 = 1000;
    EXPECT_TRUE(spec.Check().empty());
}

TEST(MapSpec, TheMethodsWarningsAtEveryPixel) {
    MapSpec spec = Valid();
    EXPECT_TRUE(spec.Warnings().empty());
    // 20 MHz lies within the 0.003 to 100000 MHz that a job may have but below the range of the
    // method, so it brings a warning.
    spec.inputs.f = 20;
    EXPECT_EQ(spec.Warnings(), std::vector{p1546::Warning::FrequencyOutOfRange});
}

TEST(MapSpec, TheRequestItMakes) {
    MapSpec spec = Valid();
    // The job gives the resolution in seconds of arc and the request in degrees, hence the
    // division by 3600.
    spec.resolution = 7.0;
    spec.erpParts = coverage::ErpParts{500, 3, 1};
    spec.threads = 3;
    const terrain::AntennaPattern pattern;
    // The request keeps the address of the pattern, not a copy, so the pattern must outlive it.
    const coverage::MapRequest request = coverage::RequestOf(spec, &pattern);
    EXPECT_EQ(request.tx.lat, 45.5);
    EXPECT_EQ(request.radius, 10);
    EXPECT_EQ(request.resolution, 7.0 / 3600);
    // A step of 0 means none was chosen; the metadata test shows the model's post spacing used
    // then.
    EXPECT_EQ(request.step, 0);
    EXPECT_EQ(request.inputs.erp, spec.Erp());
    EXPECT_EQ(request.pattern, &pattern);
    EXPECT_EQ(request.threads, 3u);
    // A job without a resolution hands on 0, which leaves the choice to the engine.
    EXPECT_EQ(coverage::RequestOf(Valid(), nullptr).resolution, 0);
}

}  // namespace
