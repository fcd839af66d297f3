#include "corrections.h"

#include <cmath>
#include <numbers>

#include "formulas.h"

namespace p1546 {

double MaximumField(double d, double dSea, double t) {
    // Annex 5 §2, eqs. (1a), (1b); Annex 6 Step 19: mixed paths in proportion to the sea.
    return Efs(d) + (dSea / d) * Ese(d, t);
}

double SlopeTerm(double x, double dh) {
    return 20.0 * std::log10(x / Dslope(x, dh));  // Annex 5 §14, eq. (37)
}

double MixedPathField(double Eland, double Esea, double Fsea) {
    const double delta = Esea - Eland;                        // Annex 5 §8
    const double V = std::max(1.0, 1.0 + delta / 40.0);       // Annex 5 §8
    const double A0 = 1.0 - std::pow(1.0 - Fsea, 2.0 / 3.0);  // Annex 5 §8
    const double A = std::pow(A0, V);                         // Annex 5 §8
    return (1.0 - A) * Eland + A * Esea;                      // Annex 5 §8, eq. (17)
}

double ClearanceAngleCorrection(double f, double tca) {
    const double theta = std::min(std::max(tca, 0.55), 40.0);  // Annex 5 §11: 0.55° to 40°
    const double nuPrime = 0.036 * std::sqrt(f);               // Annex 5 §11
    const double nu = 0.065 * theta * std::sqrt(f);            // Annex 5 §11, eq. (32c)
    return JAboveLimit(nuPrime) - JAboveLimit(nu);             // Annex 5 §11, eq. (32a)
}

double TroposcatterField(double f, double t, double d, double thetaEff1, double thetaEff2) {
    const double ds = d < 1 ? 1.0 : d;
    double thetaS = (180.0 / std::numbers::pi) * ds / (4.0 / 3.0 * 6370.0) + thetaEff1 +
                    thetaEff2;  // Annex 5 §13, eq. (35)
    if (thetaS < 0) thetaS = 0;
    const double logf = std::log10(f);
    const double Lf = 5.0 * logf - 2.5 * (logf - 3.3) * (logf - 3.3);  // Annex 5 §13
    const double Gt = 10.1 * std::pow(-std::log10(0.02 * t), 0.7);     // Annex 5 §13
    return 24.4 - 20.0 * std::log10(ds) - 10.0 * thetaS - Lf + 0.15 * 325.0 +
           Gt;  // Annex 5 §13, eq. (36)
}

RxHeightCorrection ReceivingHeightCorrection(Environment environment, double f, double h1,
                                             double h2, double R2, double d) {
    RxHeightCorrection r;
    const double Kh2 = 3.2 + 6.2 * std::log10(f);  // Annex 5 §9
    switch (environment) {
        case Environment::Rural:
            r.correction = Kh2 * std::log10(h2 / 10.0);  // Annex 5 §9, eq. (28b) with R' = 10 m
            break;
        case Environment::Suburban:
        case Environment::Urban:
        case Environment::DenseUrban: {
            r.Rprime = (1000.0 * d * R2 - 15.0 * h1) / (1000.0 * d - 15.0);  // Annex 5 §9, eq. (27)
            if (r.Rprime < 1) {
                r.Rprime = 1;
                r.clutterRaised = true;
            }
            if (h2 < r.Rprime) {
                const double hdif = r.Rprime - h2;                    // Annex 5 §9
                const double thetaClut = Atand(hdif / 27.0);          // Annex 5 §9
                const double Knu = 0.0108 * std::sqrt(f);             // Annex 5 §9
                const double nu = Knu * std::sqrt(hdif * thetaClut);  // Annex 5 §9
                r.correction = 6.03 - J(nu);                          // Annex 5 §9, eq. (28a)
            } else {
                r.correction = Kh2 * std::log10(h2 / r.Rprime);  // Annex 5 §9, eq. (28b)
            }
            // Below 10 m of clutter the curves' own 10 m reference is taken off.
            if (r.Rprime < 10) r.correction -= Kh2 * std::log10(10.0 / r.Rprime);  // Annex 5 §9
            break;
        }
        case Environment::Sea: {
            const double C10 = Kh2 * std::log10(h2 / 10.0);  // Annex 5 §9
            if (h2 >= 10) {
                r.correction = C10;
            } else {
                // Below 10 m the correction grows with distance from where the
                // Fresnel zone over the sea is clear at h2 to where it is at 10 m.
                const double d10 = D06(f, h1, 10);  // Annex 5 §9
                const double dh2 = D06(f, h1, h2);  // Annex 5 §9
                if (d >= d10) {
                    r.correction = C10;
                } else if (d <= dh2) {
                    r.correction = 0;
                } else {
                    r.correction = C10 * std::log10(d / dh2) / std::log10(d10 / dh2);  // Annex 5 §9
                }
            }
            break;
        }
    }
    return r;
}

double TxClutterCorrection(double f, double ha, double R1) {
    const double Knu = 0.0108 * std::sqrt(f);      // Annex 5 §10
    const double hdif1 = ha - R1;                  // Annex 5 §10
    const double thetaClut = Atand(hdif1 / 27.0);  // Annex 5 §10
    const double magnitude = Knu * std::sqrt(hdif1 * thetaClut);
    const double nu = R1 >= ha ? magnitude : -magnitude;  // Annex 5 §10
    return -JAboveLimit(nu);                              // Annex 5 §10, eq. (30)
}

double ShortPathField(double E1, double d, double dh) {
    if (d <= 0.04) return 106.9 - 20.0 * std::log10(Dslope(d, dh));  // Annex 5 §15: free space
    const double Einf = 106.9 - 20.0 * std::log10(Dslope(0.04, dh));
    const double s = Dslope(d, dh), s04 = Dslope(0.04, dh), s1 = Dslope(1.0, dh);
    return Einf +
           (E1 - Einf) * std::log10(s / s04) / std::log10(s1 / s04);  // Annex 5 §15, eq. (38)
}

double LocationSigma(Environment environment, bool terrainInfo, double f, double wa) {
    if (environment == Environment::Sea) return 0;  // no location variability over the sea
    if (terrainInfo)
        return (0.024 * f / 1000.0 + 0.52) * std::pow(wa, 0.28);  // Annex 5 §12, eq. (34)
    switch (environment) {
        case Environment::Urban:
        case Environment::DenseUrban:
            return 8;
        case Environment::Suburban:
            return 10;
        case Environment::Rural:
        case Environment::Sea:
            break;
    }
    return 12;
}

double BasicTransmissionLoss(double f, double E1kW) {
    return 139.3 - E1kW + 20.0 * std::log10(f);  // Annex 5 §17, eq. (40)
}

}  // namespace p1546
