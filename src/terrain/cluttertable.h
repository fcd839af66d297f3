// The representative clutter heights R of a land-cover classification: which
// height each class of a land-cover raster stands for, as P.1812 adds it to
// the terrain between the terminals and takes it at the receiver.
//
// A table is read from comma-separated text: a header naming the columns
// `class` and `height_m`, and optionally `category` (words for people, such as
// "trees"; the category `water` marks a class of water, whose R is 0), then
// one line per class. Classes are whole numbers 0..kMaxLandCoverClass, each
// once; heights are numbers of metres 0..kMaxClutterHeight with a decimal
// point whatever the locale. Blanks around a cell, CR LF line ends, a UTF-8
// byte-order mark and empty lines are allowed; other columns are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace terrain {

// The classes a table may hold: what a land-cover raster's cell reads as a
// whole number (an elevation model's reader takes values up to 9000).
inline constexpr std::int32_t kMaxLandCoverClass = 9000;
// The tallest representative clutter height a table may give [m].
inline constexpr double kMaxClutterHeight = 100;

// A text that is not a class table: what is wrong, and on which line (1-based).
class ClutterTableError : public std::invalid_argument {
  public:
    ClutterTableError(std::size_t line, const std::string& message)
        : std::invalid_argument(message), line_(line) {}
    std::size_t line() const { return line_; }

  private:
    std::size_t line_;
};

struct ClutterClass {
    std::int32_t code = 0;
    double height = 0;  // R [m]
    std::string category;
    bool water = false;
};

class ClutterTable {
  public:
    // ESA WorldCover's classes (10 tree cover ... 100 moss and lichen): tree
    // cover (10) and built-up (50) 15 m, every other class 0 m; permanent
    // water bodies (80) water.
    static ClutterTable WorldCover();

    // Reads a whole table, or throws ClutterTableError at the first line that
    // is not a table's: no header, a needed column missing or named twice, a
    // line of another number of cells, a class that is not a whole number in
    // range or is given twice, a height out of range, a water class above 0 m,
    // or no class at all.
    static ClutterTable Read(std::string_view text);

    // The class of a code, or null when the table has none.
    const ClutterClass* Find(std::int32_t code) const {
        if (code < 0 || static_cast<std::size_t>(code) >= index_.size()) return nullptr;
        const std::int32_t at = index_[static_cast<std::size_t>(code)];
        return at < 0 ? nullptr : &classes_[static_cast<std::size_t>(at)];
    }

    // The classes in the order given.
    const std::vector<ClutterClass>& Classes() const { return classes_; }

  private:
    void Add(ClutterClass c);

    std::vector<ClutterClass> classes_;
    std::vector<std::int32_t> index_;  // by code: the class's place in classes_, or -1
};

}  // namespace terrain
