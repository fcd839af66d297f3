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
    double written = std::numeric_limits<double>::quiet_NaN();
    try {
        written = WrittenValue(R);
    } catch (const EFailure&) {
    }
    try {
        if (const auto values = ReadFieldStrengthValues(in, written)) {
            point.result = CalculateFieldStrength(*values);
        } else {
            point.result.outcome = Outcome::InvalidInput;
            point.result.frequencyMHz = BandFrequency(ParseBand(in.band));
        }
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
                out[0][i] = grid.At(i);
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
    return py::make_tuple(R, los, erp, ereal, efree, messages, all);
}

// The radius a threshold covers from 1 km and the farther stretches; the
// message of the first distance instead when it has one.
py::tuple CoverageOf(const py::dict& d, double threshold, double to, double step) {
    const FieldStrengthInputs in = InputsOf(d);
    const DistanceGrid grid = GridOf(kBasicCurveStart, to, step);
    const Point start = CalculateAt(in, grid.At(0));
    if (start.failure.empty() && start.result.outcome != Outcome::Results) {
        return py::make_tuple(py::none(), std::vector<std::pair<double, double>>{},
                              ResultsText(start.result));
    }
    const std::size_t n = grid.Rows();
    std::vector<char> covered(n);
    const auto blocks = pyconvert::BlocksOf(n, 0);
    {
        const py::gil_scoped_release release;
        pyconvert::RunBlocks(blocks.size(), [&](std::size_t b) {
            const ThreadMathErrorReport quiet([](const char*, const char*) {});
            for (std::size_t i = blocks[b].first; i < blocks[b].second; ++i) {
                const Point point = i == 0 ? start : CalculateAt(in, grid.At(i));
                covered[i] = point.failure.empty() && point.result.outcome == Outcome::Results &&
                             Reaches(point.result.Ereal, threshold, CoverageRule::AsWritten);
            }
        });
    }
    Coverage coverage;
    for (std::size_t i = 0; i < n; ++i) coverage.Add(grid.At(i), covered[i] != 0);
    py::object radius = py::none();
    if (coverage.Radius()) radius = py::float_(*coverage.Radius());
    return py::make_tuple(radius, coverage.Stretches(), py::none());
}

}  // namespace

void BindWindow(py::module_& m) {
    m.def("feeder_loss", &Feeder);
    m.def("sweep", &Sweep);
    m.def("coverage", &CoverageOf);
}
