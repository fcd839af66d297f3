// The main window's calculation on numbers: polemer.field_strength.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "bindings.h"
#include "checkedarith.h"
#include "fieldstrength.h"
#include "mathfunc.h"
#include "resultstext.h"

namespace py = pybind11;

namespace {

// The calculation on numbers. Returns the outcome's name, the frequency and the
// four results, and the maths-error reports met on the way (the caller turns
// them into warnings).
py::tuple FieldStrength(const std::string& band, double distance, double txHeight, double rxHeight,
                        double terrain, double density, double power, double gain,
                        double feederLoss, double locations, double time) {
    FieldStrengthValues v;
    v.band = ParseBand(band);
    v.R = distance;
    v.h1 = txHeight;
    v.h2 = rxHeight;
    v.dh = terrain;
    v.P = power;
    v.Ga = gain;
    v.Lf = feederLoss;
    std::vector<std::string> reports;
    FieldStrengthResult r;
    r.frequencyMHz = BandFrequency(v.band);
    std::string failure;
    {
        ThreadMathErrorReport report([&reports](const char* function, const char* kind) {
            reports.push_back(MathErrorText(function, kind));
        });
        bool read = true;
        try {
            // The percentages and the density count in whole units, truncated
            // toward zero, as the window reads them; beyond the 32-bit range
            // they are not numbers the window reads.
            v.pL = TruncToInt(locations);
            v.pT = TruncToInt(time);
            v.N = TruncToInt(density);
        } catch (const EFailure&) {
            read = false;
        }
        if (read) {
            try {
                r = CalculateFieldStrength(v);
            } catch (const EFailure& error) {
                failure = error.what();
            }
        }
    }
    if (!failure.empty()) throw py::value_error(failure);
    std::string outcome;
    switch (r.outcome) {
        case Outcome::Results:
            outcome = "results";
            break;
        case Outcome::InvalidInput:
            outcome = "invalid-input";
            break;
        case Outcome::TxAntennaTooLow:
            outcome = "tx-antenna-too-low";
            break;
    }
    return py::make_tuple(outcome, ResultsText(r), r.frequencyMHz, r.Rlos, r.ERP, r.Ereal, r.Efree,
                          reports);
}

}  // namespace

void BindFieldStrength(py::module_& m) {
    m.def("field_strength", &FieldStrength);
}
