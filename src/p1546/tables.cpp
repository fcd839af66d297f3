#include "tables.h"

namespace p1546 {

const char* TableName(int frequencyIndex, Family family) {
    static constexpr const char* kNames[kFrequencyCount][kFamilyCount] = {
        {"f100_land_t50", "f100_land_t10", "f100_land_t1", "f100_sea_t50", "f100_cold-sea_t10",
         "f100_cold-sea_t1", "f100_warm-sea_t10", "f100_warm-sea_t1"},
        {"f600_land_t50", "f600_land_t10", "f600_land_t1", "f600_sea_t50", "f600_cold-sea_t10",
         "f600_cold-sea_t1", "f600_warm-sea_t10", "f600_warm-sea_t1"},
        {"f2000_land_t50", "f2000_land_t10", "f2000_land_t1", "f2000_sea_t50", "f2000_cold-sea_t10",
         "f2000_cold-sea_t1", "f2000_warm-sea_t10", "f2000_warm-sea_t1"},
    };
    return kNames[frequencyIndex][static_cast<int>(family)];
}

// Annex 6 Step 1, Step 6 and Step 7: the figure of the zone, nominal time and frequency.
const Table& SelectTable(Zone zone, double tNominal, int frequencyIndex) {
    Family family = Family::Land50;
    switch (zone) {
        case Zone::Land:
            family = tNominal == 50   ? Family::Land50
                     : tNominal == 10 ? Family::Land10
                                      : Family::Land1;
            break;
        case Zone::WarmSea:
            family = tNominal == 50   ? Family::Sea50
                     : tNominal == 10 ? Family::WarmSea10
                                      : Family::WarmSea1;
            break;
        case Zone::Sea:
        case Zone::ColdSea:
            family = tNominal == 50   ? Family::Sea50
                     : tNominal == 10 ? Family::ColdSea10
                                      : Family::ColdSea1;
            break;
    }
    return kTables[frequencyIndex][static_cast<int>(family)];
}

}  // namespace p1546
