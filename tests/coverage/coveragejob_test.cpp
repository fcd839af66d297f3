// A map job's record: the e.r.p. made of its parts, the faults it reports
// (which field, in which order) and the engine's request it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "coveragejob.h"

namespace {

using coverage::CoverageField;
using coverage::CoverageJob;

// A job that can be computed, as the command's defaults make it.
CoverageJob Valid() {
    CoverageJob mapJob;
    mapJob.tx = {45.5, 7.5};
    mapJob.radius = 10;
    mapJob.inputs.f = 600;
    mapJob.inputs.ha = 50;
    return mapJob;
}

TEST(CoverageJob, TheErpOfPowerGainAndFeederLoss) {
    EXPECT_DOUBLE_EQ(coverage::ErpOf({1000, 0, 0}), 0);
    EXPECT_DOUBLE_EQ(coverage::ErpOf({100, 0, 0}), -10);
    EXPECT_DOUBLE_EQ(coverage::ErpOf({10000, 2.5, 1}), 11.5);
    EXPECT_DOUBLE_EQ(coverage::ErpOf({1000, -3, -2}), -1);  // the signs kept
    CoverageJob mapJob = Valid();
    mapJob.inputs.erp = 7;
    EXPECT_EQ(mapJob.Erp(), 7);
    mapJob.erpParts = coverage::ErpParts{20000, 3, 1};
    EXPECT_DOUBLE_EQ(mapJob.Erp(), 10 * std::log10(20.0) + 2);
    EXPECT_EQ(mapJob.PixelInputs().erp, mapJob.Erp());
}

// One change to a valid job per case, and the field of the first fault.
TEST(CoverageJob, EachFaultNamesItsField) {
    struct Case {
        const char* what;
        std::function<void(CoverageJob&)> change;
        CoverageField field;
        std::string why;  // a part of it
    };
    const Case cases[] = {
        {"no power",
         [](CoverageJob& s) {
             s.erpParts = coverage::ErpParts{0, 0, 0};
         },
         CoverageField::Power, "watts > 0"},
        {"infinite power",
         [](CoverageJob& s) {
             s.erpParts = coverage::ErpParts{INFINITY, 0, 0};
         },
         CoverageField::Power, "watts > 0"},
        {"no ha", [](CoverageJob& s) { s.inputs.ha.reset(); }, CoverageField::TxMastHeight,
         "height"},
        {"radius 0", [](CoverageJob& s) { s.radius = 0; }, CoverageField::Radius, "up to 1000"},
        {"radius 1000.5", [](CoverageJob& s) { s.radius = 1000.5; }, CoverageField::Radius,
         "up to 1000"},
        {"radius NaN", [](CoverageJob& s) { s.radius = NAN; }, CoverageField::Radius, "up to 1000"},
        {"resolution 0", [](CoverageJob& s) { s.resolution = 0.0; }, CoverageField::Resolution,
         "arc seconds"},
        {"resolution 3601", [](CoverageJob& s) { s.resolution = 3601.0; },
         CoverageField::Resolution, "arc seconds"},
        {"azimuth inf", [](CoverageJob& s) { s.azimuth = INFINITY; }, CoverageField::Azimuth,
         "degrees"},
        {"time 0.1", [](CoverageJob& s) { s.inputs.t = 0.1; }, CoverageField::Input, ""},
        // What no real station has, refused as p1546 refuses it.
        {"erp 1000", [](CoverageJob& s) { s.inputs.erp = 1000; }, CoverageField::Input,
         "e.r.p. must be 100 dBkW at most"},
        {"power 1e300",
         [](CoverageJob& s) {
             s.erpParts = coverage::ErpParts{1e300, 0, 0};
         },
         CoverageField::Erp, "e.r.p. must be 100 dBkW at most"},
        {"gain 1e300",
         [](CoverageJob& s) {
             s.erpParts = coverage::ErpParts{1000, 1e300, 0};
         },
         CoverageField::Erp, "e.r.p. must be 100 dBkW at most"},
        {"gain -1e308, feeder loss 1e308",
         [](CoverageJob& s) {
             s.erpParts = coverage::ErpParts{1000, -1e308, 1e308};
         },
         CoverageField::Erp, "finite"},
        {"frequency 1e12", [](CoverageJob& s) { s.inputs.f = 1e12; }, CoverageField::Input,
         "frequency f must be 0.003 to 100000 MHz"},
        {"ha 1e9", [](CoverageJob& s) { s.inputs.ha = 1e9; }, CoverageField::Input,
         "antenna height above ground ha must be 10000 m at most"},
        {"h2 5000", [](CoverageJob& s) { s.inputs.h2 = 5000; }, CoverageField::Input, "h2"},
        {"no frequency", [](CoverageJob& s) { s.inputs.f = 0; }, CoverageField::Input, ""},
        // The first in the order of the fields.
        {"radius and time", [](CoverageJob& s) { s.radius = -1, s.inputs.t = 0.1; },
         CoverageField::Radius, ""},
    };
    EXPECT_TRUE(Valid().Check().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoverageJob mapJob = Valid();
        c.change(mapJob);
        const auto faults = mapJob.Check();
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front().field, c.field);
        EXPECT_NE(faults.front().why.find(c.why), std::string::npos) << faults.front().why;
    }
    CoverageJob mapJob = Valid();
    mapJob.inputs.t = 0.1;
    EXPECT_EQ(mapJob.Check().front().quantity, p1546::Quantity::Time);
    mapJob = Valid();
    mapJob.inputs.f = 1e12;
    EXPECT_EQ(mapJob.Check().front().quantity, p1546::Quantity::Frequency);
    // At the bounds themselves a job stands.
    mapJob = Valid();
    mapJob.inputs.erp = 100;
    mapJob.inputs.ha = 10000;
    mapJob.inputs.h2 = 1000;
    EXPECT_TRUE(mapJob.Check().empty());
}

TEST(CoverageJob, TheMethodsWarningsAtEveryPixel) {
    CoverageJob mapJob = Valid();
    EXPECT_TRUE(mapJob.Warnings().empty());
    mapJob.inputs.f = 20;
    EXPECT_EQ(mapJob.Warnings(), std::vector{p1546::Warning::FrequencyOutOfRange});
}

TEST(CoverageJob, TheRequestItMakes) {
    CoverageJob mapJob = Valid();
    mapJob.resolution = 7.0;
    mapJob.erpParts = coverage::ErpParts{500, 3, 1};
    mapJob.threads = 3;
    const terrain::AntennaPattern pattern;
    const coverage::MapRequest request = coverage::RequestOf(mapJob, &pattern);
    EXPECT_EQ(request.tx.lat, 45.5);
    EXPECT_EQ(request.radius, 10);
    EXPECT_EQ(request.resolution, 7.0 / 3600);
    EXPECT_EQ(request.step, 0);
    EXPECT_EQ(request.inputs.erp, mapJob.Erp());
    EXPECT_EQ(request.pattern, &pattern);
    EXPECT_EQ(request.threads, 3u);
    EXPECT_EQ(coverage::RequestOf(Valid(), nullptr).resolution, 0);
}

}  // namespace
