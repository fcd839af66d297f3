// The conversions the families share: NumPy arrays to and from the libraries'
// numbers and rasters, and the keyword arguments that the package's Python
// files pass on as a dict.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>

#include "p1546.h"
#include "raster.h"

namespace pyconvert {

namespace py = pybind11;

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// One numeric input of a prediction: a pointer into a broadcast array, or absent.
struct Column {
    const double* data = nullptr;
    std::optional<double> At(std::size_t i) const {
        if (!data) return std::nullopt;
        return data[i];
    }
};

// The array's column, which must hold n elements; absent without an array.
Column ColumnOf(const std::optional<Array>& array, std::size_t n);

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
