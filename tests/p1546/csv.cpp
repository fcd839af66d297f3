/*
 * Turns comma-separated text into rows whose cells are found by column name and converted
 * strictly. ReadRows takes the lines from ReadCsv and pairs the first, as header, with each later
 * one; Row looks a column up in that header, and Number converts the cell found. A file that does
 * not open, an unknown column and a malformed number all throw std::runtime_error.
 */
#include "csv.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace p1546test {

std::string DataPath(const std::string& name) {
    return std::string(P1546_DATA_DIR) + "/" + name;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        // std::getline drops only the line feed; a carriage return left in the last cell would
        // make Number throw.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream split(line);
        while (std::getline(split, cell, ',')) cells.push_back(cell);
        // Splitting "a,b," yields only a and b; this adds the empty third cell.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

double Number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not fit, so "12x" fails on ptr and an empty
    // cell on ec.
    if (ec != std::errc() || ptr != end) throw std::runtime_error("not a number: '" + text + "'");
    return value;
}

const std::string& Row::operator[](const std::string& column) const {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == column) {
            static const std::string kEmpty;
            // A short row reads as empty; static keeps the returned reference valid.
            return i < cells.size() ? cells[i] : kEmpty;
        }
    }
    throw std::runtime_error("no column " + column);
}

std::vector<Row> ReadRows(const std::string& path) {
    const auto lines = ReadCsv(path);
    std::vector<Row> rows;
    // An empty file gives no rows, and lines[0] is not touched.
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(Row{lines[0], lines[i]});
    return rows;
}

p1546::Environment EnvironmentOf(const std::string& name) {
    using p1546::Environment;
    const std::map<std::string, Environment> names = {{"rural", Environment::Rural},
                                                      {"suburban", Environment::Suburban},
                                                      {"urban", Environment::Urban},
                                                      {"dense-urban", Environment::DenseUrban},
                                                      {"sea", Environment::Sea}};
    return names.at(name);
}

}  // namespace p1546test
