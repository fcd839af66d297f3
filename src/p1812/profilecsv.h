// A path profile written as text: comma-separated, a header line naming the
// columns, then one line per point from the transmitter to the receiver.
// The columns are found by name; those the method needs are
//
//     d_km   distance from the transmitter [km]
//     h_m    terrain height above mean sea level [m]
//     r_m    representative clutter height above the terrain [m]
//     zone   inland (A2), coastal (A1) or sea (B)
//
// and any other column is skipped. Numbers are written with a decimal point
// whatever the locale. Blanks around a cell, line ends of CR LF, a UTF-8
// byte-order mark and empty lines are allowed. Nothing is read from a file
// here: the caller brings the text.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "p1812.h"

namespace p1812 {

// A profile as read: its points, and for each the line of the text it is on,
// so that a fault CheckProfile finds in a point can be told by its line.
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
// is not a profile's: no header, a required column missing or named twice, a
// line with another number of cells than the header, a number that is not a
// finite number, an unknown zone. Whether the points make a path the method
// can use is CheckProfile's to say.
ProfileText ReadProfileText(std::string_view text);

// The zone named by a text: "inland", "coastal" or "sea".
bool ZoneFromName(std::string_view name, Zone& zone);

}  // namespace p1812
