// Numbers written with a fixed number of decimals, as the ITU commands write
// their results, the --digits option that sets how many, and the whole of a
// file an option of theirs names.
#pragma once

#include <string>

#include "options.h"

// --digits: a whole number from 0 to 6, or `fallback` when not given.
int ReadDigits(const Options& options, int fallback = 1);

// x with `digits` decimals, correctly rounded (the digits of the exact binary
// value, a tie to even), with the separator in force, appended to line. A
// number that rounds to zero is written without a sign.
void AppendFixed(std::string& line, double x, int digits);

// The whole of the file at path; a file that cannot be opened or read is a
// usage error beginning with `where` (such as "--profile FILE").
std::string ReadFile(const std::string& path, const std::string& where);
