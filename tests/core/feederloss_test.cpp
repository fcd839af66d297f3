#include "feederloss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extfunc.h"

namespace {

class FeederLoss : public testing::Test {
  protected:
    void SetUp() override { SetDecimalSeparator(","); }
    void TearDown() override {
        SetDecimalSeparator(".");
        SetMathErrorReport(nullptr);
    }
};

TEST_F(FeederLoss, WorkedValues) {
    struct Case {
        double f;
        const char *length, *attenuation, *atFrequency, *loss;
    };
    const Case cases[] = {
        {535.25, "0", "0,01", "100", "0"},
        {535.25, "50", "0,01", "100", "1,2"},
        {731.25, "100", "0,05", "100", "13,5"},
        {54.5, "100", "0,02", "100", "1,5"},
        {199.25, "30", "0,1", "200", "3"},
        {731.25, "50", "0,01", "100", "1,4"},
        // Ties of tenths go to the even tenth, on the double value.
        {54.5, "25", "0,01", "54,5", "0,2"},
        {54.5, "35", "0,01", "54,5", "0,4"},
        {54.5, "15", "0,01", "54,5", "0,1"},
        // A negative length gives a negative loss.
        {535.25, "-50", "0,01", "100", "-1,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.f << " " << c.length << " " << c.attenuation << " " << c.atFrequency);
        EXPECT_EQ(CalculateFeederLoss({c.length, c.attenuation, c.atFrequency}, c.f), c.loss);
    }
}

TEST_F(FeederLoss, UnreadableFieldsGiveTheErrorText) {
    const FeederLossInputs cases[] = {
        {"", "0,01", "100"},    {"50", "", "100"},     {"50", "0,01", ""},
        {"-", "0,01", "100"},   {"50", "0.01", "100"}, {"50", "0,01", "1e400"},
        {"5 0", "0,01", "100"},
    };
    for (const auto& in : cases) EXPECT_EQ(CalculateFeederLoss(in, 535.25), "ошибка") << in.length;
}

TEST_F(FeederLoss, FailuresOfTheArithmeticLeave) {
    EXPECT_THROW(CalculateFeederLoss({"50", "0,01", "0"}, 535.25), EZeroDivide);
    EXPECT_THROW(CalculateFeederLoss({"50", "0,01", "0"}, 0), EInvalidOp);
    EXPECT_THROW(CalculateFeederLoss({"50", "0,01", "1e-310"}, 535.25), EOverflow);
    EXPECT_THROW(CalculateFeederLoss({"1e300", "1e300", "100"}, 535.25), EOverflow);
}

TEST_F(FeederLoss, NegativeFrequencyIsReportedAndGivesNaN) {
    std::vector<std::string> reports;
    SetMathErrorReport(
        [&](const char* f, const char* k) { reports.push_back(MathErrorText(f, k)); });
    EXPECT_EQ(CalculateFeederLoss({"50", "0,01", "-100"}, 535.25), "NAN");
    EXPECT_EQ(reports, std::vector<std::string>{"sqrt: DOMAIN error"});
}

TEST_F(FeederLoss, DefaultsBeforeTheFirstCalculation) {
    EXPECT_EQ(CalculateFeederLoss({}, 0), "0");
    // The start text of the attenuation is 0.01 dB/m under either separator.
    for (const char* separator : {",", "."}) {
        SetDecimalSeparator(separator);
        FeederLossInputs in;
        in.length = "50";
        EXPECT_EQ(CalculateFeederLoss(in, 535.25), std::string("1") + separator + "2");
    }
}

}  // namespace
