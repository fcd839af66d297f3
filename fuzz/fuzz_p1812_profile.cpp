// A P.1812 path profile read from arbitrary text: a syntax error naming a line
// of the text, a profile error naming a point, or points whose prediction is
// an error or finite numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "p1812.h"
#include "profilecsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    p1812::ProfileText profile;
    try {
        profile = p1812::ReadProfileText(text);
    } catch (const p1812::ProfileSyntaxError& error) {
        if (error.line() < 1 || error.line() > size + 1) std::abort();
        return 0;
    }
    if (profile.lines.size() != profile.points.size()) std::abort();
    for (size_t i = 0; i < profile.points.size(); ++i) {
        const p1812::ProfilePoint& p = profile.points[i];
        if (!std::isfinite(p.d) || !std::isfinite(p.h) || !std::isfinite(p.R)) std::abort();
        if (i > 0 && !(profile.lines[i] > profile.lines[i - 1])) std::abort();
    }

    // The worked example's inputs, at one of two frequencies and polarizations.
    p1812::Inputs in;
    in.f = size % 2 ? 95.3 : 2400;
    in.p = size % 3 ? 1 : 50;
    in.pL = size % 5 ? 50 : 90;
    in.htg = 60;
    in.hrg = 7;
    in.polarization = size % 2 ? p1812::Polarization::Horizontal : p1812::Polarization::Vertical;
    in.deltaN = 45;
    in.N0 = 326.08;
    in.phiT = 53.18;
    in.psiT = -6.33;
    in.phiR = 53.19;
    in.psiR = -6.32;
    try {
        const p1812::Result r = p1812::Predict(in, profile.points);
        if (!std::isfinite(r.Lb) || !std::isfinite(r.Ep)) std::abort();
    } catch (const p1812::ProfileError& error) {
        if (error.point() && *error.point() >= profile.points.size()) std::abort();
    } catch (const p1812::ArithmeticError&) {
    }
    return 0;
}
