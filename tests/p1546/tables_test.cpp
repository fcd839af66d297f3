// The compiled-in curves are the data files, value for value.
#include <gtest/gtest.h>

#include "csv.h"
#include "tables.h"

using namespace p1546;
using p1546test::DataPath;
using p1546test::Number;

TEST(P1546Tables, CompiledValuesEqualTheFiles) {
    const Family families[] = {Family::Land50,    Family::Land10,    Family::Land1,
                               Family::Sea50,     Family::ColdSea10, Family::ColdSea1,
                               Family::WarmSea10, Family::WarmSea1};
    for (int fi = 0; fi < kFrequencyCount; ++fi) {
        for (Family family : families) {
            const std::string name = TableName(fi, family);
            const auto rows = p1546test::ReadCsv(DataPath(name + ".csv"));
            ASSERT_EQ(rows.size(), 1u + kDistanceCount) << name;
            EXPECT_EQ(rows[0][0], "distance_km") << name;
            EXPECT_EQ(rows[0][1], "h10") << name;
            EXPECT_EQ(rows[0][9], "emax") << name;
            const auto& table = kTables[fi][static_cast<int>(family)];
            for (int r = 0; r < kDistanceCount; ++r) {
                ASSERT_EQ(rows[r + 1].size(), static_cast<std::size_t>(kColumnCount)) << name;
                for (int c = 0; c < kColumnCount; ++c) {
                    EXPECT_EQ(table[r][c], Number(rows[r + 1][c]))
                        << name << " row " << r + 1 << " column " << c;
                }
                EXPECT_EQ(table[r][0], kNominalDistances[r]) << name;
            }
        }
    }
}

// Annex 6 Steps 6-7: land on land curves, every sea on the one sea curve at
// 50 %, plain sea with cold sea at 1 and 10 %.
TEST(P1546Tables, SelectionByZoneAndTime) {
    struct Case {
        Zone zone;
        double t;
        Family family;
    } cases[] = {
        {Zone::Land, 50, Family::Land50},       {Zone::Land, 10, Family::Land10},
        {Zone::Land, 1, Family::Land1},         {Zone::Sea, 50, Family::Sea50},
        {Zone::WarmSea, 50, Family::Sea50},     {Zone::ColdSea, 50, Family::Sea50},
        {Zone::Sea, 10, Family::ColdSea10},     {Zone::Sea, 1, Family::ColdSea1},
        {Zone::ColdSea, 10, Family::ColdSea10}, {Zone::WarmSea, 10, Family::WarmSea10},
        {Zone::WarmSea, 1, Family::WarmSea1},
    };
    for (const Case& c : cases) {
        for (int fi = 0; fi < kFrequencyCount; ++fi) {
            EXPECT_EQ(&SelectTable(c.zone, c.t, fi), &kTables[fi][static_cast<int>(c.family)])
                << static_cast<int>(c.zone) << " t " << c.t;
        }
    }
}
