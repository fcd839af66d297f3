// Recommendation ITU-R P.1546-6 on NumPy arrays: polemer.p1546.predict, its
// large arrays shared out among threads without the GIL.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "p1546.h"
#include "profiletext.h"
#include "py_convert.h"
#include "quoted.h"

namespace py = pybind11;
using pyconvert::Array;
using pyconvert::Column;
using pyconvert::ColumnOf;

namespace {

// Why element i has no result.
struct Failure {
    std::size_t index = 0;
    p1546::Quantity quantity = p1546::Quantity::Distance;
    bool arithmetic = false;
    std::string message;
};

// A profile given as its text, or as the arrays and zone names of a profile
// that polemer.terrain.profile returns.
std::vector<p1546::ProfilePoint> PointsOf(const py::object& profile) {
    if (py::isinstance<py::str>(profile)) {
        try {
            return p1546::ReadProfileText(profile.cast<std::string>()).points;
        } catch (const p1546::ProfileSyntaxError& error) {
            throw py::value_error("profile, line " + std::to_string(error.line()) + ": " +
                                  error.what());
        }
    }
    const auto [distance, height, zones] =
        profile.cast<std::tuple<Array, Array, std::vector<std::string>>>();
    if (distance.size() != height.size() ||
        static_cast<std::size_t>(distance.size()) != zones.size()) {
        throw py::value_error("profile: its distances, heights and zones differ in number");
    }
    std::vector<p1546::ProfilePoint> points;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        p1546::Zone zone = p1546::Zone::Land;
        if (!p1546::ZoneFromName(zones[i], zone)) {
            throw py::value_error("profile: point " + std::to_string(i) +
                                  " has no zone land, sea, warm-sea or cold-sea but " +
                                  Quoted(zones[i]));
        }
        points.push_back({distance.data()[i], height.data()[i], zone});
    }
    return points;
}

py::tuple Predict1546(const pyconvert::Shape& shape, const std::string& environment,
                      const std::string& path, bool pathGiven, const py::dict& columns,
                      const py::object& profile, unsigned threads) {
    p1546::Inputs base;
    base.environment = pyconvert::EnvironmentOf(environment);
    if (pathGiven && !p1546::ZoneFromName(path, base.zone)) {
        throw py::value_error("path must be one of land, sea, warm-sea, cold-sea, not " +
                              Quoted(path));
    }
    const std::size_t n = pyconvert::SizeOf(shape);
    const auto column = [&](const char* name) { return ColumnOf(columns, name, shape); };
    const Column cf = column("frequency"), ct = column("time"), cq = column("locations"),
                 cheff = column("tx_height"), cha = column("tx_mast_height"),
                 ch2 = column("rx_height"), cR2 = column("rx_clutter_height"),
                 cR1 = column("tx_clutter_height"), ctca = column("tca"),
                 cwa = column("area_width"), cerp = column("erp"), cd = column("distance"),
                 csigma = column("location_sigma");

    // A profile's points, read once; each element analyses it with its own heights.
    const bool withProfile = !profile.is_none();
    std::vector<p1546::ProfilePoint> points;
    if (withProfile) points = PointsOf(profile);

    Array e(static_cast<py::ssize_t>(n)), lb(static_cast<py::ssize_t>(n));
    double* eOut = e.mutable_data();
    double* lbOut = lb.mutable_data();

    // One element: its warnings, or an exception of the library.
    const auto one = [&](std::size_t i) {
        p1546::Inputs in = base;
        if (auto x = cf.At(i)) in.f = *x;
        if (auto x = ct.At(i)) in.t = *x;
        if (auto x = cq.At(i)) in.q = *x;
        if (auto x = cheff.At(i)) in.heff = *x;
        in.ha = cha.At(i);
        if (auto x = ch2.At(i)) in.h2 = *x;
        in.R2 = cR2.At(i);
        in.R1 = cR1.At(i);
        in.tca = ctca.At(i);
        if (auto x = cwa.At(i)) in.wa = *x;
        if (auto x = cerp.At(i)) in.erp = *x;
        if (auto x = cd.At(i)) in.d = *x;
        in.sigmaL = csigma.At(i);
        if (withProfile) p1546::ApplyProfile(p1546::AnalyseProfile(points, *in.ha, in.h2), in);
        const p1546::Result r = p1546::Predict(in);
        eOut[i] = r.E;
        lbOut[i] = r.Lb;
        return r.warnings;
    };

    // A block of elements in order: the union of their warnings and the first
    // element without a result, if any.
    struct Block {
        std::size_t from = 0, to = 0;
        std::uint32_t warnings = 0;
        std::optional<Failure> failure;
    };
    const auto run = [&one](Block& block) {
        for (std::size_t i = block.from; i < block.to; ++i) {
            try {
                block.warnings |= one(i);
            } catch (const p1546::InputError& error) {
                block.failure = Failure{i, error.quantity(), false, error.what()};
            } catch (const p1546::ProfileError& error) {
                block.failure = Failure{i, p1546::Quantity::Distance, false,
                                        std::string("profile: ") + error.what()};
            } catch (const p1546::ArithmeticError& error) {
                block.failure = Failure{i, p1546::Quantity::Distance, true, error.what()};
            }
            if (block.failure) return;
        }
    };

    const auto ranges = pyconvert::BlocksOf(n, threads);
    std::vector<Block> blocks;
    for (const auto& [from, to] : ranges) blocks.push_back(Block{from, to, 0, std::nullopt});
    {
        py::gil_scoped_release release;
        pyconvert::RunBlocks(blocks.size(), [&](std::size_t block) { run(blocks[block]); });
    }

    std::uint32_t all = 0;
    for (const Block& block : blocks) {
        if (const auto& first = block.failure) {
            return py::make_tuple(e, lb, std::vector<std::string>{}, first->index,
                                  static_cast<int>(first->quantity), first->arithmetic,
                                  first->message);
        }
        all |= block.warnings;
    }
    std::vector<std::string> texts;
    for (const p1546::Warning w : p1546::kAllWarnings) {
        if (all & static_cast<std::uint32_t>(w)) texts.emplace_back(p1546::WarningText(w));
    }
    return py::make_tuple(e, lb, texts, py::none(), py::none(), false, py::none());
}

}  // namespace

void BindP1546(py::module_& m) {
    m.def("predict_1546", &Predict1546);
}
