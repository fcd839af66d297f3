#include "chartdata.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "coverage.h"

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The maths-error reports of one computation, recorded instead of shown; the
// front end's report comes back when the computation ends, however it ends.
class ReportRecorder {
  public:
    ReportRecorder(std::vector<std::string>& texts, const MathErrorReport& restore)
        : restore_(restore) {
        SetMathErrorReport([&texts](const char* function, const char* kind) {
            std::string text = MathErrorText(function, kind);
            if (std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(std::move(text));
        });
    }
    ~ReportRecorder() { SetMathErrorReport(restore_); }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

  private:
    const MathErrorReport& restore_;
};

// The bounds where the basic curve changes its law, and the ranges where it
// has none, for a line-of-sight distance Rlos [km].
void AddPieces(ChartCurves& curves) {
    const double Rlos = curves.Rlos;
    auto bound = [&](double R) {
        if (R >= kChartFrom && R <= kChartTo) curves.bounds.push_back(R);
    };
    // Within the line of sight: 1-10, 10-84 and 84-155 km; no law beyond.
    for (const double R : {10.0, 84.0, 155.0})
        if (R < Rlos) bound(R);
    bound(Rlos);
    // Beyond it: the decay up to 125 km, the straight line up to 600 km.
    for (const double R : {125.0, 600.0})
        if (R > Rlos) bound(R);
    std::sort(curves.bounds.begin(), curves.bounds.end());

    if (Rlos > 155) curves.unphysical.emplace_back(155, std::min(Rlos, kChartTo));
    const double farEnd = std::max(600.0, Rlos);
    if (farEnd < kChartTo) curves.unphysical.emplace_back(farEnd, kChartTo);
}

// Whether a value in tenths reaches the threshold as it is written: compared
// as its text reads back, the way `polemer-cli coverage` compares. Writing and
// reading back can move a value by a unit in its last place at most (more only
// beyond 15 significant digits), so only a value that close to the threshold
// takes the round trip.
bool Covered(double E, double threshold) {
    if (!std::isfinite(E) || std::fabs(E) >= 1e13 ||
        std::fabs(E - threshold) <= 1e-9 * std::max(1.0, std::fabs(E)))
        return std::isfinite(E) ? TextToReal(RealToText(E)) >= threshold : E >= threshold;
    return E >= threshold;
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

ChartCurves ComputeChartCurves(const FieldStrengthInputs& inputs, const MathErrorReport& report) {
    ChartCurves curves;
    const ReportRecorder recorder(curves.mathReports, report);
    const DistanceGrid grid(kChartFrom, kChartTo, kChartStep);

    FieldStrengthInputs in = inputs;
    curves.R.reserve(grid.Rows());
    curves.Ereal.reserve(grid.Rows());
    curves.Efree.reserve(grid.Rows());
    bool anyValue = false;
    for (size_t i = 0; i < grid.Rows(); ++i) {
        curves.R.push_back(grid.At(i));
        in.distance = GridDistanceText(i);
        try {
            const FieldStrengthResult result = CalculateFieldStrengthResult(in);
            if (result.outcome != Outcome::Results) {
                // A message does not depend on the distance: from 1 km on,
                // every distance gives the same.
                curves = ChartCurves{};
                curves.note = ResultsText(result);
                return curves;
            }
            if (!anyValue) {
                curves.frequencyMHz = result.frequencyMHz;
                curves.Rlos = result.Rlos;
                curves.ERP = RoundToTenth(result.ERP);
                anyValue = true;
            }
            curves.Ereal.push_back(result.Ereal);
            curves.Efree.push_back(result.Efree);
        } catch (const EFailure& failure) {
            if (curves.failure.empty()) {
                curves.failure = failure.what();
                curves.failureR = grid.At(i);
            }
            curves.Ereal.push_back(kNoValue);
            curves.Efree.push_back(kNoValue);
        }
    }
    if (!anyValue) {
        // A failure at every distance: its message in place of the curves.
        std::vector<std::string> reports = std::move(curves.mathReports);
        std::string failure = std::move(curves.failure);
        curves = ChartCurves{};
        curves.note = std::move(failure);
        curves.mathReports = std::move(reports);
        return curves;
    }
    AddPieces(curves);
    return curves;
}

ChartCoverage CoverageOf(const std::vector<double>& R, const std::vector<double>& E,
                         double threshold) {
    Coverage coverage;
    for (size_t i = 0; i < R.size() && i < E.size(); ++i) {
        // NaN compares false: a distance without a value is not covered.
        coverage.Add(R[i], Covered(E[i], threshold));
    }
    ChartCoverage result;
    result.radius = coverage.Radius();
    result.stretches = coverage.Stretches();
    return result;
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
    for (const std::vector<double>* E : {&curves.Ereal, &curves.Efree}) {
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

std::string CurvesTsv(const ChartCurves& curves, double Rmax) {
    std::string text = "distance_km\te_real_dbuvm\te_free_dbuvm\n";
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
        text += '\n';
    }
    return text;
}
