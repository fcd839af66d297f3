// Numbers written with a fixed number of decimals, as the ITU commands write
// their results, and the --digits option that sets how many.
#pragma once

#include <string>

#include "options.h"

// --digits: a whole number from 0 to 6, or `fallback` when not given.
int ReadDigits(const Options& options, int fallback = 1);

// x with `digits` decimals, correctly rounded (the digits of the exact binary
// value, a tie to even), with the separator in force, appended to line. A
// number that rounds to zero is written without a sign.
void AppendFixed(std::string& line, double x, int digits);
