// A coverage map written out: as a GeoTIFF a GIS reads, and as KML a globe
// viewer opens. Every file goes through an OutputSet: staged beside its
// destination and renamed into place with the other files of its set, so a
// failure leaves no partial file and an existing file at the path untouched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "outputset.h"
#include "raster.h"

namespace terrain {

// Metadata of a map: the inputs it was computed from, as key and value texts.
using MapMetadata = std::vector<std::pair<std::string, std::string>>;

// Each writer comes in two forms: one that stages its files in a set, to be
// committed with the set's other files (a stopped set makes it return early,
// with nothing more staged), and one that writes them as a set of their own.
// Both throw MapFileError (an OutputError when the set refuses a destination).

// One Float32 band of the raster's values (dB(µV/m)) in EPSG:4326, its nodata
// value Raster::kNodata, the metadata items in the dataset's default domain.
void WriteGeoTiff(OutputSet& set, const std::string& path, const Raster& raster,
                  const MapMetadata& metadata = {});
void WriteGeoTiff(const std::string& path, const Raster& raster, const MapMetadata& metadata = {});

// Several Float32 bands of one grid in EPSG:4326, each with its description
// (GDAL's band description, which a GIS shows as the band's name), nodata
// Raster::kNodata, and the metadata. Every raster must have the grid of the
// first.
struct NamedBand {
    std::string description;
    const Raster* raster;
};
void WriteGeoTiffBands(OutputSet& set, const std::string& path, const std::vector<NamedBand>& bands,
                       const MapMetadata& metadata = {});
void WriteGeoTiffBands(const std::string& path, const std::vector<NamedBand>& bands,
                       const MapMetadata& metadata = {});

struct KmlOptions {
    std::string name = "Coverage";  // the document's name in the viewer
    std::string description;        // shown with the document; plain text
    double opacity = 0.6;           // of the overlay, 0-1
};

// A KML document: the contour of the threshold [dB(µV/m)] as polygons (GDAL's
// contour generator; each polygon holds the pixels at or above the threshold,
// holes where they fall below), and a coloured ground overlay of the whole
// raster in FieldColour's scale, with its legend on the screen. The overlay is
// a PNG beside the KML, with the KML's base name and the extension .png, the
// legend a PNG named by KmlLegendPath, both referenced by their file names
// only, so the files move together; both are renamed into place before the
// KML that names them.
void WriteKml(OutputSet& set, const std::string& path, const Raster& raster, double threshold,
              const KmlOptions& options = {});
void WriteKml(const std::string& path, const Raster& raster, double threshold,
              const KmlOptions& options = {});

// The overlay's file for a KML path: "dir/name.kml" -> "dir/name.png".
std::string KmlOverlayPath(const std::string& kmlPath);
// The legend's file for a KML path: "dir/name.kml" -> "dir/name-legend.png".
std::string KmlLegendPath(const std::string& kmlPath);

// The one colour scale of every map picture (the KML's overlay and legend,
// the map window and its legend), so that maps of one threshold compare by
// eye whatever their power: blue kColourSpanDb below the threshold, through
// cyan, green at the threshold and yellow, to red kColourSpanDb above it; a
// value beyond takes the end's colour. Red, green, blue.
inline constexpr double kColourSpanDb = 30;
std::array<std::uint8_t, 3> FieldColour(double value, double threshold);

}  // namespace terrain
