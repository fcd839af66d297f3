#include "cases.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "profilecsv.h"

namespace p1812test {

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The cells of a line; a cell in double quotes may hold commas ("" is a quote).
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    return cells;
}

}  // namespace

std::string ValidationPath(const std::string& name) {
    return std::string(P1812_DATA_DIR) + "/validation/" + name;
}

const std::string& Case::operator[](const std::string& column) const {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == column) {
            static const std::string kEmpty;
            return i < cells.size() ? cells[i] : kEmpty;
        }
    }
    throw std::runtime_error("no column " + column);
}

double Case::Num(const std::string& column) const {
    const std::string& text = (*this)[column];
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        throw std::runtime_error(column + " is not a number: '" + text + "'");
    }
    return value;
}

std::vector<Case> ReadCases() {
    std::istringstream text(FileText(ValidationPath("cases.csv")));
    std::string line;
    std::getline(text, line);
    const std::vector<std::string> header = Cells(line);
    std::vector<Case> cases;
    while (std::getline(text, line)) {
        if (!line.empty()) cases.push_back({header, Cells(line)});
    }
    return cases;
}

std::vector<p1812::ProfilePoint> ReadProfile(const std::string& name) {
    return p1812::ReadProfileText(FileText(ValidationPath(name))).points;
}

p1812::Inputs InputsOf(const Case& c) {
    p1812::Inputs in;
    in.f = c.Num("f_mhz");
    in.p = c.Num("time_pct");
    if (!c.Empty("locations_pct")) in.pL = c.Num("locations_pct");
    in.htg = c.Num("tx_height_m");
    in.hrg = c.Num("rx_height_m");
    in.polarization = c["polarization"] == "vertical" ? p1812::Polarization::Vertical
                                                      : p1812::Polarization::Horizontal;
    if (!c.Empty("delta_n")) in.deltaN = c.Num("delta_n");
    if (!c.Empty("n0")) in.N0 = c.Num("n0");
    in.phiT = c.Num("tx_lat");
    in.psiT = c.Num("tx_lon");
    in.phiR = c.Num("rx_lat");
    in.psiR = c.Num("rx_lon");
    if (!c.Empty("dct_km")) in.dct = c.Num("dct_km");
    if (!c.Empty("dcr_km")) in.dcr = c.Num("dcr_km");
    if (!c.Empty("erp_dbkw")) in.erp = c.Num("erp_dbkw");
    if (!c.Empty("area_width_m")) in.wa = c.Num("area_width_m");
    if (!c.Empty("sigma_l_db")) in.sigmaL = c.Num("sigma_l_db");
    return in;
}

}  // namespace p1812test
