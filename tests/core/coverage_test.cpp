// The grid of distances and the coverage rule along it.
#include "coverage.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

TEST(DistanceGrid, KeepsTheLastDistanceDespiteBinaryFractions) {
    struct Case {
        double from, to, step;
        size_t rows;
        double last;
    };
    const Case cases[] = {
        {1, 100, 1, 100, 100},      {1, 2, 0.1, 11, 2},  // 1 + 10*0.1 is a hair above 2
        {1, 1000, 0.1, 9991, 1000}, {10, 50, 10, 5, 50}, {1, 1, 0.5, 1, 1},
        {1, 1.75, 0.5, 2, 1.5},  // a last step that does not reach `to` is left out
        {-5, 2, 0.001, 7001, 2},
    };
    for (const auto& c : cases) {
        const DistanceGrid grid(c.from, c.to, c.step);
        EXPECT_EQ(grid.Rows(), c.rows) << c.from << " " << c.to << " " << c.step;
        EXPECT_NEAR(grid.At(grid.Rows() - 1), c.last, 1e-9);
    }
    EXPECT_EQ(DistanceGrid(1, 1'000'000, 1).Rows(), DistanceGrid::kMaxRows);
}

TEST(DistanceGrid, Faults) {
    const std::pair<std::vector<double>, DistanceGrid::Fault> cases[] = {
        {{1, 10, 0}, DistanceGrid::Fault::StepNotPositive},
        {{1, 10, -1}, DistanceGrid::Fault::StepNotPositive},
        {{10, 1, 1}, DistanceGrid::Fault::ToBelowFrom},
        {{1, 1'000'001, 1}, DistanceGrid::Fault::TooManyRows},
    };
    for (const auto& [grid, fault] : cases) {
        try {
            DistanceGrid(grid[0], grid[1], grid[2]);
            ADD_FAILURE() << "no fault for " << grid[0] << " " << grid[1] << " " << grid[2];
        } catch (const DistanceGrid::Error& error) {
            EXPECT_EQ(error.fault, fault);
        }
    }
}

TEST(Coverage, RadiusThenTheFartherStretches) {
    using Stretches = std::vector<std::pair<double, double>>;
    struct Case {
        const char* covered;  // one mark per distance 1, 2, 3, ...: '+' covered
        std::optional<double> radius;
        Stretches stretches;
    };
    const Case cases[] = {
        {"++++", 4, {}},
        {"+++--", 3, {}},
        {"-+++", std::nullopt, {{2, 4}}},
        {"++-++--+", 2, {{4, 5}, {8, 8}}},
        {"----", std::nullopt, {}},
        {"+-+-+", 1, {{3, 3}, {5, 5}}},
    };
    for (const auto& c : cases) {
        Coverage coverage;
        double R = 1;
        for (const char* mark = c.covered; *mark; ++mark, ++R) coverage.Add(R, *mark == '+');
        EXPECT_EQ(coverage.Radius(), c.radius) << c.covered;
        EXPECT_EQ(coverage.Stretches(), c.stretches) << c.covered;
    }
}

}  // namespace
