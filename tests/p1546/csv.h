// A plain reader of the comma-separated data files the tests compare with.
#pragma once

#include <string>
#include <vector>

#include "p1546.h"

namespace p1546test {

// The path of a file under data/p1546.
std::string DataPath(const std::string& name);

// The lines of a file split at commas (no quoting); the header line is the first row.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path);

// A cell as a double, exactly as the text gives it (correctly rounded).
double Number(const std::string& text);

// The rows of a file with a header, as maps from column name to cell.
struct Row {
    std::vector<std::string> header, cells;
    const std::string& operator[](const std::string& column) const;
    bool Empty(const std::string& column) const { return (*this)[column].empty(); }
    double Num(const std::string& column) const { return Number((*this)[column]); }
};
std::vector<Row> ReadRows(const std::string& path);

// The receiver's surroundings by the names the data files give them.
p1546::Environment EnvironmentOf(const std::string& name);

}  // namespace p1546test
