// Annex 6 Steps 11-20: the maximum field strength, the mixed path, and the
// corrections applied to the field read from the curves (Annex 5 §§2, 8-15, 17).
#pragma once

#include "p1546.h"

namespace p1546 {

// The maximum field strength for 1 kW [dB(µV/m)] at d km for t % of time, of a
// path whose sea parts are dSea km long: free space, plus the sea enhancement in
// proportion to the sea (Annex 5 §2; Annex 6 Step 19 for mixed paths).
double MaximumField(double d, double dSea, double t);

// The slope term 20·log(x/dslope(x)) [dB] (<= 0) at horizontal distance x [km],
// dh the difference of the antennas' heights above sea level [m].
double SlopeTerm(double x, double dh);

// Annex 5 §8: the field of a mixed path from the land and sea fields, with
// Fsea the sea fraction of the path.
double MixedPathField(double Eland, double Esea, double Fsea);

// Annex 5 §11: the terrain clearance angle correction [dB] for tca [deg].
double ClearanceAngleCorrection(double f, double tca);

// Annex 5 §13: the tropospheric scatter field [dB(µV/m)] for d [km] (at least
// 1 km is used) and the clearance angles θeff1, θeff2 [deg].
double TroposcatterField(double f, double t, double d, double thetaEff1, double thetaEff2);

// Annex 5 §9: the receiving antenna height correction [dB].
struct RxHeightCorrection {
    double correction = 0;
    double Rprime = 10;          // the modified clutter height R' [m]
    bool clutterRaised = false;  // R' was below 1 m and became 1 m
};
RxHeightCorrection ReceivingHeightCorrection(Environment environment, double f, double h1,
                                             double h2, double R2, double d);

// Annex 5 §10: the clutter correction at the transmitter [dB] (<= 0).
double TxClutterCorrection(double f, double ha, double R1);

// Annex 5 §15: the field at d < 1 km from E1, the field at 1 km; dh as for SlopeTerm.
double ShortPathField(double E1, double d, double dh);

// Annex 5 §12: the standard deviation of location variability [dB]: by the
// surroundings without terrain data, from the area width wa [m] with it.
double LocationSigma(Environment environment, bool terrainInfo, double f, double wa);

// Annex 5 §17, eq. (40): the basic transmission loss [dB] from the field for 1 kW.
double BasicTransmissionLoss(double f, double E1kW);

}  // namespace p1546
