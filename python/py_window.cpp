// The main window's other calculations on its texts: polemer.feeder_loss (the
// feeder dialog), polemer.sweep and polemer.coverage (the calculation along a
// grid of distances and the radius a threshold covers).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "checkedarith.h"
#include "coverage.h"
#include "feederloss.h"
#include "fieldstrength.h"
#include "mathfunc.h"
#include "numbertext.h"
#include "py_convert.h"
#include "resultstext.h"

namespace py = pybind11;

namespace {

// The loss [dB], or nothing where the dialog shows "ошибка".
std::optional<double> Feeder(const std::string& band, const std::string& length,
                             const std::string& attenuation, const std::string& atFrequency) {
    FeederLossInputs in;
    in.length = length;
    in.attenuation = attenuation;
    in.atFrequency = atFrequency;
    try {
        return FeederLoss(in, BandFrequency(ParseBand(band)));
    } catch (const EFailure& failure) {
        throw py::value_error(failure.what());
    }
}

// The window's eleven texts from the dict of the package's texts.
FieldStrengthInputs InputsOf(const py::dict& d) {
    FieldStrengthInputs in;
    const std::pair<const char*, std::string FieldStrengthInputs::*> fields[] = {
        {"band", &FieldStrengthInputs::band},
        {"power", &FieldStrengthInputs::power},
        {"feeder_loss", &FieldStrengthInputs::feederLoss},
        {"gain", &FieldStrengthInputs::gain},
        {"terrain", &FieldStrengthInputs::terrain},
        {"tx_height", &FieldStrengthInputs::txHeight},
        {"rx_height", &FieldStrengthInputs::rxHeight},
        {"locations", &FieldStrengthInputs::locations},
        {"time", &FieldStrengthInputs::time},
        {"density", &FieldStrengthInputs::density}};
    for (const auto& [name, member] : fields) {
        if (auto text = pyconvert::Get<std::string>(d, name)) in.*member = *text;
    }
    return in;
}

DistanceGrid GridOf(double from, double to, double step) {
    try {
        return DistanceGrid(from, to, step);
    } catch (const DistanceGrid::Error& error) {
        throw py::value_error(std::string("the distances: ") + error.what());
    }
}

// One distance of a grid, computed as the commands compute it: with the
// distance's text as its row writes it. The failure's message, if any.
struct Point {
    FieldStrengthResult result;
    std::string failure;
};
Point CalculateAt(const FieldStrengthInputs& in, double R) {
    Point point;
    try {
        point.result = CalculateFieldStrengthAt(in, R);
    } catch (const EFailure& failure) {
        point.failure = failure.what();
    }
    return point;
}

// The rows of a sweep: distances, the four results (NaN where a row has a
// message), each row's message ("" with results) and the maths-error reports.
py::tuple Sweep(const py::dict& d, double from, double to, double step) {
    const FieldStrengthInputs in = InputsOf(d);
    const DistanceGrid grid = GridOf(from, to, step);
    const std::size_t n = grid.Rows();
    pyconvert::Array R(static_cast<py::ssize_t>(n)), los(static_cast<py::ssize_t>(n)),
        erp(static_cast<py::ssize_t>(n)), ereal(static_cast<py::ssize_t>(n)),
        efree(static_cast<py::ssize_t>(n));
    std::vector<std::string> messages(n);
    const auto blocks = pyconvert::BlocksOf(n, 0);
    std::vector<std::vector<std::string>> reports(blocks.size());
    double* out[] = {R.mutable_data(), los.mutable_data(), erp.mutable_data(), ereal.mutable_data(),
                     efree.mutable_data()};
    {
        const py::gil_scoped_release release;
        pyconvert::RunBlocks(blocks.size(), [&](std::size_t b) {
            const ThreadMathErrorReport report([&reports, b](const char* f, const char* kind) {
                reports[b].push_back(MathErrorText(f, kind));
            });
            for (std::size_t i = blocks[b].first; i < blocks[b].second; ++i) {
                const Point point = CalculateAt(in, grid.At(i));
                const double none = std::numeric_limits<double>::quiet_NaN();
                const bool results =
                    point.failure.empty() && point.result.outcome == Outcome::Results;
                out[0][i] = WrittenValue(grid.At(i));
                out[1][i] = results ? RoundToTenth(point.result.Rlos) : none;
                out[2][i] = results ? RoundToTenth(point.result.ERP) : none;
                out[3][i] = results ? point.result.Ereal : none;
                out[4][i] = results ? point.result.Efree : none;
                if (!point.failure.empty()) {
                    messages[i] = point.failure;
                } else if (!results) {
                    messages[i] = ResultsText(point.result);
                }
            }
        });
    }
    std::vector<std::string> all;
    for (const auto& block : reports) all.insert(all.end(), block.begin(), block.end());
    std::vector<std::string> warnings;
    for (std::size_t i = 0; i < n; ++i) {
        // A row of results (one without a message) with an infinity or a NaN.
        bool finite = true;
        for (std::size_t k = 1; k < 5; ++k) finite = finite && std::isfinite(out[k][i]);
        if (messages[i].empty() && !finite) {
            warnings.push_back("a result is not a finite number, first at " +
                               RealToText(grid.At(i)) +
                               " km: the inputs lie beyond the range of the formulas");
            break;
        }
    }
    return py::make_tuple(R, los, erp, ereal, efree, messages, all, warnings);
}

// A note on a covered stretch, in the words of polemer-cli coverage.
std::string NoteText(const StretchNote& note, const DistanceGrid& grid) {
    const std::string stretch = note.first == 0
                                    ? "the radius " + RealToText(grid.At(note.last)) + " km"
                                    : "the stretch " + RealToText(grid.At(note.first)) + " to " +
                                          RealToText(grid.At(note.last)) + " km";
    if (note.kind == StretchNote::Kind::BeginsAtStep) {
        return stretch + " begins at a step of the formulas, at " +
               (note.lineOfSight
                    ? "the line-of-sight distance " + RealToText(RoundToTenth(note.bound)) + " km"
                    : RealToText(note.bound) + " km");
    }
    return stretch + " reaches " + RealToText(grid.At(note.noLaw)) +
           " km, where the basic curve has no law: there the field strength has no physical "
           "meaning";
}

// The radius a threshold covers from 1 km and the farther stretches; the
// message of the first distance instead when it has one.
py::tuple CoverageOf(const py::dict& d, double threshold, double to, double step) {
    const FieldStrengthInputs in = InputsOf(d);
    const DistanceGrid grid = GridOf(kBasicCurveStart, to, step);
    const Point start = CalculateAt(in, grid.At(0));
    if (start.failure.empty() && start.result.outcome != Outcome::Results) {
        return py::make_tuple(py::none(), std::vector<std::pair<double, double>>{},
                              ResultsText(start.result), std::vector<std::string>{});
    }
    const std::size_t n = grid.Rows();
    // Per row: covered, covered where the basic curve has no law, not finite.
    enum : char { kCovered = 1, kNoLaw = 2, kNotFinite = 4 };
    std::vector<char> flags(n);
    const auto blocks = pyconvert::BlocksOf(n, 0);
    {
        const py::gil_scoped_release release;
        pyconvert::RunBlocks(blocks.size(), [&](std::size_t b) {
            const ThreadMathErrorReport quiet([](const char*, const char*) {});
            for (std::size_t i = blocks[b].first; i < blocks[b].second; ++i) {
                const Point point = i == 0 ? start : CalculateAt(in, grid.At(i));
                if (!point.failure.empty() || point.result.outcome != Outcome::Results) continue;
                char& f = flags[i];
                if (!std::isfinite(point.result.Ereal)) f |= kNotFinite;
                if (Reaches(point.result.Ereal, threshold, CoverageRule::AsWritten)) {
                    f |= kCovered;
                    if (!BasicCurveHasLaw(WrittenValue(grid.At(i)), point.result.Rlos)) f |= kNoLaw;
                }
            }
        });
    }
    // The line-of-sight distance, the same wherever the calculation gives
    // results; asked at a covered distance when 1 km failed.
    std::optional<double> Rlos;
    if (start.failure.empty()) Rlos = start.result.Rlos;
    StretchNotes notes([&grid](std::size_t row) { return WrittenValue(grid.At(row)); },
                       [&](std::size_t row) {
                           if (!Rlos) {
                               const ThreadMathErrorReport quiet([](const char*, const char*) {});
                               Rlos = CalculateAt(in, grid.At(row)).result.Rlos;
                           }
                           return *Rlos;
                       });
    // The distances as the command writes them (to 15 significant digits).
    Coverage coverage;
    std::optional<std::size_t> notFinite;
    for (std::size_t i = 0; i < n; ++i) {
        coverage.Add(WrittenValue(grid.At(i)), (flags[i] & kCovered) != 0);
        notes.Add(i, (flags[i] & kCovered) != 0, (flags[i] & kNoLaw) != 0);
        if ((flags[i] & kNotFinite) && !notFinite) notFinite = i;
    }
    notes.Finish();
    std::vector<std::string> warnings;
    for (const StretchNote& note : notes.Notes()) warnings.push_back(NoteText(note, grid));
    if (notFinite) {
        warnings.push_back("the real field strength is not a finite number, first at " +
                           RealToText(grid.At(*notFinite)) +
                           " km: the inputs lie beyond the range of the formulas");
    }
    py::object radius = py::none();
    if (coverage.Radius()) radius = py::float_(*coverage.Radius());
    return py::make_tuple(radius, coverage.Stretches(), py::none(), warnings);
}

}  // namespace

void BindWindow(py::module_& m) {
    m.def("feeder_loss", &Feeder);
    m.def("sweep", &Sweep);
    m.def("coverage", &CoverageOf);
}
