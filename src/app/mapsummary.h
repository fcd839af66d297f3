// The summary under the map: the area that reaches the threshold and how far
// its edge lies from the transmitter, and the window's way of writing numbers.
#pragma once

#include <QString>

#include <optional>

#include "raster.h"

// What the summary line reports of a map and a threshold.
struct MapSummary {
    double area = 0;  // at or above the threshold [km²]
    // The contour's nearest and farthest pixel centres from the transmitter
    // [km]; none when no pixel reaches the threshold.
    std::optional<double> nearest, farthest;
};
MapSummary SummaryOf(const terrain::Raster& field, double threshold, double txLat, double txLon);

// The summary line for a threshold (none when it is not a number), and the
// share of the map's area that has no terrain under it (0-1), said when the
// terrain's edge cuts the map.
QString SummaryText(const std::optional<double>& threshold, const MapSummary& summary,
                    double missing = 0);

// The share of the area within the radius [km] around the transmitter (by
// its pixels' centres, near enough for a note) that has no terrain: pixels of
// `ground` without a value.
double MissingShare(const terrain::Raster& ground, double txLat, double txLon, double radius);

// x rounded to `digits` decimals, as the window writes it: with the decimal
// separator in force.
QString RoundedText(double x, int digits);
