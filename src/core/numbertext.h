// Number texts: reading and writing real numbers with the decimal separator
// in force, and rounding to tenths as the results are shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// The decimal separator: one character (one UTF-8 sequence), shared by
// TextToReal and RealToText. The point until a front end sets another. It is
// one for the whole process: set it while no calculation runs; calculations
// on several threads may read it together.

void SetDecimalSeparator(std::string_view separator);
const std::string& DecimalSeparator();

// True when text is exactly one character (one well-formed UTF-8 sequence).
bool IsOneCharacter(std::string_view text);

// ---------------------------------------------------------------------------
// Number texts

// Reads a real number. Fails with EConvertError when the text is not a number,
// with EOverflow when the number is beyond the double range.
double TextToReal(std::string_view text);

// The value significand * 10^exponent exactly as TextToReal reads its text
// (the digits of significand, "E", exponent): the same rounding, first to the
// 64-bit significand, then to double. A grid of decimal steps (1 + i/10 km)
// computes on the very values its texts stand for without writing them.
// Fails with EOverflow when the value is beyond the double range.
double DecimalToReal(uint64_t significand, int exponent);

// Rounds to tenths, ties to the even tenth, on the double value itself.
double RoundToTenth(double x);

// The general format with 15 significant digits ("NAN", "INF", "-INF").
std::string RealToText(double x);

// The value of x as it is written: what TextToReal gives for RealToText(x),
// whatever the separator, worked out on the number (x rounded to 15
// significant digits, then read back as a text of them is read). A distance
// or a result shown with 15 digits is compared by this value. An infinity
// or a NaN, whose texts do not read, is x itself; a zero is +0. Fails with
// EOverflow, as reading its text does, for an x written above the largest
// double (within 15 digits of it).
double WrittenValue(double x);

std::string IntToText(int32_t n);
