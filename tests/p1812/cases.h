// The validation cases of data/p1812/validation, read as the command line
// would take them.
#pragma once

#include <string>
#include <vector>

#include "p1812.h"

namespace p1812test {

// The path of a file under data/p1812/validation.
std::string ValidationPath(const std::string& name);

// A row of cases.csv: its cells by column name.
struct Case {
    std::vector<std::string> header, cells;
    const std::string& operator[](const std::string& column) const;
    bool Empty(const std::string& column) const { return (*this)[column].empty(); }
    double Num(const std::string& column) const;
};
std::vector<Case> ReadCases();

// A profile file of the validation folder, read by the library's reader.
std::vector<p1812::ProfilePoint> ReadProfile(const std::string& name);

// The inputs of a case, every empty cell left at the default.
p1812::Inputs InputsOf(const Case& c);

}  // namespace p1812test
