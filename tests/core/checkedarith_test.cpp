// Checked arithmetic: the failures where the traps of the calculation fire.
#include "checkedarith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "mathfunc.h"

namespace {

// ---------------------------------------------------------------------------
// TruncToInt

TEST(TruncToInt, TruncatesAndWraps) {
    // The value is cut toward zero to 64 bits and the low 32 bits are kept: 3000000000 - 2^32 =
    // -1294967296, 2^32 + 7 gives 7, and -2^63, whose low half is zero, gives 0.
    const std::pair<double, int32_t> cases[] = {
        {99.9, 99},
        {-3.99, -3},
        {-0.5, 0},
        {95.7, 95},
        {3000000000.0, -1294967296},
        {2147483647.0, 2147483647},
        {-2147483648.0, std::numeric_limits<int32_t>::min()},
        {4294967296.0 + 7, 7},
        {-9223372036854775808.0, 0},
    };
    for (const auto& [x, n] : cases) EXPECT_EQ(TruncToInt(x), n) << x;
    // 2^63 is the first double past the signed 64-bit range, while -2^63 above still fits.
    const double invalid[] = {std::nan(""), INFINITY, -INFINITY, 9223372036854775808.0, 1e300};
    for (double x : invalid) EXPECT_THROW(TruncToInt(x), EInvalidOp) << x;
}

// ---------------------------------------------------------------------------
// Checked arithmetic

TEST(CheckedArithmetic, InvalidOperationsFail) {
    const Ext inf = Ext(INFINITY), zero = 0;
    EXPECT_THROW(zero / zero, EInvalidOp);
    EXPECT_THROW(inf / inf, EInvalidOp);
    EXPECT_THROW(inf - inf, EInvalidOp);
    EXPECT_THROW(inf + -inf, EInvalidOp);
    EXPECT_THROW(zero * inf, EInvalidOp);
    // A finite dividend other than 0 fails with its own type, apart from 0 / 0 above, however
    // small it is.
    EXPECT_THROW(Ext(1) / zero, EZeroDivide);
    EXPECT_THROW(Ext(-1e-300) / zero, EZeroDivide);
    // Caught as EFailure, so one handler for that type gets the text of either failure.
    try {
        (void)(Ext(1) / zero);
    } catch (const EFailure& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    try {
        (void)(zero / zero);
    } catch (const EFailure& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

TEST(CheckedArithmetic, DefinedResultsPass) {
    const Ext inf = Ext(INFINITY);
    EXPECT_EQ((inf + 1).value(), INFINITY);
    EXPECT_EQ((Ext(2) * inf).value(), INFINITY);
    EXPECT_EQ((Ext(1) / inf).value(), 0);
    // Infinity over zero is an exact infinity in IEEE arithmetic, so EZeroDivide is kept for
    // finite dividends.
    EXPECT_EQ((inf / 0).value(), INFINITY);
    EXPECT_EQ((inf + inf).value(), INFINITY);
    // The product is 1e-600, far below the smallest double of about 4.9e-324.
    EXPECT_GT((Ext(1e-300) * 1e-300).value(), 0);      // extended has the range
    EXPECT_EQ(Real(Ext(1e-300) * 1e-300).value(), 0);  // underflow is no failure
}

TEST(CheckedArithmetic, NaNPassesArithmeticAndStopsAtAComparison) {
    const Ext nan = Ext(std::nan(""));
    const Ext sum = (nan + 1) * 2 - 3;
    EXPECT_TRUE(std::isnan((sum / 0).value()));
    EXPECT_TRUE(std::isnan((nan * Ext(INFINITY)).value()));
    EXPECT_THROW((void)(sum < 1), EInvalidOp);
    EXPECT_THROW((void)(sum >= 1), EInvalidOp);
    EXPECT_THROW((void)(Real(1) == sum), EInvalidOp);
    // Even != throws, where plain doubles would quietly answer true for a NaN.
    EXPECT_THROW((void)(sum != sum), EInvalidOp);
    EXPECT_NO_THROW(Real{sum});  // storing a NaN is no failure
}

TEST(CheckedArithmetic, OverflowWhereADoubleIsStored) {
    // The sum of 3.4e308 is above the largest double, about 1.8e308, so only the narrowing fails.
    const Ext big = Ext(1.7e308) + 1.7e308;  // fine in extended
    EXPECT_THROW(Real{big}, EOverflow);
    EXPECT_THROW(ToDouble(Ext(1e308) * 10), EOverflow);
    EXPECT_NO_THROW(Real{Ext(INFINITY)});            // an infinity stays one
    // The logarithm would be a mere 318, but the argument 1e318 has to fit a double first.
    EXPECT_THROW(Lg(Ext(1e308) * 1e10), EOverflow);  // passed as a double
}

}  // namespace
