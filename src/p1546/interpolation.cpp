#include "interpolation.h"

#include <algorithm>
#include <cmath>

#include "formulas.h"

namespace p1546 {

namespace {

// Kν for the nominal frequencies 100, 600, 2000 MHz (Annex 5 §4.3, eq. (12b)).
constexpr double kKnu[kFrequencyCount] = {1.35, 3.31, 6.00};

const double kLog2 = std::log10(2.0);

// Qi at the nominal times 1, 10 and 50 % (Annex 5 §7).
const double kQiNominal[3] = {Qi(0.01), Qi(0.10), Qi(0.50)};

}  // namespace

// Annex 6 Steps 2-4 (and Step 8.1.2 for heights).
Bracket LogBracket(const double* nominal, int count, double x) {
    Bracket b;
    const double* end = nominal + count;
    const double* above = std::upper_bound(nominal, end, x);
    if (above != nominal && above[-1] == x) {
        b.lower = b.upper = static_cast<int>(above - nominal) - 1;
        return b;
    }
    if (above == end) {
        b.lower = count - 2;  // extrapolation above the last value
    } else if (above == nominal) {
        b.lower = 0;  // extrapolation below the first value
    } else {
        b.lower = static_cast<int>(above - nominal) - 1;
    }
    b.upper = b.lower + 1;
    b.fraction = std::log10(x / nominal[b.lower]) / std::log10(nominal[b.upper] / nominal[b.lower]);
    return b;
}

CurveInputs PrepareCurves(double f, double t, double h1, double EmaxF, double d) {
    CurveInputs c;
    c.f = f;
    c.t = t;
    c.h1 = h1;
    c.EmaxF = EmaxF;
    c.d = d;
    c.frequency = LogBracket(kNominalFrequencies, kFrequencyCount, f);
    if (h1 >= 10) c.height = LogBracket(kNominalHeights, kHeightCount, h1);
    c.distance = DistanceBracket(d);
    c.time = LogBracket(kNominalTimes, 3, t);
    return c;
}

double ColumnAt(const Table& table, int column, const Bracket& distance) {
    const double Einf = table[distance.lower][column];
    if (distance.upper == distance.lower) return Einf;
    const double Esup = table[distance.upper][column];
    return Einf + (Esup - Einf) * distance.fraction;  // Annex 5 §5, eq. (13)
}

double FieldAboveTenMetres(const Table& table, const Bracket& height, const Bracket& distance,
                           double EmaxF) {
    double E = ColumnAt(table, 1 + height.lower, distance);
    if (height.upper != height.lower) {
        const double Esup = ColumnAt(table, 1 + height.upper, distance);
        E = E + (Esup - E) * height.fraction;  // Annex 5 §4.1, eq. (8)
    }
    return std::min(E, EmaxF);  // Annex 5 §4.1: limited to the maximum
}

double FieldBelowTenMetres(const Table& table, Zone zone, int frequencyIndex, const CurveInputs& c,
                           double x, const Bracket& distance) {
    const double h1 = c.h1;
    const double E10 = ColumnAt(table, 1, distance);
    const double E20 = ColumnAt(table, 2, distance);
    const double Knu = kKnu[frequencyIndex];
    // The correction for h1 = -10 m: an obstacle 10 m high at 9 km.
    const double Ch1neg10 =
        6.03 - JAboveLimit(Knu * Atand(10.0 / 9000.0));     // Annex 5 §4.3, eq. (12)
    const double C1020 = E10 - E20;                         // Annex 5 §4.2, eq. (9b)
    const double Ezero = E10 + 0.5 * (C1020 + Ch1neg10);    // Annex 5 §4.2, eq. (9a)
    const double Eland = Ezero + 0.1 * h1 * (E10 - Ezero);  // Annex 5 §4.2, eq. (9)

    if (!IsSea(zone)) {
        if (h1 >= 0) return Eland;
        // Below 0 m the antenna looks over an obstacle of height -h1 at 9 km.
        const double nu = Knu * Atand(-h1 / 9000.0);  // Annex 5 §4.3 b), eqs. (12b), (12c)
        return Ezero + 6.03 - JAboveLimit(nu);        // Annex 5 §4.3, eq. (12)
    }

    // A sea path. The reference takes the required frequency for Dh1 and D20.
    const double Dh1 = D06(c.f, h1, 10);  // Annex 5 §4.2, eq. (10a)
    const double D20 = D06(c.f, 20, 10);  // Annex 5 §4.2, eq. (10b)
    const double heightFraction = std::log10(h1 / 10.0) / kLog2;
    if (x <= Dh1) return c.EmaxF;  // Annex 5 §4.2, eq. (11a)
    if (x < D20) {
        const double EDh1 = Efs(Dh1) + Ese(Dh1, c.t);  // the all-sea maximum at Dh1
        const Bracket b20 = DistanceBracket(D20);
        const double E10D20 = ColumnAt(table, 1, b20);
        const double E20D20 = ColumnAt(table, 2, b20);
        const double ED20 = E10D20 + (E20D20 - E10D20) * heightFraction;
        return EDh1 + (ED20 - EDh1) * std::log10(x / Dh1) / std::log10(D20 / Dh1);  // eq. (11b)
    }
    // The Recommendation divides by log(20/10) here; the reference by ln 2.
    const double Eprime = E10 + (E20 - E10) * heightFraction;  // Annex 5 §4.2, eq. (11c)
    const double Fs = (x - D20) / x;
    return Eprime * (1.0 - Fs) + Eland * Fs;  // Annex 5 §4.2, eq. (11c)
}

double FieldAtNominalTime(Zone zone, double tNominal, const CurveInputs& c, double x,
                          const Bracket& distance) {
    const auto atFrequency = [&](int frequencyIndex) {
        const Table& table = SelectTable(zone, tNominal, frequencyIndex);
        if (c.h1 >= 10) {
            return std::min(FieldAboveTenMetres(table, c.height, distance, c.EmaxF), c.EmaxF);
        }
        return FieldBelowTenMetres(table, zone, frequencyIndex, c, x, distance);
    };
    double E = atFrequency(c.frequency.lower);
    if (c.frequency.upper != c.frequency.lower) {
        const double Esup = atFrequency(c.frequency.upper);
        E = E + (Esup - E) * c.frequency.fraction;  // Annex 5 §6, eq. (14)
        if (c.f > 2000) E = std::min(E, c.EmaxF);   // Annex 5 §6: limited above 2000 MHz
    }
    return E;
}

double FieldOfZone(Zone zone, const CurveInputs& c) {
    const auto atTime = [&](int timeIndex) {
        const double tNominal = kNominalTimes[timeIndex];
        if (IsSea(zone) && c.f < 100) {
            // Below 100 MHz a sea path keeps the free-space field out to where
            // 0.6 of the first Fresnel zone is clear.
            const double df = D06(c.f, c.h1, 10);    // Annex 5 §6
            const double d600 = D06(600, c.h1, 10);  // Annex 5 §6
            if (c.d < d600) {
                if (c.d <= df) return c.EmaxF;  // Annex 5 §6, eq. (15a)
                const double Edf = Efs(df) + Ese(df, c.t);
                const double Ed600 =
                    FieldAtNominalTime(zone, tNominal, c, d600, DistanceBracket(d600));
                return Edf + (Ed600 - Edf) * std::log10(c.d / df) / std::log10(d600 / df);  // (15b)
            }
        }
        return FieldAtNominalTime(zone, tNominal, c, c.d, c.distance);
    };

    const Bracket& time = c.time;
    const double Einf = atTime(time.lower);
    if (time.upper == time.lower) return Einf;
    const double Esup = atTime(time.upper);
    const double Qt = Qi(c.t / 100.0);
    const double Qinf = kQiNominal[time.lower];
    const double Qsup = kQiNominal[time.upper];
    return Esup * (Qinf - Qt) / (Qinf - Qsup) + Einf * (Qt - Qsup) / (Qinf - Qsup);  // §7, eq. (16)
}

}  // namespace p1546
