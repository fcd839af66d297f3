// A path profile written as text, the way a user exports one from a terrain
// tool or a spreadsheet: comma-separated, a header line
//
//     distance_km,height_m,zone
//
// then one line per point from the transmitter to the receiver: the distance
// from the transmitter [km], the terrain height above sea level [m] and the
// zone, one of land, sea, warm-sea, cold-sea. Numbers are written with a
// decimal point whatever the locale (the comma separates the cells).
// Blanks around a cell, a line end of CR LF, a UTF-8 byte-order mark and
// empty lines are allowed. Nothing is read from a file here: the caller
// brings the text.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "p1546.h"

namespace p1546 {

// A profile as read: its points, and for each the line of the text it is on,
// so that a fault AnalyseProfile finds in a point can be told by its line.
struct ProfileText {
    std::vector<ProfilePoint> points;
    std::vector<std::size_t> lines;  // 1-based, one per point
};

// A text that is not a profile: what is wrong, and on which line (1-based).
class ProfileSyntaxError : public std::invalid_argument {
  public:
    ProfileSyntaxError(std::size_t line, const std::string& message)
        : std::invalid_argument(message), line_(line) {}
    std::size_t line() const { return line_; }

  private:
    std::size_t line_;
};

// Reads the whole text, or throws ProfileSyntaxError at the first line that
// is not a profile's: no header, a line without exactly three cells, a
// distance or height that is not a finite number, an unknown zone, fewer than
// two points. Whether the points make a path the method can use (from 0,
// increasing, within 1000 km) is AnalyseProfile's to say.
ProfileText ReadProfileText(std::string_view text);

}  // namespace p1546
