// A P.1546 prediction over arbitrary inputs: an input error, an arithmetic
// error, or a result whose numbers are all finite (a results row never shows NaN).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fields.h"

#include "p1546.h"

namespace {

// A field's number, or nothing when the text is not one.
std::optional<double> Number(const std::string& text) {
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

// One of count choices, from a field's number; the first when there is none.
int Choice(const std::string& text, int count) {
    const auto number = Number(text);
    if (!number || !(std::abs(*number) < 1e9)) return 0;
    return static_cast<int>(std::abs(*number)) % count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One line per field: f, t, q, heff, ha, hb, h2, environment (0-4), R2, R1,
    // d, zone (0-3), tca, thetaEff1, thetaEff2, htter, hrter, terrain data
    // (0/1), wa, erp, then the lengths of land, sea, warm and cold sea.
    std::string f, t, q, heff, ha, hb, h2, environment, R2, R1, d, zone, tca, eff1, eff2, htter,
        hrter, terrain, wa, erp, land, sea, warm, cold;
    std::string* fields[] = {&f,     &t,       &q,  &heff, &ha,   &hb,   &h2,   &environment,
                             &R2,    &R1,      &d,  &zone, &tca,  &eff1, &eff2, &htter,
                             &hrter, &terrain, &wa, &erp,  &land, &sea,  &warm, &cold};
    SplitIntoFields(std::string_view(reinterpret_cast<const char*>(data), size), fields);

    p1546::Inputs in;
    Read(f, in.f);
    Read(t, in.t);
    Read(q, in.q);
    Read(heff, in.heff);
    Read(ha, in.ha);
    Read(hb, in.hb);
    Read(h2, in.h2);
    in.environment = static_cast<p1546::Environment>(Choice(environment, 5));
    Read(R2, in.R2);
    Read(R1, in.R1);
    Read(d, in.d);
    in.zone = static_cast<p1546::Zone>(Choice(zone, 4));
    Read(tca, in.tca);
    Read(eff1, in.thetaEff1);
    Read(eff2, in.thetaEff2);
    Read(htter, in.htter);
    Read(hrter, in.hrter);
    in.terrainInfo = terrain == "1";
    Read(wa, in.wa);
    Read(erp, in.erp);
    if (!land.empty() || !sea.empty() || !warm.empty() || !cold.empty()) {
        p1546::ZoneLengths lengths;
        Read(land, lengths.land);
        Read(sea, lengths.sea);
        Read(warm, lengths.warmSea);
        Read(cold, lengths.coldSea);
        in.subPaths = lengths;
    }

    try {
        const p1546::Result r = p1546::Predict(in);
        if (!std::isfinite(r.E) || !std::isfinite(r.Lb) || !std::isfinite(r.E1kW)) std::abort();
    } catch (const p1546::InputError&) {
    } catch (const p1546::ArithmeticError&) {
    }
    return 0;
}
