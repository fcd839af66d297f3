#include "chartdata.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>

#include "coverage.h"
#include "inparts.h"
#include "numbertext.h"
#include "resultswords.h"

namespace {

// A note of the chart's data in the windows' language; the notes are worked
// out on the cores, where QCoreApplication::translate serves as well.
std::string Words(const char* text) {
    return QCoreApplication::translate("ChartData", text).toStdString();
}

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Fewer rows of the grid are not worth a thread.
constexpr size_t kRowsPerPart = 1000;

// Adds a maths-error report's text once, in the order of first appearance.
void AddReport(std::vector<std::string>& texts, std::string text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end())
        texts.push_back(std::move(text));
}

// The bounds where the basic curve changes its law, and the ranges where it
// has none, for a line-of-sight distance Rlos [km].
void AddPieces(ChartCurves& curves) {
    const double Rlos = curves.Rlos;
    for (const double R : BasicCurveSteps(Rlos))
        if (R >= kChartFrom && R <= kChartTo) curves.bounds.push_back(R);

    if (Rlos > kBasicCurveEndWithinLos)
        curves.unphysical.emplace_back(kBasicCurveEndWithinLos, std::min(Rlos, kChartTo));
    const double farEnd = std::max(kBasicCurveEndBeyondLos, Rlos);
    if (farEnd < kChartTo) curves.unphysical.emplace_back(farEnd, kChartTo);
}

// Why P.1546-6 draws no curve for an input outside its range.
std::string P1546Refusal(const p1546::InputError& error) {
    switch (error.quantity()) {
        case p1546::Quantity::Time:
            return Words(QT_TRANSLATE_NOOP("ChartData", "только 1–50 % времени"));
        case p1546::Quantity::Locations:
            return Words(QT_TRANSLATE_NOOP("ChartData", "только 1–99 % мест"));
        case p1546::Quantity::RxHeight:
            return Words(QT_TRANSLATE_NOOP("ChartData", "приемная антенна только от 1 м"));
        case p1546::Quantity::Frequency:
        case p1546::Quantity::TxHeight:
        case p1546::Quantity::TxMastHeight:
        case p1546::Quantity::HeightB:
        case p1546::Quantity::RxClutterHeight:
        case p1546::Quantity::TxClutterHeight:
        case p1546::Quantity::Distance:
        case p1546::Quantity::ClearanceAngle:
        case p1546::Quantity::TerrainHeight:
        case p1546::Quantity::AreaWidth:
        case p1546::Quantity::Erp:
            break;
    }
    return Words(QT_TRANSLATE_NOOP("ChartData", "вне метода: ")) + error.what();
}

// Why P.1546-6 refuses the inputs `p` (it refuses them at every distance
// alike, so the grid's first tells), empty when it takes them.
std::string P1546Refuses(p1546::Inputs p, double R) {
    try {
        p.d = R;
        p1546::Predict(p);
    } catch (const p1546::InputError& error) {
        return P1546Refusal(error);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// The warnings raised over a run of distances, each with the first and the
// last distance that raised it, in the order of their first appearance.
void NoteWarnings(std::vector<ChartP1546Warning>& warnings, const ChartP1546Warning& seen) {
    auto found =
        std::find_if(warnings.begin(), warnings.end(),
                     [&seen](const ChartP1546Warning& c) { return c.warning == seen.warning; });
    if (found == warnings.end())
        warnings.push_back(seen);
    else
        found->to = seen.to;
}

// The P.1546-6 field strength for the inputs `p` at each distance R [km],
// unrounded, NaN where the method fails; with the warnings and where they
// were raised, when asked for. The distances are shared among the cores.
std::vector<double> P1546OverGrid(const std::vector<double>& Rs, p1546::Inputs p,
                                  std::vector<ChartP1546Warning>* warnings) {
    struct Part {
        std::vector<double> values;
        std::vector<ChartP1546Warning> warnings;
    };
    const std::vector<Part> parts =
        InParts<Part>(Rs.size(), kRowsPerPart, [&](Part& part, size_t begin, size_t end) {
            p1546::Inputs q = p;
            part.values.reserve(end - begin);
            for (size_t i = begin; i < end; ++i) {
                const double R = Rs[i];
                q.d = R;
                double E = kNoValue;
                try {
                    const p1546::Result result = p1546::Predict(q);
                    E = result.E;
                    for (const p1546::Warning w : p1546::kAllWarnings)
                        if (warnings && result.Has(w)) NoteWarnings(part.warnings, {w, R, R});
                } catch (const std::exception&) {
                }
                part.values.push_back(E);
            }
        });
    std::vector<double> values;
    values.reserve(Rs.size());
    for (const Part& part : parts) {
        values.insert(values.end(), part.values.begin(), part.values.end());
        if (warnings)
            for (const ChartP1546Warning& seen : part.warnings) NoteWarnings(*warnings, seen);
    }
    return values;
}

// Values in tenths as written; NaN stays.
std::vector<double> InTenths(std::vector<double> values) {
    for (double& E : values)
        if (!std::isnan(E)) E = RoundToTenth(E);
    return values;
}

// The P.1546-6 curve over the grid, in tenths as written, for the inputs
// whose calculation by the formulas gave `results`; and, when asked for, the
// same at each of the percentages of time of kP1546Times.
void AddP1546(ChartCurves& curves, const FieldStrengthInputs& in,
              const FieldStrengthResult& results, p1546::Environment environment,
              std::optional<double> sigmaL, bool timeCurves) {
    auto refuseAll = [&](const std::string& note) {
        curves.p1546Note = note;
        if (!timeCurves) return;
        for (const double t : kP1546Times) curves.p1546Times.push_back({t, {}, note});
    };
    if (sigmaL && !(*sigmaL >= 0))
        return refuseAll(Words(QT_TRANSLATE_NOOP("ChartData", "σ мест только от 0 дБ")));
    p1546::Inputs p;
    try {
        p = P1546InputsOf(in, results, environment);
    } catch (const std::exception& error) {
        return refuseAll(error.what());
    }
    p.sigmaL = sigmaL;
    curves.p1546Note = P1546Refuses(p, curves.R.front());
    curves.p1546Warnings.clear();
    if (curves.p1546Note.empty()) {
        curves.Ep1546Exact = P1546OverGrid(curves.R, p, &curves.p1546Warnings);
        curves.Ep1546 = InTenths(curves.Ep1546Exact);
    }
    if (!timeCurves) return;
    // The typed percentage of time aside, the inputs are the same: a time
    // outside the method's range leaves these curves standing.
    for (const double t : kP1546Times) {
        p.t = t;
        ChartP1546TimeCurve curve{t, {}, P1546Refuses(p, curves.R.front())};
        if (curve.note.empty()) curve.E = InTenths(P1546OverGrid(curves.R, p, nullptr));
        curves.p1546Times.push_back(std::move(curve));
    }
}

}  // namespace

std::string GridDistanceText(size_t i) {
    // 1 + i*0.1 km is written in whole tenths: fifteen significant digits
    // leave none of the binary fraction's error.
    const size_t tenths = 10 + i;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, tenths / 10).ptr;
    std::string text(digits, end);
    if (tenths % 10 != 0) {
        text += DecimalSeparator();
        text += static_cast<char>('0' + tenths % 10);
    }
    return text;
}

double GridDistance(size_t i) {
    return DecimalToReal(10 + i, -1);
}

p1546::Inputs P1546InputsOf(const FieldStrengthInputs& in, const FieldStrengthResult& results,
                            p1546::Environment environment) {
    p1546::Inputs p;
    p.f = results.frequencyMHz;
    p.t = TextToReal(in.time);
    p.q = TextToReal(in.locations);
    p.heff = TextToReal(in.txHeight);
    p.h2 = TextToReal(in.rxHeight);
    p.environment = environment;
    p.zone = p1546::Zone::Land;
    p.erp = RoundToTenth(results.ERP);
    return p;
}

ChartCurves ComputeChartCurves(const FieldStrengthInputs& inputs, p1546::Environment environment,
                               std::optional<double> sigmaL, bool p1546Times) {
    ChartCurves curves;
    const ThreadMathErrorReport recorder([&curves](const char* function, const char* kind) {
        AddReport(curves.mathReports, MathErrorText(function, kind));
    });
    const DistanceGrid grid(kChartFrom, kChartTo, kChartStep);

    // The texts but the distance are read once; each distance of the grid is
    // the value of its text. Reading fails alike at every distance.
    const std::optional<FieldStrengthValues> values = ReadFieldStrengthValues(inputs, kChartFrom);
    if (!values) {
        FieldStrengthResult invalid;
        invalid.outcome = Outcome::InvalidInput;
        curves.note = ResultsWords(invalid).toStdString();
        return curves;
    }
    const FieldStrengthValues v = *values;
    curves.R.reserve(grid.Rows());
    for (size_t i = 0; i < grid.Rows(); ++i) curves.R.push_back(grid.At(i));
    // The distances are shared among the cores; each part keeps what one
    // thread going row by row would have kept of its rows.
    struct Part {
        std::vector<double> Ereal, Efree;
        std::vector<std::string> mathReports;
        std::string note;  // a value that no method can read
        std::string realNote;
        std::string failure;
        double failureR = 0;
        // What P.1546-6 takes of the formulas' results: the band's frequency
        // and the ERP, which need neither the heights nor the corrections.
        std::optional<FieldStrengthResult> first;
        std::optional<double> Rlos;  // of the first distance with results
        bool anyValue = false;
    };
    const std::vector<Part> parts =
        InParts<Part>(grid.Rows(), kRowsPerPart, [&grid, &v](Part& part, size_t begin, size_t end) {
            const ThreadMathErrorReport report([&part](const char* function, const char* kind) {
                AddReport(part.mathReports, MathErrorText(function, kind));
            });
            FieldStrengthValues at = v;
            part.Ereal.reserve(end - begin);
            part.Efree.reserve(end - begin);
            for (size_t i = begin; i < end; ++i) {
                at.R = GridDistance(i);
                double Ereal = kNoValue, Efree = kNoValue;
                try {
                    const FieldStrengthResult result = CalculateFieldStrength(at);
                    switch (result.outcome) {
                        case Outcome::InvalidInput:
                            // Not reached: the values were read, every
                            // distance is from 1 km on.
                            part.note = ResultsWords(result).toStdString();
                            return;
                        case Outcome::TxAntennaTooLow:
                            // The formulas' limit alone: free space and
                            // P.1546-6 stand.
                            part.realNote = ResultsWords(result).toStdString();
                            break;
                        case Outcome::Results:
                            Ereal = result.Ereal;
                            Efree = result.Efree;
                            if (!part.first) part.first = result;
                            if (!part.Rlos) part.Rlos = result.Rlos;
                            break;
                    }
                } catch (const EFailure& failure) {
                    if (part.failure.empty()) {
                        part.failure = failure.what();
                        part.failureR = grid.At(i);
                    }
                }
                if (std::isnan(Efree)) {
                    // Free space needs only the power, the losses and the distance.
                    try {
                        if (const std::optional<FreeSpaceResult> free = CalculateFreeSpace(at)) {
                            Efree = free->Efree;
                            if (!part.first) {
                                part.first = FieldStrengthResult{};
                                part.first->outcome = Outcome::Results;
                                part.first->frequencyMHz = BandFrequency(at.band);
                                part.first->ERP = free->ERP;
                            }
                        }
                    } catch (const EFailure&) {
                    }
                }
                part.anyValue = part.anyValue || !std::isnan(Ereal) || !std::isnan(Efree);
                part.Ereal.push_back(Ereal);
                part.Efree.push_back(Efree);
            }
        });
    curves.Ereal.reserve(grid.Rows());
    curves.Efree.reserve(grid.Rows());
    bool anyValue = false;
    std::optional<FieldStrengthResult> first;
    std::optional<double> Rlos;
    for (const Part& part : parts) {
        for (const std::string& text : part.mathReports) AddReport(curves.mathReports, text);
        if (!part.note.empty()) {
            curves = ChartCurves{};
            curves.note = part.note;
            return curves;
        }
        if (!part.realNote.empty()) curves.realNote = part.realNote;
        if (curves.failure.empty() && !part.failure.empty()) {
            curves.failure = part.failure;
            curves.failureR = part.failureR;
        }
        if (!first) first = part.first;
        if (!Rlos) Rlos = part.Rlos;
        anyValue = anyValue || part.anyValue;
        curves.Ereal.insert(curves.Ereal.end(), part.Ereal.begin(), part.Ereal.end());
        curves.Efree.insert(curves.Efree.end(), part.Efree.begin(), part.Efree.end());
    }
    if (!anyValue) {
        // No value at any distance: the failure's message in place of the curves.
        std::vector<std::string> reports = std::move(curves.mathReports);
        std::string failure = std::move(curves.failure);
        curves = ChartCurves{};
        curves.note = std::move(failure);
        curves.mathReports = std::move(reports);
        return curves;
    }
    curves.frequencyMHz = first->frequencyMHz;
    curves.ERP = RoundToTenth(first->ERP);
    // The formulas' laws and their bounds belong to their real curve.
    if (Rlos) {
        curves.Rlos = *Rlos;
        AddPieces(curves);
    }
    AddP1546(curves, inputs, *first, environment, sigmaL, p1546Times);
    return curves;
}

ChartCoverage CoverageOf(const std::vector<double>& R, const std::vector<double>& E,
                         double threshold, CoverageRule rule) {
    Coverage coverage;
    for (size_t i = 0; i < R.size() && i < E.size(); ++i) {
        // NaN compares false: a distance without a value is not covered.
        coverage.Add(R[i], Reaches(E[i], threshold, rule));
    }
    ChartCoverage result;
    result.radius = coverage.Radius();
    result.stretches = coverage.Stretches();
    return result;
}

std::vector<StretchNote> FormulaCoverageNotes(const ChartCurves& curves, double threshold) {
    StretchNotes notes(GridDistance, [&curves](size_t) { return curves.Rlos; });
    for (size_t i = 0; i < curves.R.size() && i < curves.Ereal.size(); ++i) {
        const bool covered = Reaches(curves.Ereal[i], threshold, CoverageRule::AsWritten);
        notes.Add(i, covered, covered && !BasicCurveHasLaw(GridDistance(i), curves.Rlos));
    }
    notes.Finish();
    return notes.Notes();
}

size_t NearestGridIndex(double R) {
    const double i = std::round((R - kChartFrom) / kChartStep);
    if (!(i > 0)) return 0;
    if (i >= static_cast<double>(kChartRows - 1)) return kChartRows - 1;
    return static_cast<size_t>(i);
}

std::vector<size_t> PlotIndices(const ChartCurves& curves, double Rmax, bool logarithmic,
                                size_t points) {
    std::vector<size_t> indices;
    if (curves.R.empty() || points < 2) return indices;
    const size_t last = std::min(NearestGridIndex(Rmax), curves.R.size() - 1);
    if (last + 1 <= points) {
        indices.resize(last + 1);
        for (size_t i = 0; i <= last; ++i) indices[i] = i;
        return indices;
    }

    indices.reserve(points + 64);
    const double span = curves.R[last] / curves.R[0];
    for (size_t k = 0; k < points; ++k) {
        const double share = static_cast<double>(k) / static_cast<double>(points - 1);
        const double R = logarithmic ? curves.R[0] * std::pow(span, share)
                                     : curves.R[0] + (curves.R[last] - curves.R[0]) * share;
        indices.push_back(std::min(NearestGridIndex(R), last));
    }
    // A step is drawn upright: both its sides are points of the line.
    for (const std::vector<double>* E : {&curves.Ereal, &curves.Efree, &curves.Ep1546}) {
        for (size_t i = 0; i < last && i + 1 < E->size(); ++i) {
            const double a = (*E)[i], b = (*E)[i + 1];
            if (std::fabs(b - a) > 1 || std::isnan(a) != std::isnan(b)) {
                indices.push_back(i);
                indices.push_back(i + 1);
            }
        }
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

std::string CurvesTsv(const ChartCurves& curves, double Rmax,
                      const std::vector<std::string>& comments) {
    std::string text;
    for (const std::string& comment : comments) text += "# " + comment + "\n";
    text += "distance_km\te_real_dbuvm\te_free_dbuvm\te_p1546_dbuvm";
    for (const ChartP1546TimeCurve& curve : curves.p1546Times)
        text += "\te_p1546_t" + std::to_string(static_cast<int>(curve.t)) + "_dbuvm";
    text += '\n';
    if (!curves.HasCurves()) return text;
    const size_t last = std::min(NearestGridIndex(Rmax), curves.R.size() - 1);
    auto cell = [&text](double E) {
        text += '\t';
        if (!std::isnan(E)) text += RealToText(E);
    };
    for (size_t i = 0; i <= last; ++i) {
        text += GridDistanceText(i);
        cell(curves.Ereal[i]);
        cell(curves.Efree[i]);
        cell(i < curves.Ep1546.size() ? curves.Ep1546[i] : kNoValue);
        for (const ChartP1546TimeCurve& curve : curves.p1546Times)
            cell(i < curve.E.size() ? curve.E[i] : kNoValue);
        text += '\n';
    }
    return text;
}
