// The conversions the families share: NumPy arrays to and from the libraries'
// numbers and rasters, and the keyword arguments that the package's Python
// files pass on as a dict.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "p1546.h"
#include "raster.h"

namespace pyconvert {

namespace py = pybind11;

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The shape of a job's broadcast inputs.
using Shape = std::vector<py::ssize_t>;

// One numeric input of a job: a float64 view broadcast to the job's shape (its
// strides 0 along the axes it is repeated on, so that a number stays one
// number however large the job), or absent. Element i is the one at the
// multi-index of i in C order.
struct Column {
    const char* data = nullptr;
    Shape strides;  // bytes, one per axis of the shape
    const Shape* shape = nullptr;
    bool constant = false;  // every stride 0: the one value at data

    std::optional<double> At(std::size_t i) const {
        if (!data) return std::nullopt;
        py::ssize_t offset = 0;
        if (!constant) {
            for (std::size_t k = shape->size(); k-- > 0;) {
                const auto extent = static_cast<std::size_t>((*shape)[k]);
                offset += static_cast<py::ssize_t>(i % extent) * strides[k];
                i /= extent;
            }
        }
        double value;
        std::memcpy(&value, data + offset, sizeof value);
        return value;
    }
};

// The column of a named view of the dict (float64, of the shape given); absent
// when the dict has no such name or holds None for it.
Column ColumnOf(const py::dict& columns, const char* name, const Shape& shape);

// The number of elements of a shape.
std::size_t SizeOf(const Shape& shape);

// The blocks [from, to) of [0, n) in order: a small job in one block, a large
// one in a block per thread (threads = 0: one per core).
std::vector<std::pair<std::size_t, std::size_t>> BlocksOf(std::size_t n, unsigned threads);

// Runs work(block) for each block, on this thread for one block, else on a
// thread each. Called without the GIL.
void RunBlocks(std::size_t blocks, const std::function<void(std::size_t)>& work);

// The environments by the names the command reads; ValueError for another.
p1546::Environment EnvironmentOf(const std::string& name);

// A keyword argument of the dict, or nothing when it is absent or None.
template <typename T>
std::optional<T> Get(const py::dict& d, const char* name) {
    if (!d.contains(name) || d[name].is_none()) return std::nullopt;
    return d[name].cast<T>();
}

// A raster's values as a float32 array of its rows, from the north.
py::array_t<float> RasterRows(const terrain::Raster& r);

// GDAL's six numbers of a grid, and the grid of them.
py::tuple GeoTransformOf(const terrain::GeoTransform& t);
terrain::GeoTransform TransformOf(const py::tuple& t);

// A band of a grid ({width, height, geotransform}) as a raster; ValueError for
// an array of another size.
terrain::Raster RasterOf(const py::dict& grid, const py::array_t<float, py::array::c_style>& a);

}  // namespace pyconvert
