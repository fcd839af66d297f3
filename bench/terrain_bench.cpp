// One pixel of a coverage map against its floor: the P.1546-6 prediction with
// the profile given. An exact pixel adds the geodesic, the points along it and
// their bilinear heights to the prediction; a pixel of a map along rays shares
// its ray's profile with the ray's other points.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "dem.h"
#include "geodesy.h"
#include "map.h"
#include "p1546.h"
#include "profile.h"
#include "synthetic.h"

namespace {

// The benchmark's job: a fractal SRTM3 tile (N45E007.hgt, written by the
// generator and read back as a user's tile is), a transmitter in its middle
// and 64 pixel centres from 1 to 35 km around it.
struct Job {
    terrain::ElevationModel dem;
    std::unique_ptr<terrain::LandCover> cover;  // the tile's synthetic WorldCover classes
    coverage::MapRequest request;
    std::vector<terrain::GeoPoint> places;

    Job() {
        std::string folder = (std::filesystem::temp_directory_path() / "polemer-XXXXXX").string();
        if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
        const std::string tile = folder + "/N45E007.hgt";
        terrain::WriteHgt(tile, terrain::GenerateTerrain(
                                    terrain::SrtmTile(terrain::TerrainKind::Fractal, 45, 7)));
        dem.Add(tile);
        terrain::SyntheticTerrain coverTile = terrain::SrtmTile(terrain::TerrainKind::Flat, 45, 7);
        coverTile.featureKm = 3;
        terrain::WriteLandCoverGeoTiff(folder + "/cover.tif",
                                       terrain::GenerateLandCover(coverTile));
        terrain::ElevationModel classes;
        classes.Add(folder + "/cover.tif");
        cover = std::make_unique<terrain::LandCover>(std::move(classes),
                                                     terrain::ClutterTable::WorldCover());
        std::filesystem::remove_all(folder);

        request.tx = {45.5, 7.5};
        request.radius = 35;
        request.step = dem.PostSpacingMetres();
        request.inputs.f = 600;
        request.inputs.ha = 50;
        request.inputs.h2 = 10;
        for (int i = 0; i < 64; ++i) {
            const double km = 1 + 34.0 * ((i * 37) % 64) / 63;  // 1 to 35 km, shuffled
            const double azimuth = i * 360.0 / 64 * std::numbers::pi / 180;
            places.push_back(
                {45.5 + km / 111.2 * std::cos(azimuth),
                 7.5 + km / (111.2 * std::cos(45.5 * std::numbers::pi / 180)) * std::sin(azimuth)});
        }
    }
};

const Job& TheJob() {
    static const Job job;
    return job;
}

// One pixel of the job's 35 km map along rays, on one thread: the whole map's
// time over its pixels with a value.
void BM_MapPixel(benchmark::State& state) {
    const Job& job = TheJob();
    coverage::MapRequest request = job.request;
    request.threads = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto map = coverage::ComputeMap(job.dem, nullptr, request);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto pixels = std::count_if(map->values.begin(), map->values.end(),
                                          [](float v) { return v != terrain::Raster::kNodata; });
        state.SetIterationTime(seconds / static_cast<double>(pixels));
    }
}
BENCHMARK(BM_MapPixel)->UseManualTime()->Iterations(3);

// One pixel of an exact map (--exact): its own geodesic, profile and prediction.
void BM_MapPixelExact(benchmark::State& state) {
    const Job& job = TheJob();
    terrain::ProfileMaker maker(job.dem, nullptr);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coverage::MapValue(job.request, maker, job.places[i]));
        i = (i + 1) % job.places.size();
    }
}
BENCHMARK(BM_MapPixelExact);

// The floor: the same 64 paths' profiles made beforehand, analysed and predicted.
void BM_P1546GivenProfile(benchmark::State& state) {
    const Job& job = TheJob();
    std::vector<std::vector<PathPoint>> profiles;
    for (const terrain::GeoPoint& place : job.places) {
        profiles.push_back(
            terrain::MakeProfile(job.dem, nullptr, job.request.tx, place, job.request.step));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        p1546::Inputs in = job.request.inputs;
        p1546::ApplyProfile(p1546::AnalyseProfile(profiles[i], *in.ha, in.h2), in);
        benchmark::DoNotOptimize(p1546::Predict(in).E);
        i = (i + 1) % profiles.size();
    }
}
BENCHMARK(BM_P1546GivenProfile);

// The profiles alone, of the same 64 paths: without land cover, and with each
// point's class and clutter height (what a P.1812 map adds to its profiles).
void BM_Profile(benchmark::State& state) {
    const Job& job = TheJob();
    terrain::ProfileMaker maker(job.dem, nullptr, state.range(0) ? job.cover.get() : nullptr);
    std::vector<terrain::GeodesicPath> paths;
    for (const terrain::GeoPoint& place : job.places) {
        paths.push_back(terrain::Inverse(job.request.tx, place));
    }
    std::size_t i = 0;
    terrain::ProfileFault fault;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            maker.Make(job.request.tx, job.places[i], paths[i], job.request.step, fault).size());
        i = (i + 1) % job.places.size();
    }
}
BENCHMARK(BM_Profile)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
