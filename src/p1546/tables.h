// The tabulated field strengths of the Recommendation (Figures 1-24), compiled
// in from data/p1546/*.csv at build time, and the choice of a table (Annex 6,
// Steps 1-4).
#pragma once

#include "p1546.h"

namespace p1546 {

// The curve families of one nominal frequency, in the order of the figures.
enum class Family { Land50, Land10, Land1, Sea50, ColdSea10, ColdSea1, WarmSea10, WarmSea1 };

inline constexpr int kFrequencyCount = 3;
inline constexpr int kFamilyCount = 8;
inline constexpr int kDistanceCount = 78;
inline constexpr int kHeightCount = 8;
// The columns of a row: distance, field strength at the eight heights, Emax.
inline constexpr int kColumnCount = 10;

inline constexpr double kNominalFrequencies[kFrequencyCount] = {100, 600, 2000};  // MHz
inline constexpr double kNominalTimes[3] = {1, 10, 50};                           // %
inline constexpr double kNominalHeights[kHeightCount] = {10,  20,  37.5, 75,
                                                         150, 300, 600,  1200};  // m

// Annex 5 §5, Table 1: the 78 nominal distances [km].
inline constexpr double kNominalDistances[kDistanceCount] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,
    17,  18,  19,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,  70,  75,  80,
    85,  90,  95,  100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 225, 250,
    275, 300, 325, 350, 375, 400, 425, 450, 475, 500, 525, 550, 575, 600, 625, 650,
    675, 700, 725, 750, 775, 800, 825, 850, 875, 900, 925, 950, 975, 1000};

// [frequency 100, 600, 2000][family][distance row][column], dB(µV/m) for 1 kW
// e.r.p., exactly as in the files f{100,600,2000}_{family}.csv.
extern const double kTables[kFrequencyCount][kFamilyCount][kDistanceCount][kColumnCount];

// The file name (without ".csv") of a table, e.g. "f600_cold-sea_t10".
const char* TableName(int frequencyIndex, Family family);

// The table of a zone at a nominal time (1, 10, 50) and nominal frequency
// (index into kNominalFrequencies): land on the land curves; every sea on the
// one sea curve at 50 %; warm sea on the warm-sea curves at 1 and 10 %, cold
// and plain sea on the cold-sea curves.
using Table = double[kDistanceCount][kColumnCount];
const Table& SelectTable(Zone zone, double tNominal, int frequencyIndex);

}  // namespace p1546
