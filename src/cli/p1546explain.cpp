/*
 * Writes what a P.1546 prediction derived on its way to err, in a fixed order: heights, clearance
 * angles, path, curves, corrections, then the results. Values come ready from the inputs, the
 * trace and the result; the one sum made here is the sea distance. An optional without a value
 * drops its line, except that a missing curve height pair or a missing Ets is put into words.
 */
#include "p1546explain.h"

#include <optional>
#include <string>

#include "numbertext.h"

namespace {

constexpr const char* kField = "dB(µV/m)";

std::string Text(double x) {
    return RealToText(x);
}

// "name = value unit", and a note after it when there is one.
void Line(std::ostream& err, const std::string& name, double value, const char* unit,
          const std::string& note = "") {
    err << name << " = " << Text(value);
    // Degrees follow the number; every other unit stands apart.
    if (std::string(unit) == "°")
        err << unit;
    else if (*unit)
        err << ' ' << unit;
    if (!note.empty()) err << " (" << note << ')';
    err << '\n';
}

// Equal bounds mean that the value falls on a tabulated curve, so no interpolation is claimed. A
// frequency pair of 100 and 600 reads "between the curves of 100 and 600 MHz", a pair of 600 and
// 600 "on the curves of 600 MHz".
std::string Between(const p1546::NominalPair& pair, const char* unit) {
    if (pair.lower == pair.upper) return "on the curves of " + Text(pair.lower) + " " + unit;
    return "between the curves of " + Text(pair.lower) + " and " + Text(pair.upper) + " " + unit;
}

}  // namespace

void WriteExplanation(const p1546::Inputs& in, const p1546::Trace& trace,
                      const p1546::Result& result, bool profile, std::ostream& err) {
    // The heights.
    Line(err, "heff", in.heff, "m", profile ? "from the profile" : "");
    // The note does not depend on `profile`: a value in hb is taken to have come from one.
    if (in.hb) Line(err, "hb", *in.hb, "m", "from the profile");
    if (in.ha) Line(err, "ha", *in.ha, "m");
    Line(err, "h1", trace.h1, "m");
    Line(err, "h2", in.h2, "m");

    // The clearance angles.
    if (in.tca) Line(err, "θtca", *in.tca, "°", profile ? "from the profile" : "");
    if (in.thetaEff1) Line(err, "θeff1", *in.thetaEff1, "°", "from the profile");
    if (in.thetaEff2) Line(err, "θeff2", *in.thetaEff2, "°", "from the profile");

    // The path.
    Line(err, "d", trace.d, "km");
    Line(err, "dland", trace.lengths.land, "km");
    // The total of all three sea parts, of which the next two lines show shares: 10 km of sea and
    // 5 km of warm sea give dsea = 15 and then dwarm-sea = 5.
    Line(err, "dsea", trace.lengths.sea + trace.lengths.warmSea + trace.lengths.coldSea, "km");
    if (trace.lengths.warmSea > 0) Line(err, "dwarm-sea", trace.lengths.warmSea, "km");
    if (trace.lengths.coldSea > 0) Line(err, "dcold-sea", trace.lengths.coldSea, "km");
    Line(err, "Emax", trace.Emax, kField);

    // The curves.
    Line(err, "curves d", trace.dCurves, "km", Between(trace.distance, "km"));
    if (trace.height) {
        Line(err, "curves h1", trace.h1, "m", Between(*trace.height, "m"));
    } else {
        Line(err, "curves h1", trace.h1, "m", "below 10 m: from the curves of 10 and 20 m");
    }
    Line(err, "curves f", in.f, "MHz", Between(trace.frequency, "MHz"));
    Line(err, "curves t", in.t, "%", Between(trace.time, "%"));
    if (trace.Eland) Line(err, "Eland", *trace.Eland, kField);
    if (trace.Esea) Line(err, "Esea", *trace.Esea, kField);
    if (trace.EwarmSea) Line(err, "Ewarm-sea", *trace.EwarmSea, kField);
    if (trace.EcoldSea) Line(err, "Ecold-sea", *trace.EcoldSea, kField);
    Line(err, "Ecurves", trace.Ecurves, kField);

    // The corrections, in the order they are applied.
    if (trace.tcaCorrection) Line(err, "tca correction", *trace.tcaCorrection, "dB");
    // An empty Ets is read as "no clearance angles", so the trace must leave it empty for no other
    // reason.
    if (trace.Ets) {
        Line(err, "Ets", *trace.Ets, kField,
             trace.troposcatterTaken ? "above the field: troposcatter applied"
                                     : "not above the field: troposcatter not applied");
    } else {
        err << "troposcatter not applied: without terrain clearance angles the "
               "Recommendation does not apply it\n";
    }
    // R2 and R' are dereferenced on the strength of this test alone: a trace with this correction
    // must hold both. The same goes for R1 and σL below.
    if (trace.rxHeightCorrection) {
        Line(err, "R2", *trace.R2, "m");
        Line(err, "R'", *trace.Rprime, "m");
        Line(err, "h2 correction", *trace.rxHeightCorrection, "dB");
    }
    if (trace.txClutterCorrection) {
        Line(err, "R1", *in.R1, "m");
        Line(err, "Tx clutter correction", *trace.txClutterCorrection, "dB");
    }
    if (trace.slopeCorrection) Line(err, "slope correction", *trace.slopeCorrection, "dB");
    if (trace.E1km) Line(err, "E at 1 km", *trace.E1km, kField, "before the short path");
    if (trace.locationCorrection) {
        Line(err, "σL", *trace.sigmaL, "dB");
        Line(err, "location correction", *trace.locationCorrection, "dB");
    }
    if (trace.limitedToEmax) err << "E limited to Emax\n";
    Line(err, "E", result.E1kW, kField, "for 1 kW");
    Line(err, "Lb", result.Lb, "dB");
}
