// The whole calculation, from the eleven texts to the results text.
#include "fieldstrength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "corefixtures.h"
#include "expected.h"
#include "resultstext.h"

namespace {

using expected::Results;
const std::string& kInvalid = expected::kInvalidInput;
const std::string& kLowAntenna = expected::kTxAntennaTooLow;

// The default inputs under Russian settings, one of them changed per case.
class Calculation : public testing::Test {
  protected:
    std::string Calc(const std::function<void(FieldStrengthInputs&)>& change = {}) {
        FieldStrengthInputs in;
        if (change) change(in);
        // The band's frequency is known before anything can fail, as the main
        // window keeps it for the feeder dialog; a result carries its own.
        frequency = BandFrequency(ParseBand(in.band));
        const FieldStrengthResult result = CalculateFieldStrengthResult(in);
        frequency = result.frequencyMHz;
        return ResultsText(result);
    }

    double frequency = 0;
    ScopedSeparator comma{","};
};

TEST_F(Calculation, DefaultInputs) {
    EXPECT_EQ(Calc(), expected::kDefaultResults);
    EXPECT_EQ(frequency, 535.25);
}

TEST_F(Calculation, RealFieldStrengthIsCappedByFreeSpace) {
    EXPECT_EQ(Calc([](auto& in) {
                  in.distance = "1";
                  in.txHeight = "500";
              }),
              Results("104,6", "-10", "96,9", "96,9"));
}

TEST_F(Calculation, PointSeparator) {
    SetDecimalSeparator(".");
    EXPECT_EQ(Calc(), Results("54", "-10", "63.1", "76.9"));
    EXPECT_EQ(Calc([](auto& in) { in.txHeight = "37,5"; }), kInvalid);
}

// Inputs that stop the calculation with a message, and the band shown meanwhile.
struct MessageCase {
    const char* what;
    std::function<void(FieldStrengthInputs&)> change;
    std::string message;
};

TEST_F(Calculation, Messages) {
    std::vector<MessageCase> cases = {
        {"P = 0", [](auto& in) { in.power = "0"; }, kInvalid},
        {"P = -5", [](auto& in) { in.power = "-5"; }, kInvalid},
        {"P = 0, bad distance",
         [](auto& in) {
             in.power = "0";
             in.distance = "x";
         },
         kInvalid},
        {"R = 0,99", [](auto& in) { in.distance = "0,99"; }, kInvalid},
        {"R = 0", [](auto& in) { in.distance = "0"; }, kInvalid},
        {"R = -10", [](auto& in) { in.distance = "-10"; }, kInvalid},
        {"blank h1 entry", [](auto& in) { in.txHeight = " "; }, kInvalid},
        {"empty h2 entry", [](auto& in) { in.rxHeight = ""; }, kInvalid},
        {"pL beyond 32 bits", [](auto& in) { in.locations = "1e300"; }, kInvalid},
        {"N not a number", [](auto& in) { in.density = "abc"; }, kInvalid},
        {"point under a comma", [](auto& in) { in.feederLoss = "0.5"; }, kInvalid},
        {"power beyond double", [](auto& in) { in.power = "1e999"; }, kInvalid},
        {"dh = 200,1", [](auto& in) { in.terrain = "200,1"; }, kLowAntenna},
        {"bad text beats low antenna",
         [](auto& in) {
             in.terrain = "300";
             in.time = "-";
         },
         kInvalid},
    };
    // An empty text and a text that is not a number, in each numeric field.
    std::string FieldStrengthInputs::*fields[] = {
        &FieldStrengthInputs::power,    &FieldStrengthInputs::feederLoss,
        &FieldStrengthInputs::gain,     &FieldStrengthInputs::terrain,
        &FieldStrengthInputs::txHeight, &FieldStrengthInputs::rxHeight,
        &FieldStrengthInputs::distance, &FieldStrengthInputs::locations,
        &FieldStrengthInputs::time,     &FieldStrengthInputs::density};
    for (auto field : fields) {
        for (const char* text : {"", "1O"}) {
            cases.push_back({"a field", [=](auto& in) { in.*field = text; }, kInvalid});
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Calc([&](auto& in) {
                      in.band = "II";
                      c.change(in);
                  }),
                  c.message);
        EXPECT_EQ(frequency, 85.25);  // the band is read before anything can fail
    }
}

TEST_F(Calculation, AcceptedBoundaries) {
    EXPECT_EQ(Calc([](auto& in) { in.distance = "1"; }), Results("54", "-10", "96,5", "96,9"));
    // dh = 2*h1 passes the height check.
    EXPECT_NE(Calc([](auto& in) { in.terrain = "200"; }), kLowAntenna);
}

TEST_F(Calculation, BandTexts) {
    const std::pair<const char*, double> bands[] = {
        {"I", 54.5},  {"II", 85.25}, {"III", 199.25}, {"IV", 535.25}, {"V", 731.25},
        {"VI", 54.5}, {"iv", 54.5},  {" IV", 54.5},   {"", 54.5},     {"IV ", 54.5}};
    for (const auto& [band, f] : bands) {
        // At 10 km with the defaults no term depends on the band.
        EXPECT_EQ(Calc([&](auto& in) { in.band = band; }), expected::kDefaultResults) << band;
        EXPECT_EQ(frequency, f) << band;
    }
}

TEST_F(Calculation, SignsOfLossAndGainDoNotMatter) {
    const auto loss = Results("54", "-13", "60,1", "73,9");
    EXPECT_EQ(Calc([](auto& in) { in.feederLoss = "3"; }), loss);
    EXPECT_EQ(Calc([](auto& in) { in.feederLoss = "-3"; }), loss);
    const auto gain = Results("54", "-5", "68,1", "81,9");
    EXPECT_EQ(Calc([](auto& in) { in.gain = "5"; }), gain);
    EXPECT_EQ(Calc([](auto& in) { in.gain = "-5"; }), gain);
}

TEST_F(Calculation, PercentagesAreTruncated) {
    const std::pair<const char*, const char*> same[] = {
        {"95,7", "95"}, {"99,9", "99"}, {"-0,5", "0"}};
    for (const auto& [typed, whole] : same) {
        EXPECT_EQ(Calc([&](auto& in) { in.locations = typed; }),
                  Calc([&](auto& in) { in.locations = whole; }));
        EXPECT_EQ(Calc([&](auto& in) { in.time = typed; }),
                  Calc([&](auto& in) { in.time = whole; }));
    }
    // And they do change the result: 10 % of time at 10 km adds 2.948 dB.
    EXPECT_EQ(Calc([](auto& in) { in.time = "10"; }), Results("54", "-10", "66", "76,9"));
}

TEST_F(Calculation, AllTermsTogether) {
    // Band III at 30 km over 110 m terrain, a 20 m mast, 90 % of locations,
    // 10 % of time, 10 % building density, 1 kW with 2 dB loss and 6 dB gain.
    // E0 = 50.4511, Kdh = -3.72, Kh2 = 5.7791, Kt = 6.4389, Kl = -10.9887,
    // Kb = 0 (clipped), Peff = 4: the sum is 51.9604; free space 81.3576.
    EXPECT_EQ(Calc([](auto& in) {
                  in.band = "III";
                  in.distance = "30";
                  in.terrain = "110";
                  in.rxHeight = "20";
                  in.locations = "90";
                  in.time = "10";
                  in.density = "10";
                  in.power = "1000";
                  in.feederLoss = "2";
                  in.gain = "6";
              }),
              Results("54", "4", "52", "81,4"));
}

TEST_F(Calculation, MathsReportsDoNotStopTheCalculation) {
    RecordedReports reports;
    // h1 = 0 with dh = 0 passes the height check; lg(h1/150) is -inf.
    EXPECT_EQ(Calc([](auto& in) {
                  in.txHeight = "0";
                  in.terrain = "0";
              }),
              Results("13", "-10", "-INF", "76,9"));
    EXPECT_EQ(reports.texts, std::vector<std::string>{"log10: SING error"});
}

// The power's logarithm is taken right after the power is read: a power so
// small that 0.001*P is no number above zero reports lg's failure before a
// later text fails the reading, and the message follows; once, whether the
// reading fails or goes on into the calculation.
TEST_F(Calculation, PowerReportComesBeforeALaterInvalidText) {
    const std::vector<MessageCase> cases = {
        {"locations beyond 32 bits",
         [](auto& in) {
             in.power = "1e-310";
             in.locations = "9,3e18";
         },
         kInvalid},
        {"h2 not a number",
         [](auto& in) {
             in.power = "4,9e-324";
             in.rxHeight = "NAN";
         },
         kInvalid},
        {"R below 1 km",
         [](auto& in) {
             in.power = "1e-310";
             in.distance = "0,5";
         },
         kInvalid},
        {"every text read", [](auto& in) { in.power = "1e-310"; },
         Results("54", "-INF", "-INF", "-INF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedReports reports;
        EXPECT_EQ(Calc(c.change), c.message);
        EXPECT_EQ(reports.texts, std::vector<std::string>{"log10: SING error"});
    }
    // A power that fails its own check is not taken into a logarithm.
    RecordedReports reports;
    EXPECT_EQ(Calc([](auto& in) {
                  in.power = "0";
                  in.locations = "x";
              }),
              kInvalid);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(Calculation, FailuresAfterTheReadingLeaveTheCalculation) {
    // 0 % of variability times an infinite multiplier.
    EXPECT_THROW(Calc([](auto& in) {
                     in.terrain = "0";
                     in.distance = "20";
                 }),
                 EInvalidOp);
    EXPECT_EQ(frequency, 535.25);
    // A negative mast: its square root is a NaN, and the first comparison with
    // the line-of-sight distance fails.
    EXPECT_THROW(Calc([](auto& in) {
                     in.txHeight = "-4";
                     in.terrain = "-10";
                 }),
                 EInvalidOp);
    // A sum beyond the double range.
    EXPECT_THROW(Calc([](auto& in) {
                     in.band = "VI";
                     in.gain = "1,7e308";
                     in.terrain = "-1e308";
                     in.distance = "80";
                 }),
                 EOverflow);
}

TEST_F(Calculation, HugeButFiniteInputsGiveInfinities) {
    EXPECT_EQ(Calc([](auto& in) { in.gain = "1e300"; }), Results("54", "INF", "INF", "INF"));
}

// The typed result carries the numbers themselves: line of sight and ERP as
// computed, the two field strengths in tenths.
TEST_F(Calculation, TypedResult) {
    FieldStrengthInputs in;
    const FieldStrengthResult result = CalculateFieldStrengthResult(in);
    EXPECT_EQ(result.outcome, Outcome::Results);
    EXPECT_EQ(result.frequencyMHz, 535.25);
    EXPECT_NEAR(result.Rlos, 4.1 * (10 + std::sqrt(10.0)), 1e-12);  // 53.965..., shown as 54
    EXPECT_NEAR(result.ERP, -10, 1e-12);
    EXPECT_EQ(result.Ereal, 63.1);
    EXPECT_EQ(result.Efree, 76.9);

    in.band = "II";
    in.power = "0";
    EXPECT_EQ(CalculateFieldStrengthResult(in).outcome, Outcome::InvalidInput);
    EXPECT_EQ(CalculateFieldStrengthResult(in).frequencyMHz, 85.25);
    in.power = "100";
    in.terrain = "200,1";
    EXPECT_EQ(CalculateFieldStrengthResult(in).outcome, Outcome::TxAntennaTooLow);
}

// The calculation on numbers: the reading gives the values the texts stand
// for, and numbers no text reads into are refused as their texts would be.
TEST_F(Calculation, OnNumbers) {
    FieldStrengthInputs texts;
    texts.band = "III";
    texts.txHeight = "37,5";
    texts.distance = "12,3";
    texts.locations = "95,7";
    const std::optional<FieldStrengthValues> read = ReadFieldStrengthValues(texts);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->band, Band::III);
    EXPECT_EQ(read->h1, 37.5);
    EXPECT_EQ(read->R, 12.3);
    EXPECT_EQ(read->pL, 95);

    FieldStrengthValues v = *read;
    const FieldStrengthResult fromTexts = CalculateFieldStrengthResult(texts);
    const FieldStrengthResult fromNumbers = CalculateFieldStrength(v);
    EXPECT_EQ(fromNumbers.outcome, Outcome::Results);
    EXPECT_EQ(fromNumbers.Ereal, fromTexts.Ereal);
    EXPECT_EQ(fromNumbers.Efree, fromTexts.Efree);
    EXPECT_EQ(fromNumbers.ERP, fromTexts.ERP);
    EXPECT_EQ(fromNumbers.frequencyMHz, 199.25);

    const std::function<void(FieldStrengthValues&)> refused[] = {
        [](auto& x) { x.P = 0; },    [](auto& x) { x.R = 0.99; }, [](auto& x) { x.P = NAN; },
        [](auto& x) { x.h1 = NAN; }, [](auto& x) { x.dh = NAN; },
    };
    for (const auto& change : refused) {
        FieldStrengthValues bad = v;
        change(bad);
        EXPECT_EQ(CalculateFieldStrength(bad).outcome, Outcome::InvalidInput);
    }
    v.dh = 2 * v.h1 + 1;
    EXPECT_EQ(CalculateFieldStrength(v).outcome, Outcome::TxAntennaTooLow);
    EXPECT_EQ(ReadFieldStrengthValues(FieldStrengthInputs{.distance = "0,5"}), std::nullopt);
}

TEST(Band, ParsedOnceFromItsText) {
    const std::tuple<const char*, Band, double, bool> bands[] = {
        {"I", Band::I, 54.5, true},          {"II", Band::II, 85.25, true},
        {"III", Band::III, 199.25, true},    {"IV", Band::IV, 535.25, false},
        {"V", Band::V, 731.25, false},       {"VI", Band::Unnamed, 54.5, false},
        {"iv", Band::Unnamed, 54.5, false},  {" IV", Band::Unnamed, 54.5, false},
        {"IV ", Band::Unnamed, 54.5, false}, {"", Band::Unnamed, 54.5, false},
    };
    for (const auto& [text, band, f, vhf] : bands) {
        EXPECT_EQ(ParseBand(text), band) << '"' << text << '"';
        EXPECT_EQ(BandFrequency(band), f) << '"' << text << '"';
        EXPECT_EQ(IsVhf(band), vhf) << '"' << text << '"';
    }
}

}  // namespace
