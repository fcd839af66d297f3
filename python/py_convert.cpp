#include "py_convert.h"

#include <algorithm>

#include "names.h"
#include "quoted.h"

namespace pyconvert {

Column ColumnOf(const std::optional<Array>& array, std::size_t n) {
    if (!array) return {};
    if (static_cast<std::size_t>(array->size()) != n) {
        throw py::value_error("the arrays must be broadcast to one shape first");
    }
    return {array->data()};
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
    r.values.assign(a.data(), a.data() + a.size());
    return r;
}

}  // namespace pyconvert
