// Several stations' maps on one grid, combined pixel by pixel: the composite
// field, the best server and the C/I of a wanted station.
//
// - composite: the power sum of the fields of the stations on the best
//   server's channel (their frequencies less than the channel spacing from
//   its), 10·lg Σ 10^(E/10) dB(µV/m): a single-frequency network's simple
//   model, in which every signal of one channel adds to the wanted one;
//   stations on different channels never add;
// - best_server: the 1-based position in the stations file of the station
//   with the strongest field (the first of equals);
// - ci: the wanted station's field against the power sum of its interferers,
//   dB. A station is co-channel with the wanted one when their frequencies
//   differ by less than the channel spacing; an adjacent-channel interferer
//   counts with its own protection ratio PR_k against the co-channel one PR,
//   its power weighted by 10^((PR_k − PR)/10), so that the pixel is protected
//   where ci reaches PR; other stations do not interfere. Where no
//   interferer reaches a pixel the C/I is unbounded and the pixel is nodata.
//   The interferers' fields are their service maps, or (interferenceMaps)
//   maps of their own, at the interference's range and time, added apart.
// - with a wanted station of a single-frequency network (sfn.h): sfn_wanted
//   and sfn_interference, the power sums of its network's signals as the
//   receiver's window weights them, dB(µV/m) (nodata where zero), and ci the
//   wanted sum against the self-interference and the other interferers; its
//   protected area is where the wanted sum reaches the threshold and ci the
//   protection ratio.
// A pixel that no station reaches is nodata in every band.
//
// With the log-normal method (`lnm`, lnm.h) every sum above — the composite,
// the SFN's wanted sum and self-interference, the interference — is the sum
// at the fields' percentage of locations of their log-normal distributions,
// each field taken back to its median with the spread's σ, rather than the
// power sum of the fields at that percentage.
//
// The maps are added in station order, so every pixel's sums are formed in
// the same order whatever the grid is split into: a tile of a grid combines
// to exactly the values of the same pixels of the whole grid.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "area.h"
#include "lnm.h"
#include "map.h"
#include "raster.h"
#include "sfn.h"

namespace network {

// The area of one pixel of a row [km²], on the WGS84 ellipsoid: the engine's.
using coverage::PixelAreaKm2;

struct CombineOptions {
    std::optional<std::size_t> wanted;  // 0-based index of the wanted station
    std::vector<bool> coChannel;        // per station: co-channel with the wanted one
    // Per station, when it is an adjacent-channel interferer of the wanted
    // one: its protection ratio [dB]; empty: none is.
    std::vector<std::optional<double>> adjacentRatio;
    // Per station: its frequency's index in frequencies, for the composite;
    // empty: all on one channel.
    std::vector<std::size_t> channel;
    std::vector<double> frequencies;  // [MHz], each once
    double channelSpacing = 0;        // [MHz]: frequencies less apart are one channel
    // The interferers' fields come through AddInterference, not from their
    // service maps.
    bool interferenceMaps = false;
    // The wanted station's single-frequency network, with the wanted station
    // among its members; its members' fields come through AddSfn and they
    // are not interferers.
    std::optional<SfnOptions> sfn;
    // The people in each pixel of the grid, row-major (not owned); none:
    // no population is counted.
    const double* people = nullptr;
    // The fields' location variability, for the log-normal method's sums;
    // none: power sums.
    std::optional<LocationSpread> lnm;
    double threshold = 0;        // [dB(µV/m)], for the areas
    double protectionRatio = 0;  // [dB], for the wanted station's protected area
};

struct Bands {
    terrain::Raster composite;                                  // dB(µV/m)
    terrain::Raster bestServer;                                 // 1-based station position
    std::optional<terrain::Raster> ci;                          // dB, with a wanted station
    std::optional<terrain::Raster> sfnWanted, sfnInterference;  // with its SFN
};

struct Areas {
    std::vector<double> served;           // per station: area at or above the threshold [km²]
    std::optional<double> protectedArea;  // the wanted station's: above it and protected [km²]
    double networkServed = 0;             // where any station reaches the threshold [km²]
    // With a population: the people of the same areas.
    std::optional<std::vector<double>> servedPeople;
    std::optional<double> protectedPeople, networkPeople;
    // With an SFN: where its wanted sum reaches the threshold, and where one
    // of its stations alone would (the same stations as separate channels);
    // the difference is the network's gain. With a population, their people.
    std::optional<double> sfnServed, sfnApart, sfnServedPeople, sfnApartPeople;
};

// The pixels that the areas count, row by row: what the tiles of a grid hand
// back, to be put together and summed on the whole grid.
struct RowCounts {
    std::size_t stations = 0;
    std::size_t rows = 0;
    std::vector<std::uint32_t> served;                          // [station * rows + row]
    std::optional<std::vector<std::uint32_t>> protectedPixels;  // [row], with a wanted station
    std::vector<std::uint32_t> networkServed;  // [row]: pixels any station serves; empty: none
    // With a population: the people of the pixels counted above, row by row.
    std::optional<std::vector<double>> servedPeople;     // [station * rows + row]
    std::optional<std::vector<double>> protectedPeople;  // [row], with a wanted station
    std::optional<std::vector<double>> networkPeople;    // [row]
    // With an SFN, as Areas has them: [row].
    std::optional<std::vector<std::uint32_t>> sfnServed, sfnApart;
    std::optional<std::vector<double>> sfnServedPeople, sfnApartPeople;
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

    // Adds the unwanted field of interferer k (with interferenceMaps), placed
    // as AddPlaced places a map; call in station order.
    void AddInterference(std::size_t k, const terrain::Raster& map, coverage::GridOffset at);

    // Adds the field of station k, a member of the wanted one's SFN, for its
    // network's sums, placed as AddPlaced places a map.
    void AddSfn(std::size_t k, const terrain::Raster& map, coverage::GridOffset at);

    // Forms the SFN's sums once every station is added; before Finish and Counts.
    void Resolve();

    Bands Finish() const;
    RowCounts Counts() const;
    Areas FinishAreas() const { return AreasOf(transform_, Counts()); }

  private:
    terrain::GeoTransform transform_;
    std::size_t width_, height_, stations_;
    CombineOptions options_;
    std::size_t next_ = 0;
    std::size_t channels_ = 1;
    std::vector<double> power_;         // [channel * pixels + i]: Σ 10^(E/10)
    std::vector<double> weight_;        // per station: its interference's weight, 0: none
    std::vector<float> best_;           // strongest field so far
    std::vector<float> bestIndex_;      // its 1-based position
    std::vector<float> wanted_;         // the wanted station's field
    std::vector<double> interference_;  // Σ weight·10^(E/10) of its interferers
    std::vector<std::uint32_t>
        served_;  // [station * height + row]: pixels at or above the threshold
    std::vector<double> servedPeople_;  // [station * height + row], with a population
    std::vector<int> member_;           // per station: its place among the SFN's members, or -1
    std::vector<float> sfnFields_;      // [member * pixels + i]
    std::vector<double> sfnWanted_, sfnInterference_;  // per pixel, after Resolve
    // With the log-normal method, the sums of squares of the sums above.
    std::vector<double> power2_, interference2_, sfnWanted2_, sfnInterference2_;
    bool resolved_ = false;

    // A sum's level [dB]: its power's, or the log-normal method's (sum > 0).
    double Level(double sum, double squares) const {
        return options_.lnm ? LnmLevel(sum, squares, *options_.lnm) : 10 * std::log10(sum);
    }
    // With the log-normal method, pixel i's SFN sums' squares: the wanted,
    // the self-interference and all the interference; zeros without it.
    struct Squares {
        double wanted = 0, interference = 0, all = 0;
    };
    Squares SfnSquares(std::size_t i) const;
    double InterferenceLevel(std::size_t i) const;  // [dB], interference_[i] > 0
    // The power of one field and its square's contribution to the sums.
    double PowerOf(float E) const {
        return options_.lnm ? options_.lnm->MedianPower(E) : std::pow(10.0, E / 10.0);
    }
};

}  // namespace network
