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
#include <thread>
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

py::tuple Predict1546(std::size_t n, const std::string& environment, const std::string& path,
                      bool pathGiven, const std::optional<Array>& f, const std::optional<Array>& t,
                      const std::optional<Array>& q, const std::optional<Array>& heff,
                      const std::optional<Array>& ha, const std::optional<Array>& h2,
                      const std::optional<Array>& R2, const std::optional<Array>& R1,
                      const std::optional<Array>& tca, const std::optional<Array>& wa,
                      const std::optional<Array>& erp, const std::optional<Array>& d,
                      const std::optional<std::string>& profile, unsigned threads) {
    p1546::Inputs base;
    base.environment = pyconvert::EnvironmentOf(environment);
    if (pathGiven && !p1546::ZoneFromName(path, base.zone)) {
        throw py::value_error("path must be one of land, sea, warm-sea, cold-sea, not " +
                              Quoted(path));
    }

    const Column cf = ColumnOf(f, n), ct = ColumnOf(t, n), cq = ColumnOf(q, n),
                 cheff = ColumnOf(heff, n), cha = ColumnOf(ha, n), ch2 = ColumnOf(h2, n),
                 cR2 = ColumnOf(R2, n), cR1 = ColumnOf(R1, n), ctca = ColumnOf(tca, n),
                 cwa = ColumnOf(wa, n), cerp = ColumnOf(erp, n), cd = ColumnOf(d, n);

    // A profile's points, read once; each element analyses it with its own heights.
    std::vector<p1546::ProfilePoint> points;
    if (profile) {
        try {
            points = p1546::ReadProfileText(*profile).points;
        } catch (const p1546::ProfileSyntaxError& error) {
            throw py::value_error("profile, line " + std::to_string(error.line()) + ": " +
                                  error.what());
        }
    }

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
        if (profile) p1546::ApplyProfile(p1546::AnalyseProfile(points, *in.ha, in.h2), in);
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

    std::vector<Block> blocks;
    {
        py::gil_scoped_release release;
        // Small arrays on this thread; large ones in one block per thread
        // (threads = 0: one per core).
        const std::size_t cores =
            threads ? threads : std::max(1u, std::thread::hardware_concurrency());
        const std::size_t workers = n < 4096 ? 1 : cores;
        const std::size_t size = (n + workers - 1) / workers;
        for (std::size_t from = 0; from < n; from += size) {
            blocks.push_back(Block{from, std::min(n, from + size), 0, std::nullopt});
        }
        if (blocks.size() == 1) {
            run(blocks[0]);
        } else {
            std::vector<std::thread> workersRunning;
            for (Block& block : blocks) workersRunning.emplace_back([&run, &block] { run(block); });
            for (std::thread& worker : workersRunning) worker.join();
        }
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
