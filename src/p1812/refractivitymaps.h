// §3.5: the maps of ΔN and N0 that are part of the Recommendation (DN50.TXT
// and N050.TXT in its zip), read from the user's own copies: ITU does not
// permit their redistribution, so nothing here holds or derives from them.
// Nothing is read from a file here: the caller brings the text.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace p1812 {

// One map: 121 rows × 241 columns of numbers separated by blanks, row k at
// latitude 90 − 1.5·k degrees, column j at longitude 1.5·j degrees east
// (0-360, both ends given).
class RefractivityMap {
  public:
    static constexpr std::size_t kRows = 121, kColumns = 241;
    static constexpr double kStep = 1.5;  // [deg]

    // The value at grid row k, column j.
    double At(std::size_t k, std::size_t j) const { return values_[k * kColumns + j]; }
    // The value at latitude phi (−90…90) and longitude psi (−180…360) [deg],
    // interpolated bilinearly between the four posts around it; a point
    // beyond the grid is read at its edge.
    double At(double phi, double psi) const;

  private:
    friend RefractivityMap ReadRefractivityMap(std::string_view text);
    std::array<double, kRows * kColumns> values_{};
};

// A text that is not such a map: what is wrong, and on which line (1-based).
class MapSyntaxError : public std::invalid_argument {
  public:
    MapSyntaxError(std::size_t line, const std::string& message)
        : std::invalid_argument(message), line_(line) {}
    std::size_t line() const { return line_; }

  private:
    std::size_t line_;
};

// Reads a whole map, or throws MapSyntaxError at the first line that is not
// a row of one: a cell that is not a finite number, a row of another length,
// another number of rows. Line ends LF or CR LF; empty lines are skipped.
RefractivityMap ReadRefractivityMap(std::string_view text);

// The file names of the two maps in the Recommendation's zip.
inline constexpr const char* kDeltaNMapName = "DN50.TXT";
inline constexpr const char* kN0MapName = "N050.TXT";

}  // namespace p1812
