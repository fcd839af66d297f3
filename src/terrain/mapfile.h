// A coverage map written out: as a GeoTIFF a GIS reads, and as KML a globe
// viewer opens. Each file is written to a temporary file in the same folder
// and renamed over the path at the end, so a failure leaves no partial file
// (and an existing file at the path untouched).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "raster.h"

namespace terrain {

class MapFileError : public std::runtime_error {
  public:
    // The message is "PATH: what".
    MapFileError(std::string path, const std::string& what);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Metadata of a map: the inputs it was computed from, as key and value texts.
using MapMetadata = std::vector<std::pair<std::string, std::string>>;

// One Float32 band of the raster's values (dB(µV/m)) in EPSG:4326, its nodata
// value Raster::kNodata, the metadata items in the dataset's default domain.
// Throws MapFileError.
void WriteGeoTiff(const std::string& path, const Raster& raster, const MapMetadata& metadata = {});

struct KmlOptions {
    std::string name = "Coverage";  // the document's name in the viewer
    std::string description;        // shown with the document; plain text
    double opacity = 0.6;           // of the overlay, 0-1
};

// A KML document: the contour of the threshold [dB(µV/m)] as polygons (GDAL's
// contour generator; each polygon holds the pixels at or above the threshold,
// holes where they fall below), and a coloured ground overlay of the whole
// raster. The overlay is a PNG beside the KML, with the KML's base name and
// the extension .png, referenced by its file name only, so the two move
// together. Throws MapFileError.
void WriteKml(const std::string& path, const Raster& raster, double threshold,
              const KmlOptions& options = {});

// The overlay's file for a KML path: "dir/name.kml" -> "dir/name.png".
std::string KmlOverlayPath(const std::string& kmlPath);

}  // namespace terrain
