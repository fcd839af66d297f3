#include "profiletext.h"

#include <charconv>
#include <cmath>

#include "quoted.h"

namespace p1546 {

namespace {

constexpr std::string_view kHeader = "distance_km,height_m,zone";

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

}  // namespace

ProfileText ReadProfileText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    ProfileText profile;
    bool header = false;
    std::size_t line = 0;
    std::size_t lastLine = 1;  // the last line that is not empty
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view content = Trimmed(raw);
        if (content.empty()) continue;
        lastLine = line;

        std::string_view cells[3];
        std::size_t count = 0;
        for (std::string_view rest = content;; ++count) {
            const std::size_t comma = rest.find(',');
            if (count < 3) cells[count] = Trimmed(rest.substr(0, comma));
            if (comma == std::string_view::npos) {
                ++count;
                break;
            }
            rest.remove_prefix(comma + 1);
        }
        if (!header) {
            if (count != 3 || cells[0] != "distance_km" || cells[1] != "height_m" ||
                cells[2] != "zone") {
                throw ProfileSyntaxError(
                    line, "the first line must be the header " + std::string(kHeader));
            }
            header = true;
            continue;
        }
        if (count != 3) {
            throw ProfileSyntaxError(line, "three cells expected (" + std::string(kHeader) +
                                               "), not " + std::to_string(count));
        }
        ProfilePoint point{};
        if (!Number(cells[0], point.distance)) {
            throw ProfileSyntaxError(line, "the distance " + Quoted(cells[0]) +
                                               " is not a number (km, with a decimal point)");
        }
        if (!Number(cells[1], point.height)) {
            throw ProfileSyntaxError(line, "the height " + Quoted(cells[1]) +
                                               " is not a number (m, with a decimal point)");
        }
        if (!ZoneFromName(cells[2], point.zone)) {
            throw ProfileSyntaxError(
                line, "unknown zone " + Quoted(cells[2]) + " (land, sea, warm-sea or cold-sea)");
        }
        profile.points.push_back(point);
        profile.lines.push_back(line);
    }
    if (!header) {
        throw ProfileSyntaxError(
            1, "the profile is empty; its first line must be the header " + std::string(kHeader));
    }
    if (profile.points.size() < 2) {
        throw ProfileSyntaxError(
            lastLine, "a profile needs at least two points, the transmitter's and the receiver's");
    }
    return profile;
}

}  // namespace p1546
