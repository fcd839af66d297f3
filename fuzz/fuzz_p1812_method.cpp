// A P.1812 prediction over arbitrary inputs, the profile among them: an input
// or profile error, an arithmetic error, or a result whose numbers are all
// finite (a row never shows NaN).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fields.h"

#include "p1812.h"

namespace {

// A text's number, or nothing when the text is not one.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void Read(const std::string& text, double& value) {
    if (const auto number = Number(text)) value = *number;
}

void Read(const std::string& text, std::optional<double>& value) {
    value = Number(text);
}

// One of count choices, from a text's number; the first when there is none.
int Choice(std::string_view text, int count) {
    const auto number = Number(text);
    if (!number || !(std::abs(*number) < 1e9)) return 0;
    return static_cast<int>(std::abs(*number)) % count;
}

// The profile: one point a line, "d h R zone" (zone 0-2), a missing number 0.
std::vector<p1812::ProfilePoint> Profile(std::string_view text) {
    std::vector<p1812::ProfilePoint> points;
    while (!text.empty() && points.size() < 20000) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string_view words[4];
        for (std::string_view& word : words) {
            const std::size_t blank = std::min(line.find(' '), line.size());
            word = line.substr(0, blank);
            line.remove_prefix(std::min(blank + 1, line.size()));
        }
        p1812::ProfilePoint p;
        p.d = Number(words[0]).value_or(0);
        p.h = Number(words[1]).value_or(0);
        p.R = Number(words[2]).value_or(0);
        p.zone = static_cast<p1812::Zone>(Choice(words[3], 3));
        points.push_back(p);
    }
    return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One line per input: f, p, pL, htg, hrg, polarization (0/1), ΔN, N0, the
    // transmitter's latitude and longitude, the receiver's, dct, dcr, wa, σ,
    // e.r.p.; then the profile, a point a line.
    std::string f, p, pL, htg, hrg, polarization, deltaN, N0, phiT, psiT, phiR, psiR, dct, dcr, wa,
        sigma, erp;
    std::string* fields[] = {&f,    &p,    &pL,   &htg, &hrg, &polarization, &deltaN, &N0, &phiT,
                             &psiT, &phiR, &psiR, &dct, &dcr, &wa,           &sigma,  &erp};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SplitIntoFields(input, fields);
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::size(fields) && start <= input.size(); ++i) {
        start = std::min(input.find('\n', start), input.size()) + 1;
    }

    p1812::Inputs in;
    Read(f, in.f);
    Read(p, in.p);
    Read(pL, in.pL);
    Read(htg, in.htg);
    Read(hrg, in.hrg);
    in.polarization = static_cast<p1812::Polarization>(Choice(polarization, 2));
    Read(deltaN, in.deltaN);
    Read(N0, in.N0);
    Read(phiT, in.phiT);
    Read(psiT, in.psiT);
    Read(phiR, in.phiR);
    Read(psiR, in.psiR);
    Read(dct, in.dct);
    Read(dcr, in.dcr);
    Read(wa, in.wa);
    Read(sigma, in.sigmaL);
    Read(erp, in.erp);
    const std::vector<p1812::ProfilePoint> profile =
        Profile(start < input.size() ? input.substr(start) : std::string_view());

    try {
        const p1812::Result r = p1812::Predict(in, profile);
        if (!std::isfinite(r.Lb) || !std::isfinite(r.Ep) || !std::isfinite(r.Ep1kW)) std::abort();
    } catch (const p1812::InputError&) {
    } catch (const p1812::ProfileError& error) {
        if (error.point() && *error.point() >= profile.size()) std::abort();
    } catch (const p1812::ArithmeticError&) {
    }
    return 0;
}
