// Annex 6: a prediction, its steps (steps.h) taken one after another, and the
// texts of its warnings.
#include "p1546.h"

#include <cmath>
#include <string>

#include "corrections.h"
#include "steps.h"

namespace p1546 {

double DefaultClutterHeight(Environment environment) {
    switch (environment) {
        case Environment::Urban:
            return 20;
        case Environment::DenseUrban:
            return 30;
        case Environment::Rural:
        case Environment::Suburban:
        case Environment::Sea:
            break;
    }
    return 10;
}

std::string_view WarningText(Warning warning) {
    switch (warning) {
        case Warning::FrequencyOutOfRange:
            return "frequency outside 30–4000 MHz: the curves are extrapolated";
        case Warning::H1Limited:
            return "h1 above 3000 m: the curves and the receiving height correction take h1 = "
                   "3000 m; ha keeps its value in the slope and clutter terms";
        case Warning::SeaH1Raised:
            return "h1 below 3 m on a sea path: 3 m is used";
        case Warning::H1FromHeff:
            return "no height above ground for a land path shorter than 15 km: h1 = heff is used";
        case Warning::ClutterHeightRaised:
            return "modified clutter height at the receiver below 1 m: 1 m is used";
    }
    return "";
}

std::vector<std::string_view> Result::WarningTexts() const {
    std::vector<std::string_view> texts;
    for (Warning w : kAllWarnings) {
        if (Has(w)) texts.push_back(WarningText(w));
    }
    return texts;
}

Result Predict(const Inputs& in, Trace* trace) {
    // A caller without a trace gets the result alone; the steps trace all the same.
    Trace local;
    Trace& t = trace ? *trace : local;
    Result r;

    const PathParts path = ValidateInputs(in, r.warnings);
    const double h1 = TransmittingHeight(in, path, r.warnings);
    r.h1 = t.h1 = h1;
    r.d = t.d = path.d;
    for (int i = 0; i < 4; ++i) t.lengths.Of(kZoneOrder[i]) = path.lengths[i];

    // Annex 5 §2 and §14: the maximum, over the slope distance when ha is known.
    const double dh = in.ha ? (*in.ha + in.htter) - (in.h2 + in.hrter) : 0.0;
    double Emax = MaximumField(path.d, path.Sea(), in.t);
    if (in.ha) Emax += SlopeTerm(path.d, dh);
    r.Emax = t.Emax = Emax;

    t.Ecurves = CurvesField(in, path, h1, Emax, t);
    const double E = Corrections(in, path, h1, Emax, dh, t.Ecurves, r.warnings, t);

    r.E1kW = E;
    r.Lb = BasicTransmissionLoss(in.f, E);  // Annex 6 Step 20
    r.E = E + in.erp;
    if (!std::isfinite(r.E) || !std::isfinite(r.Lb)) {
        throw ArithmeticError("the field strength is not a finite number for these inputs");
    }
    return r;
}

}  // namespace p1546
