// Number texts: reading, rounding to tenths and writing, under each separator.
#include "numbertext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "checkedarith.h"
#include "corefixtures.h"

namespace {

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------------------
// TextToReal

struct TextCase {
    const char* text;
    double value;
};

TEST(TextToReal, ReadsNumbersWithAComma) {
    ScopedSeparator comma(",");
    const TextCase cases[] = {
        {"37,5", 37.5},
        {" 12 ", 12},
        {"0,01", 0.01},
        {"1,5E3", 1500},
        {"5e", 5},
        {",", 0},
        {"-0", -0.0},
        {"1e-400", 0},
        {"+7", 7},
        {"-,5", -0.5},
        {"2,", 2},
        {"5e+", 5},
        {"1E0004", 1e4},
        {"  -3,25e-2  ", -0.0325},
        {"00012,5000", 12.5},
        {"4,9e-324", 4.9406564584124654e-324},
        {"1,7976931348623157e308", 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double v = TextToReal(c.text);
        EXPECT_TRUE(SameBits(v, c.value)) << v;
    }
    EXPECT_TRUE(std::signbit(TextToReal("-0")));
}

TEST(TextToReal, RejectsWhatIsNotANumber) {
    ScopedSeparator comma(",");
    const char* texts[] = {"",     "   ",   "+",      "-",       "1 000",    "12abc", "0x10",
                           "INF",  "NAN",   "37.5",   "\t1",     "1\t",      "e5",    "--1",
                           "1e5e", "1,2,3", "1e5000", "1e-9999", "\xff\xfe", "1\n",   "٫5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TextToReal(text), EConvertError);
    }
    try {
        TextToReal("12abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12abc' is not a valid floating point value");
    }
}

TEST(TextToReal, FollowsTheSeparatorInForce) {
    {
        ScopedSeparator point(".");
        EXPECT_EQ(TextToReal("37.5"), 37.5);
        EXPECT_THROW(TextToReal("37,5"), EConvertError);
    }
    {
        ScopedSeparator comma(",");
        EXPECT_EQ(TextToReal("37,5"), 37.5);
        EXPECT_THROW(TextToReal("37.5"), EConvertError);
    }
    {
        ScopedSeparator arabic("٫");  // a separator of two bytes
        EXPECT_EQ(TextToReal("37٫5"), 37.5);
        EXPECT_THROW(TextToReal("37.5"), EConvertError);
    }
}

TEST(TextToReal, OverflowAndUnderflow) {
    EXPECT_THROW(TextToReal("1e400"), EOverflow);
    EXPECT_THROW(TextToReal("-1e309"), EOverflow);
    EXPECT_THROW(TextToReal("1.8e308"), EOverflow);
    EXPECT_THROW(TextToReal("1e4999"), EOverflow);
    EXPECT_EQ(TextToReal("1e-4999"), 0);
    EXPECT_EQ(TextToReal("2e-324"), 0);  // below half the smallest subnormal
    EXPECT_GT(TextToReal("3e-324"), 0);  // rounds up to it
    EXPECT_TRUE(std::signbit(TextToReal("-1e-400")));
    try {
        TextToReal("1e400");
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

TEST(TextToReal, ExponentDigitsStopAtFiveHundred) {
    // Digits are read while the exponent is below 500: 4999 is read whole, a
    // further digit is left over and makes the text invalid.
    EXPECT_EQ(TextToReal("1e-0000000000000000000000000000005"), 1e-5);
    EXPECT_EQ(TextToReal("1e-4999"), 0);
    EXPECT_THROW(TextToReal("1e-49990"), EConvertError);
    EXPECT_THROW(TextToReal("1e5000"), EConvertError);
    EXPECT_THROW(TextToReal("1e" + std::string(1000, '9')), EConvertError);
}

TEST(TextToReal, RoundsToTheExtendedSignificandThenToDouble) {
    // Just above the midpoint between 1 and the next double: the exact value
    // rounds up to double, but the extended rounding lands on the midpoint,
    // which then goes to the even neighbour, 1.
    const std::string text = "1.000000000000000111022302462515654042363166809082031250001";
    double direct = 0;
    std::from_chars(text.data(), text.data() + text.size(), direct);
    EXPECT_EQ(direct, std::nextafter(1.0, 2.0));
    EXPECT_EQ(TextToReal(text), 1.0);
}

TEST(TextToReal, LongTextsAreReadExactly) {
    // Ten thousand digits: the value is still the nearest to the whole text.
    EXPECT_EQ(TextToReal("0." + std::string(10000, '3')), 1.0 / 3);
    EXPECT_EQ(TextToReal(std::string(300, '9')), 1e300);
    EXPECT_THROW(TextToReal(std::string(400, '9')), EOverflow);
    EXPECT_EQ(TextToReal("0." + std::string(10000, '0') + "1"), 0);
    EXPECT_EQ(TextToReal("1" + std::string(400, '0') + "e-400"), 1);
    // A non-zero digit far behind the rounding boundary still decides it.
    const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(TextToReal(midpoint + std::string(5000, '0')), 1.0);
    EXPECT_EQ(TextToReal(midpoint + std::string(5000, '0') + "1"), 1.0);
}

TEST(TextToReal, ShortAndLongSpellingsOfANumberAgree) {
    // Up to 19 digits within 10^27 take a short way; trailing zeros send the
    // same number the long way. Both must round it alike.
    uint64_t state = 99;
    for (int round = 0; round < 20000; ++round) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const uint64_t digits = state >> (state % 40 + 1);
        const int point = static_cast<int>((state >> 8) % 20);
        std::string text = std::to_string(digits);
        text.insert(text.size() > static_cast<size_t>(point) ? text.size() - point : 0, ".");
        text += "e" + std::to_string(static_cast<int>((state >> 16) % 41) - 20);
        std::string longer = text;
        longer.insert(longer.find('e'), std::string(30, '0'));
        ASSERT_EQ(TextToReal(text), TextToReal(longer)) << text;
    }
}

TEST(TextToReal, AnyBytesGiveANumberOrAFailure) {
    // A few thousand pseudo-random byte strings from a small alphabet of the
    // grammar's own characters and some that are not.
    const std::string alphabet = "0123456789 +-eE.,x\t\xd0\xb9";
    uint32_t state = 12345;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int length = static_cast<int>(state % 12);
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            text.push_back(alphabet[(state >> 16) % alphabet.size()]);
        }
        state = state * 1664525u + 1013904223u;
        try {
            const double v = TextToReal(text);
            EXPECT_FALSE(std::isnan(v)) << text;
        } catch (const EConvertError&) {
        } catch (const EOverflow&) {
        }
    }
}

// ---------------------------------------------------------------------------
// RoundToTenth

TEST(RoundToTenth, TiesGoToTheEvenTenthOfTheDoubleValue) {
    const std::pair<double, double> cases[] = {
        {0.25, 0.2},      {0.35, 0.3},
        {0.45, 0.5},      {2.25, 2.2},
        {2.35, 2.4},      {1.75, 1.8},
        {-2.25, -2.2},    {0.05, 0.1},
        {-0.05, -0.1},    {0.15, 0.1},
        {12.345, 12.3},   {63.06, 63.1},
        {53.9653, 54},    {1e15 + 0.25, 1e15 + 0.2},
        {0x1p57, 0x1p57}, {123456789012345678.0, 123456789012345678.0},
    };
    for (const auto& [x, r] : cases) EXPECT_EQ(RoundToTenth(x), r) << x;
}

TEST(RoundToTenth, SpecialValues) {
    EXPECT_TRUE(SameBits(RoundToTenth(-0.04), 0.0));  // +0, not -0
    EXPECT_TRUE(SameBits(RoundToTenth(-0.0), 0.0));
    EXPECT_EQ(RoundToTenth(0x1p419), INFINITY);
    EXPECT_EQ(RoundToTenth(-0x1p419), -INFINITY);
    EXPECT_EQ(RoundToTenth(0x1p418), 0x1p418);
    EXPECT_EQ(RoundToTenth(-INFINITY), -INFINITY);
    const double nan = RoundToTenth(-std::nan(""));
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_FALSE(std::signbit(nan));
}

// ---------------------------------------------------------------------------
// RealToText, IntToText

TEST(RealToText, GeneralFormatWithFifteenDigits) {
    ScopedSeparator comma(",");
    const std::pair<double, const char*> cases[] = {
        {100, "100"},
        {37.5, "37,5"},
        {-5.5, "-5,5"},
        {0.05, "0,05"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1,23456789012346E15"},
        {1e15, "1E15"},
        {-2.5e-7, "-2,5E-7"},
        {15, "15"},
        {0.1, "0,1"},
        {-0.0, "0"},
        {999999999999999.9, "1E15"},              // the carry raises the exponent
        {13.92800000000185, "13,9280000000019"},  // a sixteenth digit of 5 rounds up
        {1.7976931348623157e308, "1,79769313486232E308"},
        {4.9406564584124654e-324, "4,94065645841247E-324"},
        {std::nan(""), "NAN"},
        {INFINITY, "INF"},
        {-INFINITY, "-INF"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(RealToText(x), text) << x;
}

// The significant digits of a text: no sign, separator, exponent or outer zeros.
std::string SignificantDigits(std::string text) {
    text = text.substr(0, text.find('E'));
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    text.erase(0, text.find_first_not_of('0'));
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

TEST(RealToText, DigitsAreThoseOfTheExactExpansion) {
    // 18 digits of the exact value, rounded half up to 15: checked on decimals
    // of 1 to 17 digits at every magnitude, whose doubles lie near and far
    // from the shortest texts that read back as them.
    uint64_t state = 2024;
    for (int round = 0; round < 100000; ++round) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const int length = static_cast<int>(state % 17) + 1;
        std::string text = std::to_string((state >> 8) % 100000000000000000u + 1).substr(0, length);
        text += "e" + std::to_string(static_cast<int>((state >> 40) % 600) - 300);
        double x = 0;
        std::from_chars(text.data(), text.data() + text.size(), x);
        if (round % 2) x = std::nextafter(x, 0.0);  // off the short texts too

        char buffer[40];
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 17);
        std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
        const bool up = digits[15] >= '5';
        digits.resize(15);
        if (up) {
            int k = 14;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k >= 0)
                ++digits[k];
            else
                digits = "1";
        }
        ASSERT_EQ(SignificantDigits(RealToText(x)), SignificantDigits(digits)) << text;
    }
}

TEST(RealToText, RoundTripsNumbersOfFifteenDigits) {
    for (const char* separator : {",", "."}) {
        ScopedSeparator sep(separator);
        const double values[] = {54.5,
                                 85.25,
                                 199.25,
                                 535.25,
                                 731.25,
                                 0.1,
                                 -63.1,
                                 1e-5,
                                 1e15,
                                 1e-300,
                                 123456789012345.0,
                                 0.000123456789012345,
                                 2.2250738585072e-308,
                                 4.94065645841247e-324};
        for (double v : values) EXPECT_EQ(TextToReal(RealToText(v)), v) << RealToText(v);
        // Tenths as the calculation shows them.
        for (int m = -20000; m <= 20000; ++m) {
            const double v = RoundToTenth(m / 10.0);
            ASSERT_EQ(TextToReal(RealToText(v)), v) << RealToText(v);
        }
    }
}

// ---------------------------------------------------------------------------
// The values of texts, worked out without writing them

// The text of significand * 10^exponent as a person would type it, in the
// general layout of the separator in force.
std::string DecimalText(uint64_t significand, int exponent) {
    std::string digits = std::to_string(significand);
    if (exponent >= 0) return digits + std::string(static_cast<size_t>(exponent), '0');
    const auto fraction = static_cast<size_t>(-exponent);
    if (digits.size() <= fraction) digits.insert(0, fraction - digits.size() + 1, '0');
    return digits.substr(0, digits.size() - fraction) + DecimalSeparator() +
           digits.substr(digits.size() - fraction);
}

TEST(DecimalToReal, IsTheValueOfTheTextOfEveryGridDistance) {
    for (const char* separator : {",", "."}) {
        ScopedSeparator sep(separator);
        // Tenths, hundredths and thousandths of a kilometre up to 1000 km:
        // the chart's grid and every decimal step a sweep is given.
        for (const int exponent : {-1, -2, -3}) {
            const uint64_t units = exponent == -1 ? 10 : exponent == -2 ? 100 : 1000;
            for (uint64_t m = units; m <= 1000 * units; ++m) {
                const std::string text = DecimalText(m, exponent);
                ASSERT_TRUE(SameBits(DecimalToReal(m, exponent), TextToReal(text))) << text;
            }
        }
    }
}

TEST(DecimalToReal, AgreesWithTheTextOnEveryPathOfTheReading) {
    struct Case {
        uint64_t significand;
        int exponent;
    };
    const Case cases[] = {
        {0, 0},
        {0, -5},
        {1, 0},
        {1, -27},  // the smallest exact power
        {1, -28},  // beyond it: the long way
        {1, 27},
        {1, 28},
        {9999999999999999999u, 0},   // 19 digits
        {18446744073709551615u, 0},  // 20 digits: the long way
        {18446744073709551615u, -40},
        {123456789012345, -17},
        {5, -324},  // the smallest subnormal
        {2, -400},  // below the double range: zero
        {17976931348623157, 292},
        {25, -1},  // ties of the binary fraction
        {35, -2},
        {1000000000000000000, -18},  // trailing zeros
    };
    for (const auto& [m, e] : cases) {
        const std::string text = std::to_string(m) + "E" + std::to_string(e);
        EXPECT_TRUE(SameBits(DecimalToReal(m, e), TextToReal(text))) << text;
    }
    EXPECT_THROW(DecimalToReal(2, 308), EOverflow);
    EXPECT_THROW(TextToReal("2E308"), EOverflow);
}

// The distances of a grid from + i*step, as every sweep and coverage takes them.
std::vector<double> GridDistances(double from, double to, double step) {
    std::vector<double> R;
    for (size_t i = 0; from + static_cast<double>(i) * step <= to + step / 1000; ++i)
        R.push_back(from + static_cast<double>(i) * step);
    return R;
}

TEST(WrittenValue, IsTheValueOfTheWrittenText) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1 * 3,  // 0.30000000000000004: 17 digits
                                  1.0 / 3,
                                  -2.0 / 3,
                                  54.5,
                                  53.965344367524,
                                  123456789012345.6,  // 16 digits: the last one rounds
                                  999999999999999.5,  // rounds up into a sixteenth digit
                                  0.00099999999999999999,
                                  0.0001,
                                  0.001 - 1e-19,
                                  1e15,
                                  1e16,
                                  1e-5,
                                  1e-300,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  2.2250738585072009e-308,  // subnormal
                                  4.9406564584124654e-324,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // The grids of the sweeps and coverages: the defaults, decimal steps of
    // every length, steps without a short decimal, far and near distances.
    const double grids[][3] = {
        {1, 100, 1},
        {1, 600, 0.1},
        {1, 100, 0.01},
        {0.5, 20, 0.001},
        {1, 10, 0.003},
        {1, 2, 1e-5},
        {1, 1000, 0.7},
        {3.14159, 500, 2.71828},
        {1e15, 1e15 + 2000, 0.25},
        {1e-300, 1e-299, 1e-302},
        {-50, 50, 0.3},
        {1, 1.0001, 1e-9},
    };
    for (const auto& [from, to, step] : grids) {
        const std::vector<double> R = GridDistances(from, to, step);
        values.insert(values.end(), R.begin(), R.end());
    }
    // And doubles of every magnitude, with every bit of the significand.
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int k = 0; k < 200000; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double x;
        std::memcpy(&x, &state, sizeof x);
        if (std::isfinite(x)) values.push_back(x);
    }
    for (const char* separator : {",", "."}) {
        ScopedSeparator sep(separator);
        for (const double x : values) {
            const std::string text = RealToText(x);
            if (!std::isfinite(x)) {
                ASSERT_TRUE(SameBits(WrittenValue(x), x)) << text;
            } else if (std::fabs(x) > 1.797693134862315e308) {
                // Written above the largest double: the text does not read.
                ASSERT_THROW(TextToReal(text), EOverflow) << text;
                ASSERT_THROW(WrittenValue(x), EOverflow) << text;
            } else {
                ASSERT_TRUE(SameBits(WrittenValue(x), TextToReal(text))) << text;
            }
        }
    }
    EXPECT_TRUE(std::isnan(WrittenValue(std::numeric_limits<double>::quiet_NaN())));
}

TEST(IntToText, DecimalDigits) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(45), "45");
    EXPECT_EQ(IntToText(-7), "-7");
    EXPECT_EQ(IntToText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(DecimalSeparator, OneCharacterOnly) {
    EXPECT_TRUE(IsOneCharacter(","));
    EXPECT_TRUE(IsOneCharacter("٫"));
    EXPECT_FALSE(IsOneCharacter(""));
    EXPECT_FALSE(IsOneCharacter(",,"));
    EXPECT_FALSE(IsOneCharacter("\xd9"));      // a truncated sequence
    EXPECT_FALSE(IsOneCharacter("\xc0\xae"));  // an overlong point
    EXPECT_THROW(SetDecimalSeparator("ab"), std::invalid_argument);
    EXPECT_EQ(DecimalSeparator(), ".");
}

}  // namespace
