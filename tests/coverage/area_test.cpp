// The pixel area of every front end, up to the poles, and the memory a job
// may take.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "area.h"

namespace {

// The whole Earth in pixels of 1°, the grid's edges half a pixel beyond the
// poles as a grid of pixel centres from −90° to 90° has them: the WGS84
// ellipsoid's area, 510,065,621.7 km², each pixel finite.
TEST(PixelArea, TheWholeEarthUpToThePolesIsTheEllipsoidsArea) {
    const terrain::GeoTransform grid{-180.5, 90.5, 1, 1};
    double total = 0;
    for (std::size_t row = 0; row < 181; ++row) {
        const double pixel = coverage::PixelAreaKm2(grid, row);
        ASSERT_TRUE(std::isfinite(pixel)) << "row " << row;
        ASSERT_GE(pixel, 0) << "row " << row;
        total += 360 * pixel;
    }
    EXPECT_NEAR(total, 510065621.7, 1);
    // A pixel wholly beyond a pole covers nothing.
    EXPECT_EQ(coverage::PixelAreaKm2({0, 92, 1, 1}, 0), 0);
}

}  // namespace
