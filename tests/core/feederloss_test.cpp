/*
 * Checks the feeder loss worked out from three typed texts and a frequency in MHz. A text that
 * can't be read comes back as the error text, while a failure of the arithmetic leaves as an
 * exception. The decimal separator is process-wide, so the fixture sets the comma before each test
 * and the point after it.
 */
#include "feederloss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkedarith.h"
#include "corefixtures.h"
#include "expected.h"
#include "fieldstrength.h"

namespace {

class FeederLoss : public testing::Test {
  protected:
    ScopedSeparator comma{","};
};

TEST_F(FeederLoss, WorkedValues) {
    for (const expected::FeederCase& c : expected::kFeederCases) {
        SCOPED_TRACE(testing::Message()
                     << c.band << " " << c.length << " " << c.attenuation << " " << c.atFrequency);
        const double f = BandFrequency(ParseBand(c.band));
        EXPECT_EQ(CalculateFeederLoss({c.length, c.attenuation, c.atFrequency}, f), c.loss);
    }
}

TEST_F(FeederLoss, UnreadableFieldsGiveTheErrorText) {
    // With the comma set, "0.01" is unreadable; "1e400", too large for a double, also counts as
    // unreadable and not as an overflow.
    const FeederLossInputs cases[] = {
        {"", "0,01", "100"},    {"50", "", "100"},     {"50", "0,01", ""},
        {"-", "0,01", "100"},   {"50", "0.01", "100"}, {"50", "0,01", "1e400"},
        {"5 0", "0,01", "100"},
    };
    for (const auto& in : cases)
        EXPECT_EQ(CalculateFeederLoss(in, 535.25), expected::kFeederError) << in.length;
}

TEST_F(FeederLoss, FailuresOfTheArithmeticLeave) {
    EXPECT_THROW(CalculateFeederLoss({"50", "0,01", "0"}, 535.25), EZeroDivide);
    EXPECT_THROW(CalculateFeederLoss({"50", "0,01", "0"}, 0), EInvalidOp);
    // The quotient is about 5.4e312, beyond a double; in the next case the product of length and
    // attenuation is 1e600.
    EXPECT_THROW(CalculateFeederLoss({"50", "0,01", "1e-310"}, 535.25), EOverflow);
    EXPECT_THROW(CalculateFeederLoss({"1e300", "1e300", "100"}, 535.25), EOverflow);
}

TEST_F(FeederLoss, NegativeFrequencyIsReportedAndGivesNaN) {
    RecordedReports reports;
    // The root is taken of -100's quotient, -5.3525; the NaN then passes through the products to
    // the text.
    EXPECT_EQ(CalculateFeederLoss({"50", "0,01", "-100"}, 535.25), "NAN");
    EXPECT_EQ(reports.texts, std::vector<std::string>{"sqrt: DOMAIN error"});
}

TEST_F(FeederLoss, DefaultsBeforeTheFirstCalculation) {
    // A zero frequency makes the root 0, so this holds only if the default texts are readable and
    // their frequency isn't 0.
    EXPECT_EQ(CalculateFeederLoss({}, 0), "0");
    // The start text of the attenuation is 0.01 dB/m under either separator.
    for (const char* separator : {",", "."}) {
        // Set before the inputs are made, since their default texts must suit the separator in
        // force.
        SetDecimalSeparator(separator);
        FeederLossInputs in;
        in.length = "50";
        EXPECT_EQ(CalculateFeederLoss(in, 535.25), std::string("1") + separator + "2");
    }
}

}  // namespace
