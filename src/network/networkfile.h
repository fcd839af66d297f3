// What a network's GeoTIFF says of itself: the inputs it was computed from,
// the same items in the same order from the command and from Python, so that
// the same network gives the same file whoever writes it.
#pragma once

#include <string>

#include "mapfile.h"
#include "network.h"

namespace network {

// The files a network was computed from, as the user named them.
struct NetworkSources {
    std::string stations;          // the stations file
    std::string protectionRatios;  // the adjacent channels' ratios; empty: none
};

// The metadata of a network on `grid` (its pixel size is the resolution):
// the method, the stations file, the radius, the resolution, the shared
// inputs, the population, and with a wanted station its protection, its
// interferers' range and time and its SFN's timing; numbers in the shortest
// text that reads back to the same double.
terrain::MapMetadata NetworkMetadataOf(const NetworkRequest& request,
                                       const terrain::GeoTransform& grid,
                                       const NetworkSources& sources);

}  // namespace network
