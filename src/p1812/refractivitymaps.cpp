#include "refractivitymaps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "quoted.h"
namespace p1812 {

double RefractivityMap::At(double phi, double psi) const {
    if (psi < 0) psi += 360;
    // The grid position, held within the grid (its edges included; a NaN at its first post).
    const auto within = [](double x, double last) { return x >= 0 ? std::min(x, last) : 0.0; };
    const double row = within((90 - phi) / kStep, double(kRows - 1));
    const double column = within(psi / kStep, double(kColumns - 1));
    const auto k = std::min(static_cast<std::size_t>(row), kRows - 2);
    const auto j = std::min(static_cast<std::size_t>(column), kColumns - 2);
    const double r = row - double(k), c = column - double(j);
    return (1 - r) * ((1 - c) * At(k, j) + c * At(k, j + 1)) +
           r * ((1 - c) * At(k + 1, j) + c * At(k + 1, j + 1));
}

RefractivityMap ReadRefractivityMap(std::string_view text) {
    RefractivityMap map;
    std::size_t line = 0, rows = 0, lastLine = 1;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t cells = 0;
        const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
        while (true) {
            while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
            if (rest.empty()) break;
            std::size_t length = 0;
            while (length < rest.size() && !blank(rest[length])) ++length;
            const std::string_view cell = rest.substr(0, length);
            rest.remove_prefix(length);
            double value = 0;
            const auto [ptr, error] =
                std::from_chars(cell.data(), cell.data() + cell.size(), value);
            if (error != std::errc() || ptr != cell.data() + cell.size() || !std::isfinite(value)) {
                throw MapSyntaxError(line, Quoted(cell) + " is not a number");
            }
            if (rows < RefractivityMap::kRows && cells < RefractivityMap::kColumns) {
                map.values_[rows * RefractivityMap::kColumns + cells] = value;
            }
            ++cells;
        }
        if (cells == 0) continue;
        lastLine = line;
        if (cells != RefractivityMap::kColumns) {
            throw MapSyntaxError(line, "a row of the map has " +
                                           std::to_string(RefractivityMap::kColumns) +
                                           " numbers, not " + std::to_string(cells));
        }
        if (++rows > RefractivityMap::kRows) {
            throw MapSyntaxError(
                line, "the map has " + std::to_string(RefractivityMap::kRows) + " rows, not more");
        }
    }
    if (rows != RefractivityMap::kRows) {
        throw MapSyntaxError(lastLine, "the map has " + std::to_string(RefractivityMap::kRows) +
                                           " rows, not " + std::to_string(rows));
    }
    return map;
}

}  // namespace p1812
