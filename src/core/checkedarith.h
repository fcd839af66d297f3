// Checked arithmetic: the failures of floating-point arithmetic and the two
// value types that raise them.
//
// Arithmetic is carried in extended precision (long double: the x87 format with
// a 64-bit significand). A value is rounded to double only where it is stored in
// a double or passed as one. The floating-point traps of the calculation are
// explicit checks in the two value types below, never hardware traps.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

static_assert(sizeof(long double) >= 10, "extended precision needs the x87 long double");

// ---------------------------------------------------------------------------
// Failures

// The base of every failure the numeric layer raises; what() is the message
// that the user is shown.
class EFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number.
class EConvertError : public EFailure {
  public:
    explicit EConvertError(std::string_view text);
};

// 0/0, inf/inf, inf - inf, 0*inf, a comparison with a NaN, TruncToInt out of range.
class EInvalidOp : public EFailure {
  public:
    EInvalidOp();
};

// A finite non-zero number divided by zero.
class EZeroDivide : public EFailure {
  public:
    EZeroDivide();
};

// A finite value too large for the double it is rounded to.
class EOverflow : public EFailure {
  public:
    EOverflow();
};

// ---------------------------------------------------------------------------
// Checked arithmetic

// An extended-precision value whose arithmetic and comparisons fail exactly where
// the floating-point traps of the calculation fire: invalid operations, division
// by zero and overflow. A NaN passes through plain arithmetic without failing and
// stops the computation at the first comparison that meets it.
class Ext {
  public:
    constexpr Ext() = default;
    constexpr Ext(int v) : v_(v) {}
    constexpr Ext(double v) : v_(v) {}
    constexpr explicit Ext(long double v) : v_(v) {}

    constexpr long double value() const { return v_; }

    Ext operator-() const { return Ext(-v_); }

  private:
    long double v_ = 0;
};

namespace extdetail {
[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowOverflow();

// A finite result of finite operands that comes out infinite has overflowed.
inline Ext Checked(long double result, long double a, long double b) {
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) ThrowOverflow();
    return Ext(result);
}

inline void RequireOrdered(Ext a, Ext b) {
    if (std::isnan(a.value()) || std::isnan(b.value())) ThrowInvalidOp();
}
}  // namespace extdetail

inline Ext operator+(Ext a, Ext b) {
    const long double x = a.value(), y = b.value();
    if (std::isinf(x) && std::isinf(y) && (x > 0) != (y > 0)) extdetail::ThrowInvalidOp();
    return extdetail::Checked(x + y, x, y);
}

inline Ext operator-(Ext a, Ext b) {
    const long double x = a.value(), y = b.value();
    if (std::isinf(x) && std::isinf(y) && (x > 0) == (y > 0)) extdetail::ThrowInvalidOp();
    return extdetail::Checked(x - y, x, y);
}

inline Ext operator*(Ext a, Ext b) {
    const long double x = a.value(), y = b.value();
    if ((x == 0 && std::isinf(y)) || (std::isinf(x) && y == 0)) extdetail::ThrowInvalidOp();
    return extdetail::Checked(x * y, x, y);
}

inline Ext operator/(Ext a, Ext b) {
    const long double x = a.value(), y = b.value();
    if (std::isnan(x) || std::isnan(y)) return Ext(x / y);
    if ((x == 0 && y == 0) || (std::isinf(x) && std::isinf(y))) extdetail::ThrowInvalidOp();
    if (y == 0 && std::isfinite(x)) extdetail::ThrowZeroDivide();
    return extdetail::Checked(x / y, x, y);
}

// Every comparison fails on a NaN.
inline bool operator<(Ext a, Ext b) {
    return extdetail::RequireOrdered(a, b), a.value() < b.value();
}
inline bool operator<=(Ext a, Ext b) {
    return extdetail::RequireOrdered(a, b), a.value() <= b.value();
}
inline bool operator>(Ext a, Ext b) {
    return extdetail::RequireOrdered(a, b), a.value() > b.value();
}
inline bool operator>=(Ext a, Ext b) {
    return extdetail::RequireOrdered(a, b), a.value() >= b.value();
}
inline bool operator==(Ext a, Ext b) {
    return extdetail::RequireOrdered(a, b), a.value() == b.value();
}
inline bool operator!=(Ext a, Ext b) {
    return extdetail::RequireOrdered(a, b), a.value() != b.value();
}

// A double of the calculation. Storing an extended value into it rounds to
// double and fails with EOverflow when a finite value becomes infinite; its
// arithmetic and comparisons are those of Ext.
class Real {
  public:
    constexpr Real() = default;
    constexpr Real(int v) : v_(v) {}
    constexpr Real(double v) : v_(v) {}
    Real(Ext v) : v_(static_cast<double>(v.value())) {  // rounds to double, checked
        if (std::isinf(v_) && std::isfinite(v.value())) extdetail::ThrowOverflow();
    }

    constexpr double value() const { return v_; }
    constexpr operator Ext() const { return Ext(v_); }

    Ext operator-() const { return Ext(-v_); }

  private:
    double v_ = 0;
};

// Rounds an extended value to double: EOverflow when a finite value becomes infinite.
inline double ToDouble(Ext x) {
    return Real(x).value();
}

// Truncates toward zero to 64 bits and keeps the low 32 bits. Fails with
// EInvalidOp for a NaN, an infinity or a value outside [-2^63, 2^63).
int32_t TruncToInt(double x);
