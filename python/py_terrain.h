// Terrain and place: polemer.terrain.profile and polemer.terrain.map, and what
// the network's functions share with them, the elevation models a process
// keeps and the writing of a map file. Every call into the terrain library's
// maps and files is made here.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dem.h"
#include "geodesy.h"
#include "mapfile.h"
#include "models.h"

namespace pyterrain {

namespace py = pybind11;

// The elevation models of a process, as the engine keeps them.
using coverage::Models;

// A place given as (lat, lon) or as a text the commands read; ValueError or
// TypeError naming the argument.
terrain::GeoPoint PlaceOf(const py::handle& place, const char* name);

// The models of these files, read once and kept while the files stay as they
// were: a worker of a cluster reads its files at its first task and keeps them
// for the next ones, and a file rewritten or replaced since is read again.
// ValueError naming the argument ("dem", "sea_mask") for a file that cannot be read.
std::shared_ptr<const Models> ModelsOf(const std::vector<std::string>& dem,
                                       const std::optional<std::string>& seaMask);

// Bands of one grid written as the command writes them; ValueError naming the
// file when it cannot be written.
void WriteBands(const std::string& path, const std::vector<terrain::NamedBand>& bands,
                const terrain::MapMetadata& metadata);

}  // namespace pyterrain
