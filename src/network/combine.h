// Several stations' maps on one grid, combined pixel by pixel: the composite
// field, the best server and the C/I of a wanted station.
//
// - composite: the power sum of every station's field, 10·lg Σ 10^(E/10)
//   dB(µV/m): a single-frequency network's simple model, in which every
//   signal adds to the wanted one;
// - best_server: the 1-based position in the stations file of the station
//   with the strongest field (the first of equals);
// - ci: the wanted station's field against the power sum of its co-channel
//   stations, dB. A station is co-channel with the wanted one when their
//   frequencies differ by less than the channel spacing; other stations do
//   not interfere in this model. Where no co-channel station reaches a pixel
//   the C/I is unbounded and the pixel is nodata.
// A pixel that no station reaches is nodata in every band.
//
// The maps are added in station order, so every pixel's sums are formed in
// the same order whatever the grid is split into: a tile of a grid combines
// to exactly the values of the same pixels of the whole grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "area.h"
#include "map.h"
#include "raster.h"

namespace network {

// The area of one pixel of a row [km²], on the WGS84 ellipsoid: the engine's.
using coverage::PixelAreaKm2;

struct CombineOptions {
    std::optional<std::size_t> wanted;  // 0-based index of the wanted station
    std::vector<bool> coChannel;        // per station: co-channel with the wanted one
    double threshold = 0;               // [dB(µV/m)], for the areas
    double protectionRatio = 0;         // [dB], for the wanted station's protected area
};

struct Bands {
    terrain::Raster composite;          // dB(µV/m)
    terrain::Raster bestServer;         // 1-based station position
    std::optional<terrain::Raster> ci;  // dB, with a wanted station
};

struct Areas {
    std::vector<double> served;           // per station: area at or above the threshold [km²]
    std::optional<double> protectedArea;  // the wanted station's: above it and protected [km²]
};

// The pixels that the areas count, row by row: what the tiles of a grid hand
// back, to be put together and summed on the whole grid.
struct RowCounts {
    std::size_t stations = 0;
    std::size_t rows = 0;
    std::vector<std::uint32_t> served;                          // [station * rows + row]
    std::optional<std::vector<std::uint32_t>> protectedPixels;  // [row], with a wanted station
};

// The areas of the counted pixels, the rows summed in order from the north.
Areas AreasOf(const terrain::GeoTransform& transform, const RowCounts& counts);

class Combiner {
  public:
    Combiner(const terrain::GeoTransform& transform, std::size_t width, std::size_t height,
             std::size_t stations, CombineOptions options);

    // Adds the map of station k (0-based) on this grid; call in station order.
    void Add(std::size_t k, const terrain::Raster& map);

    // Adds the map of station k (0-based), on the same pixel centres as this
    // grid, with its north-west pixel at `at` of this grid: its pixels that
    // lie on this grid and have a value; call in station order.
    void AddPlaced(std::size_t k, const terrain::Raster& map, coverage::GridOffset at);

    // Adds the field E [dB(µV/m)] of station k at pixel i (row-major). Each
    // pixel's stations must come in station order; different pixels may be
    // added from different threads when each row belongs to one thread.
    void AddPixel(std::size_t k, std::size_t i, float E);

    Bands Finish() const;
    RowCounts Counts() const;
    Areas FinishAreas() const { return AreasOf(transform_, Counts()); }

  private:
    terrain::GeoTransform transform_;
    std::size_t width_, height_, stations_;
    CombineOptions options_;
    std::size_t next_ = 0;
    std::vector<double> power_;         // Σ 10^(E/10)
    std::vector<float> best_;           // strongest field so far
    std::vector<float> bestIndex_;      // its 1-based position
    std::vector<float> wanted_;         // the wanted station's field
    std::vector<double> interference_;  // Σ 10^(E/10) of its co-channel stations
    std::vector<std::uint32_t>
        served_;  // [station * height + row]: pixels at or above the threshold
};

}  // namespace network
