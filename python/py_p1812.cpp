// Recommendation ITU-R P.1812-8 on NumPy arrays: polemer.p1812.predict, one
// path profile with inputs broadcast over arrays, large ones shared out among
// threads without the GIL.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "meteorology.h"
#include "profilecsv.h"  // and with it the library's p1812.h
#include "py_convert.h"
#include "py_terrain.h"
#include "quoted.h"
#include "refractivitymaps.h"

namespace py = pybind11;
using pyconvert::Array;
using pyconvert::Column;
using pyconvert::ColumnOf;

namespace {

// A profile's points and, for a text, the line of each.
struct Points {
    std::vector<p1812::ProfilePoint> points;
    std::vector<std::size_t> lines;
};

// A profile given as the text of a CSV file (d_km, h_m, r_m, zone), or as the
// arrays of distances, heights and clutter heights and the zone names.
Points PointsOf(const py::object& profile) {
    Points p;
    if (py::isinstance<py::str>(profile)) {
        try {
            p1812::ProfileText text = p1812::ReadProfileText(profile.cast<std::string>());
            p.points = std::move(text.points);
            p.lines = std::move(text.lines);
        } catch (const p1812::ProfileSyntaxError& error) {
            throw py::value_error("profile, line " + std::to_string(error.line()) + ": " +
                                  error.what());
        }
    } else {
        const auto [d, h, r, zones] =
            profile.cast<std::tuple<Array, Array, Array, std::vector<std::string>>>();
        if (d.size() != h.size() || d.size() != r.size() ||
            static_cast<std::size_t>(d.size()) != zones.size()) {
            throw py::value_error("profile: its distances, heights and zones differ in number");
        }
        for (std::size_t i = 0; i < zones.size(); ++i) {
            p1812::Zone zone = p1812::Zone::Inland;
            if (!p1812::ZoneFromName(zones[i], zone)) {
                throw py::value_error("profile, point " + std::to_string(i) +
                                      ": the zone must be inland, coastal or sea, not " +
                                      Quoted(zones[i]));
            }
            p.points.push_back({d.data()[i], h.data()[i], r.data()[i], zone});
        }
    }
    try {
        p1812::CheckProfile(p.points);
    } catch (const p1812::ProfileError& error) {
        std::string where = "profile";
        if (const auto point = error.point()) {
            where += p.lines.empty() ? ", point " + std::to_string(*point)
                                     : ", line " + std::to_string(p.lines.at(*point));
        }
        throw py::value_error(where + ": " + error.what());
    }
    return p;
}

// The value of a map (its text; the name for errors) at a point.
double FromMap(const std::string& text, const char* name, p1812::GeoPoint at) {
    try {
        return p1812::ReadRefractivityMap(text).At(at.phi, at.psi);
    } catch (const p1812::MapSyntaxError& error) {
        throw py::value_error(std::string("maps: ") + name + ", line " +
                              std::to_string(error.line()) + ": " + error.what());
    }
}

// Why element i has no result.
struct Failure {
    std::size_t index = 0;
    int quantity = -1;  // the p1812::Quantity of an input error; -1 for an arithmetic failure
    std::string message;
};

py::tuple Predict1812(const pyconvert::Shape& shape, const py::dict& columns,
                      const std::string& polarization, const py::object& tx, const py::object& rx,
                      const py::object& profile, const std::optional<std::string>& deltaNMap,
                      const std::optional<std::string>& N0Map, unsigned threads) {
    p1812::Inputs base;
    if (polarization == "horizontal") {
        base.polarization = p1812::Polarization::Horizontal;
    } else if (polarization == "vertical") {
        base.polarization = p1812::Polarization::Vertical;
    } else {
        throw py::value_error("polarization must be horizontal or vertical, not " +
                              Quoted(polarization));
    }
    const terrain::GeoPoint t = pyterrain::PlaceOf(tx, "tx"), r = pyterrain::PlaceOf(rx, "rx");
    base.phiT = t.lat;
    base.psiT = t.lon;
    base.phiR = r.lat;
    base.psiR = r.lon;
    const Points points = PointsOf(profile);
    const double d = points.points.back().d;
    // §3.5: the maps are read at the path centre, d/2 along the great circle.
    const p1812::GeoPoint centre = p1812::PathCentre({t.lat, t.lon}, {r.lat, r.lon}, d);
    if (deltaNMap) base.deltaN = FromMap(*deltaNMap, p1812::kDeltaNMapName, centre);
    if (N0Map) base.N0 = FromMap(*N0Map, p1812::kN0MapName, centre);

    const std::size_t n = pyconvert::SizeOf(shape);
    const auto column = [&](const char* name) { return ColumnOf(columns, name, shape); };
    const Column cf = column("frequency"), cp = column("time"), cpL = column("locations"),
                 chtg = column("tx_mast_height"), chrg = column("rx_height"),
                 cdN = column("delta_n"), cN0 = column("n0"), cdct = column("dct"),
                 cdcr = column("dcr"), cerp = column("erp"), cwa = column("area_width"),
                 csigma = column("location_sigma");

    Array lb(static_cast<py::ssize_t>(n)), ep(static_cast<py::ssize_t>(n));
    double* lbOut = lb.mutable_data();
    double* epOut = ep.mutable_data();
    const auto one = [&](std::size_t i) {
        p1812::Inputs in = base;
        if (auto x = cf.At(i)) in.f = *x;
        if (auto x = cp.At(i)) in.p = *x;
        if (auto x = cpL.At(i)) in.pL = *x;
        if (auto x = chtg.At(i)) in.htg = *x;
        if (auto x = chrg.At(i)) in.hrg = *x;
        if (auto x = cdN.At(i)) in.deltaN = *x;
        if (auto x = cN0.At(i)) in.N0 = *x;
        in.dct = cdct.At(i);
        in.dcr = cdcr.At(i);
        if (auto x = cerp.At(i)) in.erp = *x;
        if (auto x = cwa.At(i)) in.wa = *x;
        in.sigmaL = csigma.At(i);
        const p1812::Result result = p1812::Predict(in, points.points);
        lbOut[i] = result.Lb;
        epOut[i] = result.Ep;
        return result.warnings;
    };

    struct Block {
        std::size_t from = 0, to = 0;
        std::uint32_t warnings = 0;
        std::optional<Failure> failure;
    };
    std::vector<Block> blocks;
    for (const auto& [from, to] : pyconvert::BlocksOf(n, threads))
        blocks.push_back({from, to, 0, std::nullopt});
    {
        py::gil_scoped_release release;
        pyconvert::RunBlocks(blocks.size(), [&](std::size_t b) {
            Block& block = blocks[b];
            for (std::size_t i = block.from; i < block.to && !block.failure; ++i) {
                try {
                    block.warnings |= one(i);
                } catch (const p1812::InputError& error) {
                    block.failure = Failure{i, static_cast<int>(error.quantity()), error.what()};
                } catch (const p1812::ArithmeticError& error) {
                    block.failure = Failure{i, -1, error.what()};
                }
            }
        });
    }
    std::uint32_t all = 0;
    for (const Block& block : blocks) {
        if (const auto& first = block.failure) {
            return py::make_tuple(d, lb, ep, std::vector<std::string>{}, first->index,
                                  first->quantity, first->message);
        }
        all |= block.warnings;
    }
    std::vector<std::string> texts;
    for (const p1812::Warning w : p1812::kAllWarnings) {
        if (all & static_cast<std::uint32_t>(w)) texts.emplace_back(p1812::WarningText(w));
    }
    return py::make_tuple(d, lb, ep, texts, py::none(), py::none(), py::none());
}

}  // namespace

void BindP1812(py::module_& m) {
    m.def("predict_1812", &Predict1812);
}
