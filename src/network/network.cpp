#include "network.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "memory.h"
#include "profile.h"
#include "quoted.h"

namespace network {

using terrain::GeoTransform;
using terrain::Raster;

namespace {

// Station s's map request as its tiles compute it: pointing to its pattern.
coverage::MapRequest StationRequest(const NetworkPlan& plan, std::size_t s) {
    coverage::MapRequest map = plan.maps[s];
    map.pattern = plan.hasPattern[s] ? &plan.patterns[s] : nullptr;
    return map;
}

// Station s's map grid as a raster without values.
Raster StationGrid(const NetworkPlan& plan, std::size_t s) {
    Raster grid;
    grid.width = plan.mapWidths[s];
    grid.height = plan.mapHeights[s];
    grid.transform = plan.mapGrids[s];
    return grid;
}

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
        Raster grid = coverage::MapGrid(map, dem);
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
    }
    std::vector<Raster> grids;
    for (std::size_t s = 0; s < plan.maps.size(); ++s) grids.push_back(StationGrid(plan, s));
    try {
        plan.grid = coverage::CommonGrid(grids, request.bounds, res);
    } catch (const std::invalid_argument& error) {
        throw NetworkError(error.what());
    }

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

    // Each station's map, its rows within the tile alone, placed into the
    // tile and combined in station order.
    const std::size_t stations = plan.maps.size();
    for (std::size_t s = 0; s < stations; ++s) {
        const coverage::GridOffset at = coverage::OffsetIn(tileGrid, plan.mapGrids[s]);
        coverage::MapRequest map = StationRequest(plan, s);
        map.threads = request.threads;
        const long long height = static_cast<long long>(plan.mapHeights[s]);
        map.rowFrom = static_cast<std::size_t>(std::clamp(-at.row, 0LL, height));
        map.rowTo = static_cast<std::size_t>(
            std::clamp(static_cast<long long>(rows) - at.row, 0LL, height));
        if (map.rowFrom >= map.rowTo) {
            combiner.AddPlaced(s, Raster{}, at);
            continue;
        }
        const coverage::Progress scaled = coverage::ScaledProgress(
            progress, static_cast<double>(s) / stations, static_cast<double>(s + 1) / stations);
        const auto field = coverage::ComputeMap(
            dem, seaMask, map,
            scaled ? coverage::Progress([&](double fraction, std::string_view) {
                return scaled(fraction, "network");
            })
                   : coverage::Progress());
        if (!field) return std::nullopt;
        combiner.AddPlaced(s, *field, at);
    }
    if (!coverage::Report(progress, 1.0, "network")) return std::nullopt;
    return Tile{rowFrom, rowTo, combiner.Finish(), combiner.Counts()};
}

Raster StationMap(const NetworkPlan& plan, const terrain::ElevationModel& dem,
                  const terrain::ElevationModel* seaMask, std::size_t s) {
    if (s >= plan.maps.size()) throw std::invalid_argument("no such station");
    Raster map = plan.grid;
    map.values.assign(map.width * map.height, Raster::kNodata);
    coverage::MapRequest request = StationRequest(plan, s);
    request.threads = 1;
    const auto field = coverage::ComputeMap(dem, seaMask, request);
    const coverage::GridOffset at = coverage::OffsetIn(plan.grid.transform, plan.mapGrids[s]);
    for (std::size_t row = 0; row < field->height; ++row) {
        const long long r = at.row + static_cast<long long>(row);
        if (r < 0 || r >= static_cast<long long>(map.height)) continue;
        for (std::size_t column = 0; column < field->width; ++column) {
            const long long c = at.column + static_cast<long long>(column);
            if (c < 0 || c >= static_cast<long long>(map.width)) continue;
            map.At(static_cast<std::size_t>(r), static_cast<std::size_t>(c)) =
                field->At(row, column);
        }
    }
    return map;
}

}  // namespace network
