/*
 * Turns the dict arguments of a Python call into numeric columns, rasters and grid transforms, and
 * turns rasters and transforms back into NumPy arrays and tuples. A job's element count comes from
 * its shape, is cut into contiguous blocks, and the blocks are run in parallel, while columns are
 * read by flat index through their strides. Bad names and sizes are raised as Python exceptions,
 * so those conversions need the GIL, unlike the block runner.
 */
#include "py_convert.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "names.h"
#include "quoted.h"

namespace pyconvert {

// The column copies nothing: it points into the array's memory and at the caller's shape, so both
// must outlive it.
Column ColumnOf(const py::dict& columns, const char* name, const Shape& shape) {
    if (!columns.contains(name) || columns[name].is_none()) return {};
    const auto array = columns[name].cast<py::array>();
    if (!array.dtype().is(py::dtype::of<double>()) ||
        static_cast<std::size_t>(array.ndim()) != shape.size()) {
        throw py::type_error(std::string(name) + " must be broadcast to a float64 view first");
    }
    Column column;
    column.data = static_cast<const char*>(array.data());
    column.shape = &shape;
    column.constant = true;
    for (py::ssize_t k = 0; k < array.ndim(); ++k) {
        if (array.shape(k) != shape[static_cast<std::size_t>(k)]) {
            throw py::value_error(std::string(name) + " is not of the job's shape");
        }
        column.strides.push_back(array.strides(k));
        // An axis of extent 1 has only index 0, so its stride never matters; a shape with no axes
        // also stays constant.
        column.constant = column.constant && (array.strides(k) == 0 || array.shape(k) == 1);
    }
    return column;
}

// A shape with no axes holds one element, the empty product; a zero extent gives 0.
std::size_t SizeOf(const Shape& shape) {
    std::size_t n = 1;
    for (const py::ssize_t extent : shape) n *= static_cast<std::size_t>(extent);
    return n;
}

std::vector<std::pair<std::size_t, std::size_t>> BlocksOf(std::size_t n, unsigned threads) {
    const std::size_t cores = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = n < 4096 ? 1 : cores;
    // Rounded up so that the blocks cover all of n: 10000 elements on 3 workers give size 3334,
    // the last block holding 3332. The minimum of 1 keeps the loop's step positive, and n = 0
    // yields no blocks.
    const std::size_t size = std::max<std::size_t>(1, (n + workers - 1) / workers);
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    for (std::size_t from = 0; from < n; from += size)
        blocks.emplace_back(from, std::min(n, from + size));
    return blocks;
}

void RunBlocks(std::size_t blocks, const std::function<void(std::size_t)>& work) {
    if (blocks == 1) {
        work(0);
        return;
    }
    std::vector<std::thread> running;
    // The block number is captured by value because the loop changes it; work can be captured by
    // reference because every thread is joined before returning.
    for (std::size_t block = 0; block < blocks; ++block)
        running.emplace_back([&work, block] { work(block); });
    for (std::thread& worker : running) worker.join();
}

p1546::Environment EnvironmentOf(const std::string& name) {
    p1546::Environment environment = p1546::Environment::Rural;
    if (!p1546::EnvironmentFromName(name, environment)) {
        throw py::value_error("environment must be one of " + p1546::EnvironmentNames() + ", not " +
                              Quoted(name));
    }
    return environment;
}

py::array_t<float> RasterRows(const terrain::Raster& r) {
    py::array_t<float> a({static_cast<py::ssize_t>(r.height), static_cast<py::ssize_t>(r.width)});
    std::copy(r.values.begin(), r.values.end(), a.mutable_data());
    return a;
}

py::tuple GeoTransformOf(const terrain::GeoTransform& t) {
    return py::make_tuple(t.west, t.dlon, 0.0, t.north, 0.0, -t.dlat);
}

// GDAL's row step is negative for rows running south, while dlat is kept positive: (30, 0.1, 0,
// 60, 0, -0.1) gives west 30, north 60 and both steps 0.1.
terrain::GeoTransform TransformOf(const py::tuple& t) {
    return {t[0].cast<double>(), t[3].cast<double>(), t[1].cast<double>(), -t[5].cast<double>()};
}

terrain::Raster RasterOf(const py::dict& grid, const py::array_t<float, py::array::c_style>& a) {
    terrain::Raster r;
    r.width = grid["width"].cast<std::size_t>();
    r.height = grid["height"].cast<std::size_t>();
    r.transform = TransformOf(grid["geotransform"]);
    if (static_cast<std::size_t>(a.size()) != r.width * r.height) {
        throw py::value_error("a band is not of the grid's size");
    }
    // The c_style array is contiguous, so one flat range copies it row by row.
    r.values.assign(a.data(), a.data() + a.size());
    return r;
}

}  // namespace pyconvert
