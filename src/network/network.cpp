#include "network.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "memory.h"
#include "pool.h"
#include "profile.h"
#include "quoted.h"

namespace network {

using terrain::GeoTransform;
using terrain::Raster;

namespace {

// The index of a grid line: a pixel centre at k·res.
long long Index(double edge, double res, double half) {
    return std::llround(edge / res + half);
}

// Each station's own map: its request (pointing to its pattern) and where its
// grid lies in the network's, to compute its pixels as its map computes them.
class StationWalk {
  public:
    explicit StationWalk(const NetworkPlan& plan) : plan_(plan), maps_(plan.maps) {
        const double res = plan.grid.transform.dlat;
        kN_ = Index(plan.grid.transform.north, res, -0.5);
        kW_ = Index(plan.grid.transform.west, res, 0.5);
        for (std::size_t s = 0; s < maps_.size(); ++s) {
            maps_[s].pattern = plan.hasPattern[s] ? &plan.patterns[s] : nullptr;
            mapN_.push_back(Index(plan.mapGrids[s].north, res, -0.5));
            mapW_.push_back(Index(plan.mapGrids[s].west, res, 0.5));
        }
    }

    // Station s on row `row` of the network's grid: `add(column, E)` for each
    // of its pixels with a value, at the place its own map puts the pixel's centre.
    template <typename Add>
    void Row(std::size_t s, std::size_t row, terrain::ProfileMaker& maker, Add&& add) const {
        const long long mapRow = mapN_[s] - (kN_ - static_cast<long long>(row));
        if (mapRow < 0 || mapRow >= static_cast<long long>(plan_.mapHeights[s])) return;
        const GeoTransform& own = plan_.mapGrids[s];
        const double lat = own.RowCentreLat(static_cast<std::size_t>(mapRow));
        const long long offset = mapW_[s] - kW_;  // the map's first column in the grid
        const long long first = std::max(0LL, offset);
        const long long last = std::min(static_cast<long long>(plan_.grid.width),
                                        offset + static_cast<long long>(plan_.mapWidths[s]));
        for (long long c = first; c < last; ++c) {
            const terrain::GeoPoint place{
                lat, own.ColumnCentreLon(static_cast<std::size_t>(c - offset))};
            if (const auto E = coverage::MapValue(maps_[s], maker, place)) {
                add(static_cast<std::size_t>(c), static_cast<float>(*E));
            }
        }
    }

  private:
    const NetworkPlan& plan_;
    std::vector<coverage::MapRequest> maps_;
    long long kN_ = 0, kW_ = 0;
    std::vector<long long> mapN_, mapW_;
};

}  // namespace

coverage::MapSpec StationSpec(const NetworkRequest& request, std::size_t s) {
    const Station& station = request.stations.at(s);
    coverage::MapSpec spec;
    spec.tx = {station.lat, station.lon};
    spec.radius = request.radius;
    if (request.resolution > 0) spec.resolution = request.resolution * 3600;
    spec.antenna = station.antennaFile;
    spec.azimuth = station.azimuth.value_or(0);
    spec.inputs = request.common;
    spec.inputs.f = station.frequency;
    spec.inputs.ha = station.mastHeight;
    spec.inputs.erp = station.erp;
    spec.threads = request.threads;
    return spec;
}

double TileBytes(const NetworkPlan& plan, std::size_t rows) {
    // The composite's power (a double), the strongest field and its station,
    // the composite's and the best server's bands; with a wanted station its
    // field, its interference (a double) and the C/I band; [bytes a pixel].
    const double perPixel = plan.combine.wanted ? 40 : 24;
    return perPixel * static_cast<double>(plan.grid.width) * static_cast<double>(rows);
}

NetworkPlan MakePlan(const NetworkRequest& request, const terrain::ElevationModel& dem) {
    if (request.stations.empty()) throw NetworkError("a network needs at least one station");
    if (request.wanted && *request.wanted >= request.stations.size()) {
        throw NetworkError("the wanted station is not one of the stations");
    }
    const double res = request.resolution > 0 ? request.resolution : dem.PostSpacingDegrees();
    const double step = dem.PostSpacingMetres();
    NetworkPlan plan;
    long long kN = 0, kS = 0, kW = 0, kE = 0;  // pixel centres k·res, inclusive
    // A station off the model has no map, and a swapped one would stretch the
    // grid over half a continent: both refused before any grid is made, as
    // are the inputs a map of the station alone refuses.
    for (std::size_t s = 0; s < request.stations.size(); ++s) {
        const Station& station = request.stations[s];
        if (const auto fault = coverage::CheckPlace(dem, {station.lat, station.lon})) {
            throw StationError(s, "station " + Quoted(station.id) + ": " + fault->why);
        }
        // What a map of the station alone refuses, the network refuses.
        if (const auto faults = StationSpec(request, s).Check(); !faults.empty()) {
            throw StationError(s, "station " + Quoted(station.id) + ": " + faults.front().why);
        }
    }
    for (std::size_t s = 0; s < request.stations.size(); ++s) {
        const Station& station = request.stations[s];
        // A map's profiles use the model's post spacing as their step.
        coverage::MapRequest map = coverage::RequestOf(StationSpec(request, s), nullptr);
        map.resolution = res;
        map.step = step;
        // The pattern is pointed to by each tile's own copy of the request.
        plan.hasPattern.push_back(!station.antennaFile.empty());
        plan.patterns.push_back(station.antennaFile.empty()
                                    ? terrain::AntennaPattern()
                                    : terrain::ReadAntennaPattern(station.antennaFile)
                                          .Turned(station.azimuth.value_or(0)));
        const Raster grid = coverage::MapGrid(map, dem);
        const long long n = Index(grid.transform.north, res, -0.5);
        const long long w = Index(grid.transform.west, res, 0.5);
        const long long south = n - static_cast<long long>(grid.height) + 1;
        const long long east = w + static_cast<long long>(grid.width) - 1;
        if (s == 0) {
            kN = n, kS = south, kW = w, kE = east;
        } else {
            kN = std::max(kN, n), kS = std::min(kS, south);
            kW = std::min(kW, w), kE = std::max(kE, east);
        }
        plan.maps.push_back(map);
        plan.mapGrids.push_back(grid.transform);
        plan.mapWidths.push_back(grid.width);
        plan.mapHeights.push_back(grid.height);
    }
    if (request.bounds) {
        const auto [south, west, north, east] = *request.bounds;
        if (auto rule = coverage::BoundsRule(south, west, north, east)) {
            throw NetworkError(std::move(*rule));
        }
        kN = static_cast<long long>(std::floor(north / res));
        kS = static_cast<long long>(std::ceil(south / res));
        kW = static_cast<long long>(std::ceil(west / res));
        kE = static_cast<long long>(std::floor(east / res));
        if (kN < kS || kE < kW) throw NetworkError("the bounds hold no pixel centre");
    }
    const double rows = static_cast<double>(kN - kS + 1),
                 columns = static_cast<double>(kE - kW + 1);
    if (!(rows * columns <= 2147483648.0)) {
        throw NetworkError("the grid would have more than 2^31 pixels: a coarser resolution");
    }
    plan.grid.width = static_cast<std::size_t>(columns);
    plan.grid.height = static_cast<std::size_t>(rows);
    plan.grid.transform = {(kW - 0.5) * res, (kN + 0.5) * res, res, res};

    plan.combine.wanted = request.wanted;
    plan.combine.threshold = request.threshold;
    plan.combine.protectionRatio = request.protectionRatio;
    if (request.wanted) {
        const double f = request.stations[*request.wanted].frequency;
        for (const Station& station : request.stations) {
            plan.combine.coChannel.push_back(std::abs(station.frequency - f) <
                                             request.channelSpacing);
        }
    }
    return plan;
}

std::optional<Tile> ComputeTile(const NetworkRequest& request, const NetworkPlan& plan,
                                const terrain::ElevationModel& dem,
                                const terrain::ElevationModel* seaMask, std::size_t rowFrom,
                                std::size_t rowTo, const coverage::Progress& progress) {
    const std::size_t width = plan.grid.width;
    rowTo = std::min(rowTo, plan.grid.height);
    if (rowFrom > rowTo) throw std::invalid_argument("a tile's rows run backwards");
    const std::size_t rows = rowTo - rowFrom;
    const double res = plan.grid.transform.dlat;
    GeoTransform tileGrid = plan.grid.transform;
    tileGrid.north -= static_cast<double>(rowFrom) * res;
    terrain::CheckMemory(static_cast<std::uint64_t>(TileBytes(plan, rows)), "the network's grid");
    Combiner combiner(tileGrid, width, rows, plan.maps.size(), plan.combine);

    const StationWalk walk(plan);
    const auto computeRow = [&](std::size_t row, terrain::ProfileMaker& maker) {
        for (std::size_t s = 0; s < plan.maps.size(); ++s) {
            walk.Row(s, rowFrom + row, maker, [&](std::size_t column, float E) {
                combiner.AddPixel(s, row * width + column, E);
            });
        }
    };

    const bool done = coverage::RunRows(
        rows, request.threads,
        [&]() -> coverage::RowWork {
            return [&, maker = std::make_shared<terrain::ProfileMaker>(dem, seaMask)](
                       std::size_t row, const std::atomic<bool>&) { computeRow(row, *maker); };
        },
        progress, "network");
    if (!done) return std::nullopt;
    return Tile{rowFrom, rowTo, combiner.Finish(), combiner.Counts()};
}

Raster StationMap(const NetworkPlan& plan, const terrain::ElevationModel& dem,
                  const terrain::ElevationModel* seaMask, std::size_t s) {
    if (s >= plan.maps.size()) throw std::invalid_argument("no such station");
    Raster map = plan.grid;
    map.values.assign(map.width * map.height, Raster::kNodata);
    const StationWalk walk(plan);
    terrain::ProfileMaker maker(dem, seaMask);
    for (std::size_t row = 0; row < map.height; ++row) {
        walk.Row(s, row, maker, [&](std::size_t column, float E) { map.At(row, column) = E; });
    }
    return map;
}

}  // namespace network
