// Annex 6 Steps 2-10: the field strength of one zone read from the curves,
// interpolated and extrapolated in distance, transmitting height, frequency and
// time (Annex 5 §§4-7).
#pragma once

#include "tables.h"

namespace p1546 {

// A required value between two nominal values (Annex 6 Steps 2-4): equal to a
// nominal value, that value alone; inside the list, its two neighbours; above
// it, the last two; below it, the first two. fraction is log(x/lower) /
// log(upper/lower), the weight of the upper value (0 when lower == upper).
struct Bracket {
    int lower = 0;  // indices into the nominal list
    int upper = 0;
    double fraction = 0;
};
Bracket LogBracket(const double* nominal, int count, double x);
inline Bracket DistanceBracket(double x) {
    return LogBracket(kNominalDistances, kDistanceCount, x);
}

// What Steps 5-10 need, prepared once per prediction.
struct CurveInputs {
    double f = 0;       // required frequency [MHz]
    double t = 0;       // required percentage of time [%]
    double h1 = 0;      // transmitting height [m] (Annex 5 §3)
    double EmaxF = 0;   // the maximum that limits the curves (Annex 5 §2, with the slope term)
    double d = 0;       // the distance the curves are read at [km] (1 km for shorter paths)
    Bracket frequency;  // of f among 100, 600, 2000 MHz
    Bracket height;     // of h1 among the eight nominal heights (used when h1 >= 10 m)
    Bracket distance;   // of d among the 78 nominal distances
    Bracket time;       // of t among 1, 10, 50 %
};
CurveInputs PrepareCurves(double f, double t, double h1, double EmaxF, double d);

// The field of one table column (1 = h 10 m ... 8 = h 1200 m) at a distance,
// interpolated in log distance (Annex 5 §5, eq. (13)).
double ColumnAt(const Table& table, int column, const Bracket& distance);

// Step 8.1 (h1 >= 10 m): interpolated in log height, limited to EmaxF.
double FieldAboveTenMetres(const Table& table, const Bracket& height, const Bracket& distance,
                           double EmaxF);

// Step 8.2 (h1 < 10 m): Annex 5 §4.2 (land and sea) and §4.3 b) (land, h1 < 0)
// for the table of nominal frequency kNominalFrequencies[frequencyIndex], at
// distance x (bracketed by `distance`).
double FieldBelowTenMetres(const Table& table, Zone zone, int frequencyIndex, const CurveInputs& c,
                           double x, const Bracket& distance);

// Steps 7-9: the field of a zone at a nominal time, at distance x.
double FieldAtNominalTime(Zone zone, double tNominal, const CurveInputs& c, double x,
                          const Bracket& distance);

// Steps 5-10: the field of a zone over the whole path, at the required time,
// with the sea method below 100 MHz (Annex 5 §6) where it applies.
double FieldOfZone(Zone zone, const CurveInputs& c);

inline bool IsSea(Zone zone) {
    return zone != Zone::Land;
}

}  // namespace p1546
