// The maths functions: their report outside their range, and their answers.
#include "mathfunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "corefixtures.h"

namespace {

// RecordedReports gathers the report texts in call order, so the first half expects one text per
// call, NaN arguments included, and the second half expects none.
TEST(MathFunctions, ReportAndAnswerOutsideTheirRange) {
    RecordedReports reports;
    // 2^-1030 lies below the smallest normal double, 2^-1022. Lg answers it as it does zero, with
    // -INF and a SING report, although its true logarithm is about -310.
    const double tiny = 0x1p-1030;
    // The sign of a NaN argument matters: Lg reports this one but passes a positive NaN silently,
    // while Exp gives 0 for this one and INFINITY for a positive one.
    const double negativeNaN = -std::nan("");

    EXPECT_EQ(Lg(0).value(), -INFINITY);
    EXPECT_EQ(Lg(tiny).value(), -INFINITY);
    const long double lgNegative = Lg(-1).value();
    // A NaN equals nothing, itself included, so the class and the sign bit are tested instead.
    // Lg(-1) gives a negative NaN, Sqrt(-4) a positive one.
    EXPECT_TRUE(std::isnan(lgNegative) && std::signbit(lgNegative));
    EXPECT_EQ(Lg(INFINITY).value(), INFINITY);
    EXPECT_TRUE(std::isnan(Lg(negativeNaN).value()));
    const long double sqrtNegative = Sqrt(-4).value();
    EXPECT_TRUE(std::isnan(sqrtNegative) && !std::signbit(sqrtNegative));
    // e^710 is about 2.2e308, just above the largest double of about 1.8e308.
    EXPECT_EQ(Exp(710).value(), INFINITY);
    EXPECT_EQ(Exp(std::nan("")).value(), INFINITY);
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{"log10: SING error", "log10: SING error",
                                        "log10: DOMAIN error", "log10: OVERFLOW error",
                                        "log10: DOMAIN error", "sqrt: DOMAIN error",
                                        "exp: OVERFLOW error", "exp: OVERFLOW error"}));

    reports.texts.clear();
    EXPECT_EQ(Exp(-800).value(), 0);
    // This pair pins the underflow cutoff from both sides: the arguments differ by about 5e-11,
    // yet one gives 0 and the other a positive value.
    EXPECT_EQ(Exp(-708.39599609375).value(), 0);
    EXPECT_GT(Exp(-708.3959960937).value(), 0);
    EXPECT_EQ(Exp(negativeNaN).value(), 0);
    EXPECT_EQ(Sqrt(0).value(), 0);
    // -0.0 == 0 holds, so only the sign bit shows that the zero kept its sign.
    EXPECT_TRUE(std::signbit(Sqrt(-0.0).value()));
    EXPECT_EQ(Sqrt(-tiny).value(), -tiny);  // a tiny argument comes back unchanged
    EXPECT_EQ(Sqrt(INFINITY).value(), INFINITY);
    EXPECT_TRUE(std::isnan(Sqrt(std::nan("")).value()));
    EXPECT_TRUE(std::isnan(Lg(std::nan("")).value()));
    EXPECT_FALSE(std::signbit(Abs(-0.0).value()));
    EXPECT_EQ(Abs(-3.5).value(), 3.5);
    EXPECT_EQ(Pow(0, 3).value(), 0);
    EXPECT_EQ(Pow(1.5, 3).value(), 3.375);
    EXPECT_TRUE(reports.texts.empty());
}

TEST(MathFunctions, ExtendedResults) {
    EXPECT_EQ(Lg(100).value(), 2);
    EXPECT_EQ(Lg(1).value(), 0);
    EXPECT_NEAR(static_cast<double>(Lg(2).value()), 0.30102999566398120, 1e-16);
    EXPECT_EQ(Sqrt(10).value(), std::sqrt(10.0L));  // not rounded to double
    // Holds only where long double is wider than double.
    EXPECT_NE(Sqrt(10).value(), static_cast<long double>(std::sqrt(10.0)));
}

// A thread's own report takes that thread's reports alone, and gives the
// installed one back when it ends.
TEST(MathFunctions, AThreadMayReportApart) {
    RecordedReports installed;
    std::vector<std::string> own;
    std::vector<std::string> worker;
    {
        const ThreadMathErrorReport report(
            [&own](const char* f, const char* k) { own.push_back(MathErrorText(f, k)); });
        std::thread other([&worker] {
            const ThreadMathErrorReport report(
                [&worker](const char* f, const char* k) { worker.push_back(MathErrorText(f, k)); });
            Sqrt(-1);
        });
        Lg(0);
        // Joining before the block ends makes the worker's text safe to read below.
        other.join();
        std::thread plain([] { Exp(710); });  // a thread without one uses the installed report
        plain.join();
    }
    // The block's report has ended, so this one reaches the installed recorder, after the plain
    // thread's text.
    Lg(-1);
    EXPECT_EQ(own, std::vector<std::string>{"log10: SING error"});
    EXPECT_EQ(worker, std::vector<std::string>{"sqrt: DOMAIN error"});
    EXPECT_EQ(installed.texts,
              (std::vector<std::string>{"exp: OVERFLOW error", "log10: DOMAIN error"}));
}

}  // namespace
