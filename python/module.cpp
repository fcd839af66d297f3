// The compiled part of the Python module polemer: the libraries' calculations
// on numbers and NumPy arrays. The package's Python files give them their
// keyword arguments, named results and documentation.
#include <pybind11/pybind11.h>

#include "bindings.h"

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled calculations of polemer; use the package's functions.";
    BindFieldStrength(m);
    BindP1546(m);
    BindP1812(m);
    BindTerrain(m);
    BindNetwork(m);
    BindWindow(m);
}
