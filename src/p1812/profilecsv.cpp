#include "profilecsv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "quoted.h"

namespace p1812 {

namespace {

constexpr std::array<std::string_view, 4> kColumns = {"d_km", "h_m", "r_m", "zone"};

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A cell as a double: the whole cell a decimal number, finite.
bool Number(std::string_view cell, double& value) {
    if (cell.empty()) return false;
    // from_chars would also take "inf" and "nan"; a profile holds figures only.
    for (const char c : cell) {
        const bool figure =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!figure) return false;
    }
    if (cell.front() == '+') cell.remove_prefix(1);
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return error == std::errc() && end == cell.data() + cell.size() && std::isfinite(value);
}

// The cells of a line, trimmed.
void Split(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    while (true) {
        const std::size_t comma = line.find(',');
        cells.push_back(Trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        line.remove_prefix(comma + 1);
    }
}

}  // namespace

bool ZoneFromName(std::string_view name, Zone& zone) {
    if (name == "inland") {
        zone = Zone::Inland;
    } else if (name == "coastal") {
        zone = Zone::Coastal;
    } else if (name == "sea") {
        zone = Zone::Sea;
    } else {
        return false;
    }
    return true;
}

ProfileText ReadProfileText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    ProfileText profile;
    std::optional<std::size_t> columns;             // the header's number of cells
    std::array<std::size_t, kColumns.size()> at{};  // where each needed column is
    std::vector<std::string_view> cells;
    std::size_t line = 0;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        const std::string_view content = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (content.empty()) continue;
        Split(content, cells);

        if (!columns) {
            for (std::size_t c = 0; c < kColumns.size(); ++c) {
                std::optional<std::size_t> found;
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    if (cells[i] != kColumns[c]) continue;
                    if (found) {
                        throw ProfileSyntaxError(line, "the column " + Quoted(kColumns[c]) +
                                                           " is named twice in the header");
                    }
                    found = i;
                }
                if (!found) {
                    throw ProfileSyntaxError(
                        line, "the header has no column " + Quoted(kColumns[c]) +
                                  " (the first line names the columns d_km, h_m, r_m and zone)");
                }
                at[c] = *found;
            }
            columns = cells.size();
            continue;
        }
        if (cells.size() != *columns) {
            throw ProfileSyntaxError(line, std::to_string(*columns) +
                                               " cells expected, as the header names, not " +
                                               std::to_string(cells.size()));
        }
        ProfilePoint point;
        if (!Number(cells[at[0]], point.d)) {
            throw ProfileSyntaxError(line, "the distance d_km " + Quoted(cells[at[0]]) +
                                               " is not a number (km, with a decimal point)");
        }
        if (!Number(cells[at[1]], point.h)) {
            throw ProfileSyntaxError(line, "the height h_m " + Quoted(cells[at[1]]) +
                                               " is not a number (m, with a decimal point)");
        }
        if (!Number(cells[at[2]], point.R)) {
            throw ProfileSyntaxError(line, "the clutter height r_m " + Quoted(cells[at[2]]) +
                                               " is not a number (m, with a decimal point)");
        }
        if (!ZoneFromName(cells[at[3]], point.zone)) {
            throw ProfileSyntaxError(
                line, "unknown zone " + Quoted(cells[at[3]]) + " (inland, coastal or sea)");
        }
        profile.points.push_back(point);
        profile.lines.push_back(line);
    }
    if (!columns) {
        throw ProfileSyntaxError(1,
                                 "the profile is empty; its first line names the columns "
                                 "d_km, h_m, r_m and zone");
    }
    return profile;
}

}  // namespace p1812
