#include "fixednumber.h"

#include <algorithm>
#include <charconv>

#include "numbertext.h"

int ReadDigits(const Options& options, int fallback) {
    const auto text = Find(options, "--digits");
    if (!text) return fallback;
    const double digits = *ReadNumber(options, "--digits");
    if (!(digits >= 0 && digits <= 6 && digits == static_cast<int>(digits))) {
        throw UsageError{"--digits must be a whole number from 0 to 6, not " + Quoted(*text)};
    }
    return static_cast<int>(digits);
}

void AppendFixed(std::string& line, double x, int digits) {
    // 400 characters hold the longest finite double with 6 decimals.
    char text[400];
    char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits).ptr;
    if (text[0] == '-' && std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; })) {
        std::copy(text + 1, end, text);
        --end;
    }
    const std::string& separator = DecimalSeparator();
    for (const char* c = text; c != end; ++c) {
        if (*c == '.') {
            line += separator;
        } else {
            line += *c;
        }
    }
}
