// A path profile read from arbitrary text: a syntax error naming a line of the
// text, a profile error, or points the method can use, whose prediction is
// an input error or finite numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "p1546.h"
#include "profiletext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    p1546::ProfileText profile;
    try {
        profile = p1546::ReadProfileText(text);
    } catch (const p1546::ProfileSyntaxError& error) {
        if (error.line() < 1 || error.line() > size + 1) std::abort();
        return 0;
    }
    if (profile.points.size() < 2 || profile.lines.size() != profile.points.size()) std::abort();
    for (size_t i = 0; i < profile.points.size(); ++i) {
        const p1546::ProfilePoint& p = profile.points[i];
        if (!std::isfinite(p.distance) || !std::isfinite(p.height)) std::abort();
        if (i > 0 && !(profile.lines[i] > profile.lines[i - 1])) std::abort();
    }

    // The antennas: a mast of 30 m or of 2 m, a receiver at 10 m or 1.5 m.
    p1546::Inputs in;
    in.ha = size % 2 ? 30.0 : 2.0;
    in.h2 = size % 3 ? 10.0 : 1.5;
    try {
        const p1546::ProfileQuantities q = p1546::AnalyseProfile(profile.points, *in.ha, in.h2);
        if (!std::isfinite(q.d) || !std::isfinite(q.heff) || !std::isfinite(q.tca) ||
            !std::isfinite(q.thetaEff1)) {
            std::abort();
        }
        p1546::ApplyProfile(q, in);
    } catch (const p1546::ProfileError& error) {
        if (error.point() && *error.point() >= profile.points.size()) std::abort();
        return 0;
    }
    try {
        const p1546::Result r = p1546::Predict(in);
        if (!std::isfinite(r.E) || !std::isfinite(r.Lb)) std::abort();
    } catch (const p1546::InputError&) {
    } catch (const p1546::ArithmeticError&) {
    }
    return 0;
}
