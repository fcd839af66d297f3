/*
 * Reads the number of decimals, writes numbers with it and loads whole files. Bad options and
 * unreadable files leave as UsageError, which RunCli reports. AppendFixed depends on the separator
 * that SetSeparator put in force before the command started.
 */
#include "fixednumber.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <system_error>

#include "numbertext.h"

int ReadDigits(const Options& options, int fallback) {
    const auto text = Find(options, "--digits");
    if (!text) return fallback;
    const double digits = *ReadNumber(options, "--digits");
    // Written as a negation so that NaN is refused too. The range is tested before the cast, which
    // keeps the cast defined; 2.5 becomes 2, differs and is refused.
    if (!(digits >= 0 && digits <= 6 && digits == static_cast<int>(digits))) {
        throw UsageError{"--digits must be a whole number from 0 to 6, not " + Quoted(*text)};
    }
    return static_cast<int>(digits);
}

void AppendFixed(std::string& line, double x, int digits) {
    // 400 characters hold the longest finite double with 6 decimals.
    char text[400];
    char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits).ptr;
    // With one decimal, -0.04 gives "-0.0" and loses its sign, while -0.06 gives "-0.1" and keeps
    // it.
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

std::string ReadFile(const std::string& path, const std::string& where) {
    const auto fault = [&where](const char* what) {
        // Saved first, as building the message may change errno.
        const int error = errno;
        std::string message = where + ": " + what;
        if (error != 0) message += " (" + std::generic_category().message(error) + ")";
        return UsageError{message};
    };
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw fault("cannot open the file");
    std::string text;
    char buffer[1 << 16];
    // The last read usually falls short and fails, yet gcount still tells how many bytes to keep.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
    }
    if (file.bad() || !file.eof()) throw fault("cannot read the file");
    return text;
}
