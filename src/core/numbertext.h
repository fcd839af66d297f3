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

// Rounds to tenths, ties to the even tenth, on the double value itself.
double RoundToTenth(double x);

// The general format with 15 significant digits ("NAN", "INF", "-INF").
std::string RealToText(double x);

std::string IntToText(int32_t n);
