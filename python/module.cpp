// The compiled part of the Python module polemer: the libraries' calculations
// on numbers and NumPy arrays. The package's Python files give them their
// keyword arguments, named results and documentation.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "checkedarith.h"
#include "dem.h"
#include "fieldstrength.h"
#include "geodesy.h"
#include "map.h"
#include "mapfile.h"
#include "mapspec.h"
#include "mathfunc.h"
#include "names.h"
#include "network.h"
#include "p1546.h"
#include "profile.h"
#include "profiletext.h"
#include "quoted.h"
#include "resultstext.h"

namespace py = pybind11;

namespace {

// ---------------------------------------------------------------------------
// The main window's calculation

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

// ---------------------------------------------------------------------------
// P.1546 on arrays

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// One numeric input of a prediction: a pointer into a broadcast array, or absent.
struct Column {
    const double* data = nullptr;
    std::optional<double> At(std::size_t i) const {
        if (!data) return std::nullopt;
        return data[i];
    }
};

// The environments by the names the command reads.
p1546::Environment EnvironmentOf(const std::string& name) {
    p1546::Environment environment = p1546::Environment::Rural;
    if (!p1546::EnvironmentFromName(name, environment)) {
        throw py::value_error("environment must be one of " + p1546::EnvironmentNames() + ", not " +
                              Quoted(name));
    }
    return environment;
}

Column ColumnOf(const std::optional<Array>& array, std::size_t n) {
    if (!array) return {};
    if (static_cast<std::size_t>(array->size()) != n) {
        throw py::value_error("the arrays must be broadcast to one shape first");
    }
    return {array->data()};
}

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
    base.environment = EnvironmentOf(environment);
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

// ---------------------------------------------------------------------------
// Terrain and networks

// The elevation models of a process, read once: a worker of a cluster reads
// its files at its first task and keeps them for the next ones.
struct Models {
    terrain::ElevationModel dem;
    std::optional<terrain::ElevationModel> seaMask;
};
std::shared_ptr<const Models> ModelsOf(const std::vector<std::string>& dem,
                                       const std::optional<std::string>& seaMask) {
    static std::mutex mutex;
    static std::vector<std::string> key;
    static std::shared_ptr<const Models> cached;
    std::vector<std::string> wanted = dem;
    wanted.push_back(seaMask ? "mask:" + *seaMask : "no mask");
    const std::lock_guard lock(mutex);
    if (cached && key == wanted) return cached;
    auto models = std::make_shared<Models>();
    try {
        for (const std::string& path : dem) models->dem.Add(path);
    } catch (const terrain::RasterFileError& error) {
        throw py::value_error(std::string("dem: ") + error.what());
    }
    if (models->dem.Empty()) throw py::value_error("dem: no elevation file given");
    if (seaMask) {
        models->seaMask.emplace();
        try {
            models->seaMask->Add(*seaMask);
        } catch (const terrain::RasterFileError& error) {
            throw py::value_error(std::string("sea_mask: ") + error.what());
        }
    }
    key = std::move(wanted);
    cached = std::move(models);
    return cached;
}

template <typename T>
std::optional<T> Get(const py::dict& d, const char* name) {
    if (!d.contains(name) || d[name].is_none()) return std::nullopt;
    return d[name].cast<T>();
}

// A network's request from the keyword arguments of polemer.network.compute.
network::NetworkRequest NetworkRequestOf(const py::dict& d) {
    network::NetworkRequest r;
    const std::string stations = d["stations"].cast<std::string>();
    try {
        r.stations = network::ReadStations(stations);
    } catch (const network::StationsError& error) {
        throw py::value_error(std::string("stations: ") + error.what());
    }
    const auto radius = Get<double>(d, "radius");
    if (const auto rule = coverage::RadiusRule(radius.value_or(0))) {
        throw py::value_error("radius: " + *rule);
    }
    r.radius = *radius;
    if (const auto bounds = Get<std::array<double, 4>>(d, "bounds")) r.bounds = *bounds;
    if (const auto resolution = Get<double>(d, "resolution")) {
        if (const auto rule = coverage::ResolutionRule(*resolution)) {
            throw py::value_error("resolution: " + *rule);
        }
        r.resolution = *resolution / 3600;
    }
    r.common.t = Get<double>(d, "time").value_or(50);
    r.common.q = Get<double>(d, "locations").value_or(50);
    r.common.h2 = Get<double>(d, "rx_height").value_or(10);
    r.common.environment = EnvironmentOf(Get<std::string>(d, "environment").value_or("rural"));
    r.common.R2 = Get<double>(d, "rx_clutter_height");
    r.common.wa = Get<double>(d, "area_width").value_or(500);
    r.threshold = Get<double>(d, "threshold").value_or(network::kDefaultThreshold);
    if (const auto wanted = Get<std::string>(d, "wanted")) {
        for (std::size_t s = 0; s < r.stations.size(); ++s) {
            if (r.stations[s].id == *wanted) r.wanted = s;
        }
        if (!r.wanted) throw py::value_error("wanted: no station has the id " + Quoted(*wanted));
        const auto ratio = Get<double>(d, "protection_ratio");
        if (!ratio) throw py::value_error("wanted needs protection_ratio, in dB");
        r.protectionRatio = *ratio;
        r.channelSpacing =
            Get<double>(d, "channel_spacing").value_or(network::kDefaultChannelSpacing);
    }
    return r;
}

network::NetworkPlan PlanOf(const network::NetworkRequest& r, const Models& models) {
    try {
        return network::MakePlan(r, models.dem);
    } catch (const terrain::PatternError& error) {
        throw py::value_error(std::string("antenna_file: ") + error.what());
    } catch (const std::invalid_argument& error) {
        throw py::value_error(error.what());
    }
}

std::shared_ptr<const Models> ModelsOfRequest(const py::dict& d) {
    return ModelsOf(d["dem"].cast<std::vector<std::string>>(), Get<std::string>(d, "sea_mask"));
}

py::tuple GeoTransformOf(const terrain::GeoTransform& t) {
    return py::make_tuple(t.west, t.dlon, 0.0, t.north, 0.0, -t.dlat);
}

py::dict NetworkGrid(const py::dict& d) {
    const network::NetworkRequest r = NetworkRequestOf(d);
    const auto models = ModelsOfRequest(d);
    const network::NetworkPlan plan = PlanOf(r, *models);
    py::dict grid;
    grid["width"] = plan.grid.width;
    grid["height"] = plan.grid.height;
    grid["geotransform"] = GeoTransformOf(plan.grid.transform);
    std::vector<std::string> ids;
    for (const network::Station& s : r.stations) ids.push_back(s.id);
    grid["ids"] = ids;
    return grid;
}

py::array_t<float> RasterRows(const terrain::Raster& r) {
    py::array_t<float> a({static_cast<py::ssize_t>(r.height), static_cast<py::ssize_t>(r.width)});
    std::copy(r.values.begin(), r.values.end(), a.mutable_data());
    return a;
}

py::dict NetworkTile(const py::dict& d, std::size_t rowFrom, std::size_t rowTo, unsigned threads) {
    network::NetworkRequest r = NetworkRequestOf(d);
    r.threads = threads;
    const auto models = ModelsOfRequest(d);
    const network::NetworkPlan plan = PlanOf(r, *models);
    std::optional<network::Tile> tile;
    {
        py::gil_scoped_release release;
        tile = network::ComputeTile(r, plan, models->dem,
                                    models->seaMask ? &*models->seaMask : nullptr, rowFrom, rowTo);
    }
    py::dict out;
    out["composite"] = RasterRows(tile->bands.composite);
    out["best_server"] = RasterRows(tile->bands.bestServer);
    out["ci"] = tile->bands.ci ? py::object(RasterRows(*tile->bands.ci)) : py::none();
    py::array_t<std::uint32_t> served({static_cast<py::ssize_t>(tile->counts.stations),
                                       static_cast<py::ssize_t>(tile->counts.rows)});
    std::copy(tile->counts.served.begin(), tile->counts.served.end(), served.mutable_data());
    out["served_counts"] = served;
    if (tile->counts.protectedPixels) {
        out["protected_counts"] = py::array_t<std::uint32_t>(
            static_cast<py::ssize_t>(tile->counts.rows), tile->counts.protectedPixels->data());
    } else {
        out["protected_counts"] = py::none();
    }
    return out;
}

terrain::GeoTransform TransformOf(const py::tuple& t) {
    return {t[0].cast<double>(), t[3].cast<double>(), t[1].cast<double>(), -t[5].cast<double>()};
}

py::dict NetworkAreas(
    const py::dict& grid, const py::array_t<std::uint32_t, py::array::c_style>& served,
    const std::optional<py::array_t<std::uint32_t, py::array::c_style>>& protectedCounts) {
    network::RowCounts counts;
    counts.stations = static_cast<std::size_t>(served.shape(0));
    counts.rows = static_cast<std::size_t>(served.shape(1));
    counts.served.assign(served.data(), served.data() + served.size());
    if (protectedCounts) {
        counts.protectedPixels.emplace(protectedCounts->data(),
                                       protectedCounts->data() + protectedCounts->size());
    }
    const network::Areas areas = network::AreasOf(TransformOf(grid["geotransform"]), counts);
    py::dict out;
    out["served"] = areas.served;
    out["protected"] =
        areas.protectedArea ? py::object(py::float_(*areas.protectedArea)) : py::none();
    return out;
}

terrain::Raster RasterOf(const py::dict& grid, const py::array_t<float, py::array::c_style>& a) {
    terrain::Raster r;
    r.width = grid["width"].cast<std::size_t>();
    r.height = grid["height"].cast<std::size_t>();
    r.transform = TransformOf(grid["geotransform"]);
    if (static_cast<std::size_t>(a.size()) != r.width * r.height) {
        throw py::value_error("a band is not of the grid's size");
    }
    r.values.assign(a.data(), a.data() + a.size());
    return r;
}

void NetworkWrite(
    const std::string& path, const py::dict& grid,
    const std::vector<std::pair<std::string, py::array_t<float, py::array::c_style>>>& bands) {
    std::vector<terrain::Raster> rasters;
    for (const auto& band : bands) rasters.push_back(RasterOf(grid, band.second));
    std::vector<terrain::NamedBand> named;
    for (std::size_t i = 0; i < bands.size(); ++i) named.push_back({bands[i].first, &rasters[i]});
    try {
        terrain::WriteGeoTiffBands(path, named, {{"POLEMER_METHOD", "ITU-R P.1546-6"}});
    } catch (const terrain::MapFileError& error) {
        throw py::value_error(error.what());
    }
}

// A place given as (lat, lon) or as a text the commands read.
terrain::GeoPoint PlaceOf(const py::handle& place, const char* name) {
    try {
        if (py::isinstance<py::str>(place))
            return terrain::ParseGeoPoint(place.cast<std::string>());
        const auto pair = place.cast<std::pair<double, double>>();
        return terrain::ParseGeoPoint(terrain::GeoPointText({pair.first, pair.second}));
    } catch (const terrain::CoordinateError& error) {
        throw py::value_error(std::string(name) + ": " + error.what());
    } catch (const py::cast_error&) {
        throw py::type_error(std::string(name) +
                             " must be (lat, lon) or a text such as '55.75,37.62'");
    }
}

py::tuple TerrainProfile(const std::vector<std::string>& dem,
                         const std::optional<std::string>& seaMask, const py::object& from,
                         const py::object& to, std::optional<double> step) {
    const auto models = ModelsOf(dem, seaMask);
    const terrain::GeoPoint a = PlaceOf(from, "from_"), b = PlaceOf(to, "to");
    for (const auto& [place, name] : {std::pair{a, "from_"}, std::pair{b, "to"}}) {
        try {
            (void)models->dem.Height(place);
        } catch (const terrain::NoHeightError& error) {
            throw py::value_error(std::string(name) + ": " + error.what());
        }
    }
    std::vector<p1546::ProfilePoint> points;
    try {
        points = terrain::MakeProfile(models->dem, models->seaMask ? &*models->seaMask : nullptr, a,
                                      b, step.value_or(models->dem.PostSpacingMetres()));
    } catch (const terrain::ProfileMakingError& error) {
        throw py::value_error(error.what());
    }
    py::array_t<double> distance(static_cast<py::ssize_t>(points.size())),
        height(static_cast<py::ssize_t>(points.size()));
    std::vector<std::string> zones;
    for (std::size_t i = 0; i < points.size(); ++i) {
        distance.mutable_data()[i] = points[i].distance;
        height.mutable_data()[i] = points[i].height;
        switch (points[i].zone) {
            case p1546::Zone::Land:
                zones.emplace_back("land");
                break;
            case p1546::Zone::Sea:
                zones.emplace_back("sea");
                break;
            case p1546::Zone::WarmSea:
                zones.emplace_back("warm-sea");
                break;
            case p1546::Zone::ColdSea:
                zones.emplace_back("cold-sea");
                break;
        }
    }
    return py::make_tuple(distance, height, zones);
}

// A coverage map as polemer-cli map computes it.
py::tuple TerrainMap(const py::dict& d) {
    const auto models =
        ModelsOf(d["dem"].cast<std::vector<std::string>>(), Get<std::string>(d, "sea_mask"));
    coverage::MapRequest request;
    request.tx = PlaceOf(d["tx"], "tx");
    try {
        (void)models->dem.Height(request.tx);
    } catch (const terrain::NoHeightError& error) {
        throw py::value_error(std::string("tx: ") + error.what());
    }
    request.radius = d["radius"].cast<double>();
    if (const auto rule = coverage::RadiusRule(request.radius)) {
        throw py::value_error("radius: " + *rule);
    }
    if (const auto resolution = Get<double>(d, "resolution")) {
        if (const auto rule = coverage::ResolutionRule(*resolution)) {
            throw py::value_error("resolution: " + *rule);
        }
        request.resolution = *resolution / 3600;
    }
    p1546::Inputs& in = request.inputs;
    in.f = d["frequency"].cast<double>();
    in.t = Get<double>(d, "time").value_or(50);
    in.q = Get<double>(d, "locations").value_or(50);
    in.ha = Get<double>(d, "tx_mast_height");
    if (!in.ha)
        throw py::value_error("map needs tx_mast_height, the antenna's height above ground");
    in.h2 = Get<double>(d, "rx_height").value_or(10);
    in.environment = EnvironmentOf(Get<std::string>(d, "environment").value_or("rural"));
    in.R2 = Get<double>(d, "rx_clutter_height");
    in.R1 = Get<double>(d, "tx_clutter_height");
    in.wa = Get<double>(d, "area_width").value_or(500);
    coverage::MapSpec spec;
    if (const auto erp = Get<double>(d, "erp")) {
        in.erp = *erp;
    } else {
        // The e.r.p. of power, gain and feeder loss, as the command makes it [dBkW].
        spec.erpParts = coverage::ErpParts{Get<double>(d, "power").value_or(1000),
                                           Get<double>(d, "gain").value_or(0),
                                           Get<double>(d, "feeder_loss").value_or(0)};
    }
    std::optional<terrain::AntennaPattern> pattern;
    if (const auto antenna = Get<std::string>(d, "antenna")) {
        try {
            pattern =
                terrain::ReadAntennaPattern(*antenna).Turned(Get<double>(d, "azimuth").value_or(0));
        } catch (const terrain::PatternError& error) {
            throw py::value_error(std::string("antenna: ") + error.what());
        }
        request.pattern = &*pattern;
    }
    request.threads = Get<unsigned>(d, "threads").value_or(0);
    // Every input the method refuses is refused before any work, as the command does.
    spec.tx = request.tx;
    spec.radius = request.radius;
    spec.inputs = in;
    if (const auto faults = spec.Check(); !faults.empty()) {
        throw py::value_error(faults.front().why);
    }
    request.inputs = spec.PixelInputs();
    std::optional<terrain::Raster> raster;
    try {
        py::gil_scoped_release release;
        raster = coverage::ComputeMap(models->dem, models->seaMask ? &*models->seaMask : nullptr,
                                     request);
    } catch (const std::invalid_argument& error) {
        throw py::value_error(error.what());
    }
    if (const auto output = Get<std::string>(d, "output")) {
        try {
            terrain::WriteGeoTiff(*output, *raster, {{"POLEMER_METHOD", "ITU-R P.1546-6"}});
            if (const auto kml = Get<std::string>(d, "kml")) {
                terrain::WriteKml(*kml, *raster, d["threshold"].cast<double>());
            }
        } catch (const terrain::MapFileError& error) {
            throw py::value_error(error.what());
        }
    }
    return py::make_tuple(RasterRows(*raster), GeoTransformOf(raster->transform));
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled calculations of polemer; use the package's functions.";
    m.def("field_strength", &FieldStrength);
    m.def("predict_1546", &Predict1546);
    m.attr("NODATA") = terrain::Raster::kNodata;
    m.def("terrain_profile", &TerrainProfile);
    m.def("terrain_map", &TerrainMap);
    m.def("network_grid", &NetworkGrid);
    m.def("network_tile", &NetworkTile);
    m.def("network_areas", &NetworkAreas);
    m.def("network_write", &NetworkWrite);
}
