// Reading the rasters of an elevation model with GDAL: a file's place and
// size when it is added, its heights a block at a time when first needed.
// The model's own business (dem.cpp); no other part of the program needs it.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dem.h"

namespace terrain::dem_reading {

// What reading a file as a tile gives: the tile, or why it is none.
// A coverage map carries the method in its metadata: it is no elevation model,
// even in the folder of the tiles it was made from.
enum class Reading { Tile, NotARaster, NotGeoreferenced, CoverageMap };

// A post read below kLowestHeight or above kHighestHeight: a NaN, as a void
// is, so that a place beside it leaves the quick way, but one of its own.
inline constexpr std::uint32_t kTooLowBits = 0x7fc0'0001, kTooHighBits = 0x7fc0'0002;
inline bool OutOfRange(float post) {
    const auto bits = std::bit_cast<std::uint32_t>(post);
    return bits == kTooLowBits || bits == kTooHighBits;
}

std::shared_ptr<ElevationModel::Reader> NewReader();

// Whether GDAL finds a file at the path: on a disk, or in its own file
// systems (/vsimem/, /vsizip/, ...).
bool Exists(const std::string& path);

// Reads where the file's posts lie, not yet its heights. Throws
// RasterFileError for a raster that cannot be a tile.
Reading ReadTile(const std::string& path, ElevationModel::Tile& tile,
                 const std::shared_ptr<ElevationModel::Reader>& reader);

// The value of a post as the file holds it, read again (for a message).
std::optional<float> FileValue(const ElevationModel::Tile& tile, std::size_t column,
                               std::size_t row);

// The bytes of the blocks read so far.
std::uint64_t BytesHeld(const ElevationModel::Reader& reader);

}  // namespace terrain::dem_reading
