/*
 * Computes the logarithm, exponential, root, absolute value and power behind the field-strength
 * terms. Lg, Exp and Sqrt sort out special arguments first, reporting those out of range, and only
 * then call the long double library function. A report goes to the calling thread's own handler if
 * it has one, otherwise to the installed one.
 */
#include "mathfunc.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

MathErrorReport g_report;
thread_local const MathErrorReport* t_report = nullptr;

void Report(const char* function, const char* kind) {
    if (t_report != nullptr) {
        (*t_report)(function, kind);
    } else if (g_report) {
        g_report(function, kind);
    }
}

// Arguments below 2^-1026 in magnitude count as zero.
bool IsTiny(double v) {
    // A NaN compares false here, so it falls through to the callers' sign tests.
    return std::fabs(v) < 0x1p-1026;
}

}  // namespace

void SetMathErrorReport(MathErrorReport report) {
    g_report = std::move(report);
}

ThreadMathErrorReport::ThreadMathErrorReport(MathErrorReport report)
    : report_(std::move(report)), previous_(t_report) {
    // The thread keeps a pointer into this object, so nested reports must end in reverse order of
    // construction.
    t_report = &report_;
}

ThreadMathErrorReport::~ThreadMathErrorReport() {
    t_report = previous_;
}

std::string MathErrorText(const char* function, const char* kind) {
    return std::string(function) + ": " + kind + " error";
}

Ext Lg(Real x) {
    const double v = x.value();
    if (std::isnan(v) && !std::signbit(v)) return Ext(v);
    if (std::isinf(v) && v > 0) {
        Report("log10", "OVERFLOW");
        return Ext(kInf);
    }
    // Tested before the sign, so -0.0 gives SING and minus infinity, not DOMAIN.
    if (IsTiny(v)) {
        Report("log10", "SING");
        return Ext(-kInf);
    }
    if (std::signbit(v)) {  // negative, a NaN with its sign bit set included
        Report("log10", "DOMAIN");
        return Ext(-kNaN);
    }
    return Ext(std::log10(static_cast<long double>(v)));
}

Ext Exp(Real x) {
    const double v = x.value();
    if (std::isnan(v)) {
        if (std::signbit(v)) return Ext(0.0);
        Report("exp", "OVERFLOW");
        return Ext(kInf);
    }
    // Just under the natural logarithm of the largest double, about 709.7827, so results that pass
    // still fit a double.
    if (v >= 709.7822265625) {
        Report("exp", "OVERFLOW");
        return Ext(kInf);
    }
    if (v <= -708.39599609375) return Ext(0.0);
    return Ext(std::exp(static_cast<long double>(v)));
}

Ext Sqrt(Real x) {
    const double v = x.value();
    if (std::isnan(v) && !std::signbit(v)) return Ext(v);
    if (IsTiny(v)) return Ext(v);
    if (std::signbit(v)) {  // negative, a NaN with its sign bit set included
        Report("sqrt", "DOMAIN");
        return Ext(kNaN);
    }
    return Ext(std::sqrt(static_cast<long double>(v)));
}

Ext Abs(Real x) {
    return Ext(std::fabs(static_cast<long double>(x.value())));
}

Ext Pow(Real x, Real y) {
    const long double base = x.value(), power = y.value();
    // Zero wins over the exponent: Pow(0, 0) gives 0, where std::pow gives 1.
    if (base == 0) return Ext(0.0);
    if (power == 3) return (Ext(base) * Ext(base)) * Ext(base);
    return Ext(std::pow(base, power));
}
