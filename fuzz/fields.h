// Splits a fuzz input into the texts of several fields.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// The texts are separated by line feeds; fields beyond the last text keep
// what they hold.
template <size_t N>
void SplitIntoFields(std::string_view input, std::string* (&fields)[N]) {
    size_t start = 0;
    for (std::string* field : fields) {
        if (start > input.size()) break;
        const size_t end = std::min(input.find('\n', start), input.size());
        *field = std::string(input.substr(start, end - start));
        start = end + 1;
    }
}
