// The families of the compiled part of the Python module, each adding its
// functions to the module _core.
#pragma once

#include <pybind11/pybind11.h>

void BindFieldStrength(pybind11::module_& m);  // py_fieldstrength.cpp
void BindP1546(pybind11::module_& m);          // py_p1546.cpp
void BindP1812(pybind11::module_& m);          // py_p1812.cpp
void BindTerrain(pybind11::module_& m);        // py_terrain.cpp
void BindNetwork(pybind11::module_& m);        // py_network.cpp
void BindWindow(pybind11::module_& m);         // py_window.cpp
