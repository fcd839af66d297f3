#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include "checkedarith.h"

// ---------------------------------------------------------------------------
// The decimal separator

namespace {
std::string g_separator = ".";
}

bool IsOneCharacter(std::string_view text) {
    if (text.empty()) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length;
    uint32_t code;
    if (lead < 0x80) {
        length = 1;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return false;
    }
    if (text.size() != length) return false;
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return false;
        code = (code << 6) | (c & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length]) return false;  // overlong
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    return true;
}

void SetDecimalSeparator(std::string_view separator) {
    if (!IsOneCharacter(separator))
        throw std::invalid_argument("the decimal separator must be one character");
    g_separator.assign(separator);
}

const std::string& DecimalSeparator() {
    return g_separator;
}

// ---------------------------------------------------------------------------
// TextToReal

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Beyond these decimal magnitudes the double result is decided without reading
// the digits: zero below, overflow above.
constexpr int64_t kSmallestMagnitude = -400;
constexpr int64_t kLargestMagnitude = 400;

// Enough significant digits to round every number of the double range correctly
// to the 64-bit significand; the rest only tells whether anything non-zero follows.
constexpr size_t kKeptDigits = 1200;

}  // namespace

namespace {

// The decimal significand (at most 19 digits) times 10^scale, the sign apart.
// Such a significand is exact in 64 bits and |scale| <= 27 an exact power of
// ten in extended precision: one multiplication or division rounds the exact
// decimal once, correctly, and the result is rounded again, to double.
double FromShortDecimal(uint64_t significand, int64_t scale, bool negative) {
    static constexpr auto kExactPowers = [] {
        std::array<long double, 28> p{};
        p[0] = 1;
        for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
        return p;
    }();
    long double v = static_cast<long double>(significand);
    v = scale >= 0 ? v * kExactPowers[scale] : v / kExactPowers[-scale];
    return ToDouble(Ext(negative ? -v : v));
}

constexpr bool IsShortDecimal(int count, int64_t scale) {
    return count <= 19 && scale >= -27 && scale <= 27;
}

// The decimal of the digit strings `parts` (their concatenation, leading
// zeros allowed) times 10^scale: rounded once to the 64-bit significand, then
// to double. Zero gives a zero of the sign.
double FromDecimal(std::initializer_list<std::string_view> parts, int64_t scale0, bool negative) {
    const double zero = negative ? -0.0 : 0.0;

    // Most texts have few digits.
    {
        uint64_t significand = 0;
        int count = 0;
        for (std::string_view part : parts) {
            for (char c : part) {
                if (count == 0 && c == '0') continue;
                if (++count > 19) break;
                significand = significand * 10 + static_cast<uint64_t>(c - '0');
            }
        }
        if (count == 0) return zero;
        if (IsShortDecimal(count, scale0)) return FromShortDecimal(significand, scale0, negative);
    }

    // The significant digits, without leading zeros and at most kKeptDigits of
    // them, and the power of ten of the last one kept.
    size_t total = 0;
    for (std::string_view part : parts) total += part.size();
    std::string digits;
    digits.reserve(std::min(total, kKeptDigits + 1));
    int64_t scale = scale0;
    bool nonZeroDropped = false;
    for (std::string_view part : parts) {
        for (char c : part) {
            if (digits.empty() && c == '0') continue;
            if (digits.size() < kKeptDigits) {
                digits.push_back(c);
            } else {
                ++scale;
                nonZeroDropped = nonZeroDropped || c != '0';
            }
        }
    }
    if (nonZeroDropped) {
        // A last non-zero digit stands for all that was dropped: it keeps the
        // number on the same side of every rounding boundary.
        digits.push_back('1');
        --scale;
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }

    const int64_t magnitude = static_cast<int64_t>(digits.size()) + scale;
    if (magnitude < kSmallestMagnitude) return zero;
    if (magnitude > kLargestMagnitude) throw EOverflow();

    // The exact decimal rounded once to the 64-bit significand; from_chars
    // reads only the digits, an "e" and the power, so no locale is involved.
    std::string number;
    number.reserve(digits.size() + 8);
    if (negative) number.push_back('-');
    number += digits;
    number.push_back('e');
    number += std::to_string(scale);
    long double extended = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), extended);
    if (error != std::errc() || end != number.data() + number.size())
        throw std::logic_error("TextToReal: unexpected digit string " + number);

    // Then rounded again, to double.
    return ToDouble(Ext(extended));
}

}  // namespace

double TextToReal(std::string_view text) {
    const std::string& sep = g_separator;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const size_t intBegin = i;
    while (i < n && IsDigit(text[i])) ++i;
    const std::string_view intDigits = text.substr(intBegin, i - intBegin);

    bool separatorSeen = false;
    std::string_view fracDigits;
    if (text.substr(i, sep.size()) == sep) {
        separatorSeen = true;
        i += sep.size();
        const size_t fracBegin = i;
        while (i < n && IsDigit(text[i])) ++i;
        fracDigits = text.substr(fracBegin, i - fracBegin);
    }
    if (intDigits.empty() && !separatorSeen) throw EConvertError(text);

    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        // Digits are read only while the exponent is below 500; any that
        // remain make the text invalid below.
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (expNegative) exponent = -exponent;
    }

    while (i < n && text[i] == ' ') ++i;
    if (i != n) throw EConvertError(text);

    const int64_t scale = static_cast<int64_t>(exponent) - static_cast<int64_t>(fracDigits.size());
    return FromDecimal({intDigits, fracDigits}, scale, negative);
}

double DecimalToReal(uint64_t significand, int exponent) {
    if (significand == 0) return 0.0;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, significand).ptr;
    return FromDecimal({std::string_view(digits, static_cast<size_t>(end - digits))}, exponent,
                       false);
}

// ---------------------------------------------------------------------------
// RoundToTenth

namespace {

// 10^k in extended precision, the nearest value for the powers beyond 10^27.
long double PowerOfTen(int k) {
    std::string text = "1e" + std::to_string(k);
    long double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

}  // namespace

double RoundToTenth(double x) {
    if (std::isnan(x)) return std::fabs(x);
    if (std::isinf(x)) return x;
    if (x == 0) return 0.0;

    // d decimal places are kept: one below 2^57, fewer above, where a double
    // has no tenths left. 19728/65536 is a fixed-point lg 2.
    const int e = std::ilogb(x);
    const int d = std::min(1, ((60 - e) * 19728) >> 16);
    if (d < -108) return std::copysign(std::numeric_limits<double>::infinity(), x);

    if (d == 1) {
        // 10x is exact in the 64-bit significand, so the tie is the double's own.
        const long double tenths = std::rint(static_cast<long double>(x) * 10);
        const auto m = static_cast<int64_t>(tenths);
        return static_cast<double>(static_cast<long double>(m) / 10);
    }
    static const auto kPowers = [] {
        std::array<long double, 109> p{};
        for (int k = 0; k < 109; ++k) p[k] = PowerOfTen(k);
        return p;
    }();
    static const auto kInversePowers = [] {
        std::array<long double, 109> p{};
        for (int k = 0; k < 109; ++k) p[k] = PowerOfTen(-k);
        return p;
    }();
    const auto m =
        static_cast<int64_t>(std::rint(static_cast<long double>(x) * kInversePowers[-d]));
    return static_cast<double>(static_cast<long double>(m) * kPowers[-d]);
}

// ---------------------------------------------------------------------------
// RealToText, IntToText

namespace {

// The digits that RealToText writes of a finite non-zero x: at most 15
// significant digits d1d2..., without trailing zeros, and the magnitude E of
// |x| = 0.d1d2... * 10^E.
struct WrittenDigits {
    std::string digits;
    int E = 0;
};

WrittenDigits DigitsOf(double x) {
    WrittenDigits w;
    std::string& digits = w.digits;
    char buffer[40];
    // The shortest digits that read back as x: when there are 15 or fewer and x
    // is a normal double, x lies within 2.3e-16 of them relatively, so its 18
    // digits round to the same 15, and the exact expansion is not needed.
    const auto shortest =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    // buffer: d[.ddd]e[+-]xx
    const char* const exponentMark = std::find(buffer, shortest.ptr, 'e');
    auto readExponent = [&](const char* mark, const char* end) {
        int exponent10 = 0;
        std::from_chars(mark + 2, end, exponent10);
        return (mark[1] == '-' ? -exponent10 : exponent10) + 1;
    };
    if (exponentMark - buffer <= 16 && std::isnormal(x)) {
        digits.push_back(buffer[0]);
        if (exponentMark - buffer > 1)
            digits.append(buffer + 2, static_cast<size_t>(exponentMark - buffer - 2));
        w.E = readExponent(exponentMark, shortest.ptr);
    } else {
        // 18 significant digits of the exact value, then 15 with the sixteenth
        // rounding half up.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                           std::chars_format::scientific, 17);
        // buffer: d.ddddddddddddddddde[+-]xx
        digits.push_back(buffer[0]);
        digits.append(buffer + 2, buffer + 19);
        w.E = readExponent(buffer + 19, written.ptr);

        const bool up = digits[15] >= '5';
        digits.resize(15);
        if (up) {
            int k = 14;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                digits.insert(digits.begin(), '1');
                digits.resize(15);
                ++w.E;
            }
        }
    }
    while (digits.back() == '0') digits.pop_back();
    return w;
}

}  // namespace

std::string RealToText(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    if (x == 0) return "0";

    const auto [digits, E] = DigitsOf(x);
    const int n = static_cast<int>(digits.size());

    const std::string& sep = g_separator;
    std::string text;
    if (x < 0) text.push_back('-');
    if (E > 15 || E < -3) {
        text.push_back(digits[0]);
        if (n > 1) {
            text += sep;
            text.append(digits, 1);
        }
        text.push_back('E');
        text += std::to_string(E - 1);
    } else if (E > 0) {
        if (n <= E) {
            text += digits;
            text.append(E - n, '0');
        } else {
            text.append(digits, 0, E);
            text += sep;
            text.append(digits, E);
        }
    } else {
        text.push_back('0');
        text += sep;
        text.append(-E, '0');
        text += digits;
    }
    return text;
}

double WrittenValue(double x) {
    if (!std::isfinite(x)) return x;
    if (x == 0) return 0.0;  // written "0", without a sign
    const WrittenDigits w = DigitsOf(x);
    // The text's digits before and after its separator, or before its
    // exponent, make one significand whatever the layout: its last digit
    // stands for 10^(E - n).
    return FromDecimal({w.digits},
                       static_cast<int64_t>(w.E) - static_cast<int64_t>(w.digits.size()), x < 0);
}

std::string IntToText(int32_t n) {
    return std::to_string(n);
}
