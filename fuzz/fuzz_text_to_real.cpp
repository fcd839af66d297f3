// TextToReal against a second, independent reading of the same grammar: a
// character-class scan that builds a canonical number and reads it with
// from_chars, rounding to extended precision first and to double second.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "extfunc.h"

namespace {

// The three ways a reading can end; the fuzz entry maps EConvertError to Invalid and EOverflow to
// Overflow, so both readings compare as plain values.
enum class Outcome { Value, Invalid, Overflow };

struct Reading {
    Outcome outcome;
    double value = 0;
};

Reading Oracle(const std::string& s, char sep) {
    size_t i = 0;
    // Past the end this gives a NUL, which matches no blank, sign or exponent letter, so those
    // tests need no bounds check.
    auto at = [&](size_t k) { return k < s.size() ? s[k] : '\0'; };
    auto digit = [&](size_t k) {
        return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]));
    };
    while (at(i) == ' ') ++i;
    std::string canonical;
    if (at(i) == '-') canonical += '-';
    if (at(i) == '-' || at(i) == '+') ++i;
    std::string mantissa;
    size_t fraction = 0;
    // A separator alone counts as a number: with ',' the text "," leaves the mantissa empty and
    // reads as zero.
    bool any = false;
    while (digit(i)) mantissa += s[i++], any = true;
    if (i < s.size() && s[i] == sep) {
        ++i;
        any = true;
        while (digit(i)) mantissa += s[i++], ++fraction;
    }
    if (!any) return {Outcome::Invalid};
    // A bare "1e" keeps exponent 0. Digits stop once the exponent reaches 500, so "1e4999"
    // overflows but "1e5000" leaves a digit unread and is Invalid.
    long exponent = 0;
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        int sign = 1;
        if (at(i) == '-' || at(i) == '+') sign = at(i++) == '-' ? -1 : 1;
        while (digit(i) && exponent < 500) exponent = exponent * 10 + (s[i++] - '0');
        exponent *= sign;
    }
    while (at(i) == ' ') ++i;
    if (i != s.size()) return {Outcome::Invalid};

    const size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) return {Outcome::Value, canonical == "-" ? -0.0 : 0.0};
    // The power of ten for the form 0.ddd: "-012.50e3" gives 4 - 2 + 3 = 5, hence "-0.1250e5".
    // Beyond 400 either way the double is already settled as overflow or signed zero.
    const long magnitude =
        static_cast<long>(mantissa.size() - first) - static_cast<long>(fraction) + exponent;
    if (magnitude > 400) return {Outcome::Overflow};
    if (magnitude < -400) return {Outcome::Value, canonical == "-" ? -0.0 : 0.0};
    canonical += "0." + mantissa.substr(first) + "e" + std::to_string(magnitude);
    long double extended = 0;
    std::from_chars(canonical.data(), canonical.data() + canonical.size(), extended);
    // The second rounding; a value too large for double turns infinite here and counts as
    // Overflow.
    const double value = static_cast<double>(extended);
    if (std::isinf(value)) return {Outcome::Overflow};
    return {Outcome::Value, value};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A short mantissa part keeps from_chars fast; long texts still go through
    // TextToReal itself.
    if (size > 2000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (char sep : {',', '.'}) {
        // The setting is shared state, so it must match the separator given to Oracle before
        // TextToReal runs.
        SetDecimalSeparator(std::string(1, sep));
        const Reading expected = Oracle(text, sep);
        Reading actual{Outcome::Value};
        try {
            actual.value = TextToReal(text);
        } catch (const EConvertError&) {
            actual.outcome = Outcome::Invalid;
        } catch (const EOverflow&) {
            actual.outcome = Outcome::Overflow;
        }
        if (actual.outcome != expected.outcome) std::abort();
        // Comparing bytes tells -0.0 from 0.0, which == would not.
        if (actual.outcome == Outcome::Value &&
            std::memcmp(&actual.value, &expected.value, sizeof(double)) != 0)
            std::abort();
    }
    return 0;
}
