#include "fieldstrength.h"

#include <cmath>
#include <limits>

#include "mathfunc.h"
#include "numbertext.h"

Band ParseBand(std::string_view text) {
    if (text == "I") return Band::I;
    if (text == "II") return Band::II;
    if (text == "III") return Band::III;
    if (text == "IV") return Band::IV;
    if (text == "V") return Band::V;
    return Band::Unnamed;
}

double BandFrequency(Band band) {
    switch (band) {
        case Band::I:
        case Band::Unnamed:
            return 54.5;
        case Band::II:
            return 85.25;
        case Band::III:
            return 199.25;
        case Band::IV:
            return 535.25;
        case Band::V:
            return 731.25;
    }
    return 54.5;  // not reached: every band is named above
}

bool IsVhf(Band band) {
    switch (band) {
        case Band::I:
        case Band::II:
        case Band::III:
            return true;
        case Band::IV:
        case Band::V:
        case Band::Unnamed:
            return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The basic curve: the field strength of 1 kW ERP, pieced together from five
// laws that do not join at their bounds.

double BasicCurveE0(Real R, Real h1, Real Rlos, Real RbeyondLos, Band band) {
    const bool vhf = IsVhf(band);
    // Band-group constants: height factor, decay, offset, far-line intercept and slope.
    const Real Hf = vhf ? 23 : 27;
    const Real Dc = vhf ? 0.15 : 0.165;
    const Real Os = vhf ? 0 : 7;
    const Real Fi = vhf ? 16 : 12;
    const Real Fs = vhf ? 0.096 : 0.108;

    const auto [near, middle, nearEnd] = kBasicCurveBoundsWithinLos;
    const auto [diffraction, farEnd] = kBasicCurveBoundsBeyondLos;
    Real E0 = 0;
    if (R <= Rlos) {
        if (R >= kBasicCurveStart && R <= near) {
            E0 = 108 - 30.5 * Lg(R) + (16.5 * Lg(R) + 8.5) * Lg(h1 / 150);
        } else if (R > near && R <= nearEnd) {
            const Ext Ht = Lg(h1 / 300) * Hf * Exp(h1 / 4600);
            if (R <= middle)
                E0 = 100 * Exp(-Dc * Pow(Lg(R), 3)) + Ht;
            else
                E0 = 85 * Exp(-0.0125 * (R - middle)) + Ht - Os;
        }
        // Farther inside the line of sight no law applies.
    } else {
        if (R <= diffraction)
            E0 = 35 * Exp(-0.0125 * RbeyondLos) - Os;
        else if (R <= farEnd)
            E0 = Fi - Fs * RbeyondLos;
        // Farther no law applies.
    }
    return E0.value();
}

std::vector<double> BasicCurveSteps(double Rlos) {
    std::vector<double> steps;
    steps.reserve(kBasicCurveStepsAtMost);
    for (const double B : kBasicCurveBoundsWithinLos)
        if (B < Rlos) steps.push_back(B);
    steps.push_back(Rlos);
    for (const double B : kBasicCurveBoundsBeyondLos)
        if (B > Rlos) steps.push_back(B);
    return steps;
}

// ---------------------------------------------------------------------------
// Terrain irregularity, against the reference of 50 m.

double TerrainCorrectionKdh(Real R, Real dh, Band band) {
    Real Kdh = 0;
    if (R > 10 && R <= 50) {
        const bool smoother = (50 - dh) >= 0;
        Real Cn;  // dB per km and per m
        if (IsVhf(band))
            Cn = smoother ? 0.00375 : 0.0031;
        else
            Cn = smoother ? 0.00625 : 0.0058;
        Kdh = (R - 10) * Cn * (50 - dh);
    } else if (R > 50) {
        Real Wd = 1;  // distance weight
        if (R > 100 && R <= 200)
            Wd = 0.5 * (1 + (200 - R) / 100);
        else if (R > 200)
            Wd = 0.5;

        // The far table gives a text that names no band the values of band I.
        Real Fb, Sb;  // dB for rougher terrain; dB per m for smoother
        switch (band) {
            case Band::I:
            case Band::Unnamed:
                Fb = 18.6;
                Sb = 0.15;
                break;
            case Band::II:
                Fb = 20.6;
                Sb = 0.15;
                break;
            case Band::III:
                Fb = 25.7;
                Sb = 0.15;
                break;
            case Band::IV:
                Fb = 38.5;
                Sb = 0.25;
                break;
            case Band::V:
                Fb = 45;
                Sb = 0.25;
                break;
        }

        if (dh <= 50)
            Kdh = Wd * Sb * (50 - dh);
        else
            Kdh = -Fb * Lg(dh / 50);
    }
    return Kdh.value();
}

// ---------------------------------------------------------------------------
// Receiving antenna height, against the reference of 10 m.

double RxHeightCorrectionKh2(Real R, Real Rlos, Real h2, Real dh, Real f, Band band) {
    const Real factor = IsVhf(band) ? 2.6 : 6.0;  // the low-antenna factor

    Real Kh2;
    if (R <= Rlos) {
        if (h2 < 3)
            // A low antenna loses less in rough terrain: the argument is dh, not h2.
            Kh2 = factor * Lg(0.02 * dh) - 7;
        else if (h2 <= 10)
            Kh2 = 0;
        else
            Kh2 = (4 * Lg(f) + 10) * (Lg(h2) - 1);
    } else if (R <= 200) {
        // Beyond the horizon only the height gain applies.
        if (h2 <= 10)
            Kh2 = 0;
        else
            Kh2 = (4 * Lg(f) + 10) * (Lg(h2) - 1);
    } else {
        Kh2 = 0.5 * (Sqrt(h2) - Sqrt(10));
    }
    return Kh2.value();
}

// ---------------------------------------------------------------------------
// Variability in time and over locations.

double PercentageFactor(double percent) {
    const Real p = percent;
    if (p <= 1) return 2.32;
    if (p < 5) return 2.1;
    if (p < 10) return 1.8;
    if (p < 20) return 1.5;
    if (p < 30) return 1.05;
    if (p < 50) return 0.7;
    if (p < 70) return 0;
    if (p < 80) return -0.2;
    if (p < 90) return -0.8;
    if (p < 95) return -1.2;
    if (p < 98) return -1.65;
    if (p < 99) return -2.0;
    if (p <= 100) return -2.32;
    return 0;
}

std::optional<int> PercentageTakenAs(int32_t p) {
    if (p < 1) return 1;
    if (p > 100) return 50;
    if (p > 99) return 99;
    return std::nullopt;
}

double TimeCorrectionKt(Real R, int32_t pT) {
    const Real factor = PercentageFactor(pT);
    Real Kt;
    if (R <= 100)
        Kt = factor * 6.5 * (1 - Exp(-0.036 * R));
    else if (R <= 400)
        Kt = 8 * factor;
    else
        Kt = 6 * factor;
    return Kt.value();
}

double LocationCorrectionKl(Real R, Real dh, int32_t pL, Band band) {
    // Bands IV and V add 2 dB to every multiplier of bands I to III.
    int base = 0;  // dB
    switch (band) {
        case Band::I:
        case Band::II:
        case Band::III:
            base = 5;
            break;
        case Band::IV:
        case Band::V:
            base = 7;
            break;
        case Band::Unnamed:
            return 0;  // a text that names no band has no location correction
    }

    // Fixed multipliers up to 10 km, then one that follows the terrain.
    Ext M;
    if (R < 3)
        M = base;
    else if (R < 5)
        M = base + 1;
    else if (R <= 10)
        M = base + 2;
    else
        M = 6.3 * Lg(0.02 * dh) + (base + 2);
    const Real Kl = PercentageFactor(pL) * M;
    return Kl.value();
}

// ---------------------------------------------------------------------------
// Building density: a loss, never a gain.

double DensityCorrectionKb(Real R, int32_t N, Band band) {
    if (Real(N) <= 0) return 0;

    // 0.625 dB per percent, as 1/1.6 with 1.6 a double: a hair below 0.625.
    static const Ext kPerPercent = Ext(1.0L / 1.6);
    Real Kb = -N * kPerPercent;

    if (R >= 100)
        Kb = 0;
    else if (R >= 70)
        Kb = Kb + 7;
    else if (R >= 50)
        Kb = Kb + 6;
    else if (R >= 40)
        Kb = Kb + 5;
    else if (R >= 30)
        Kb = Kb + 4;
    else if (R >= 20)
        Kb = Kb + 3;
    else if (R > 10)
        Kb = Kb - 2;  // the one step that deepens the loss

    if (IsVhf(band)) Kb = Kb + 5;
    if (Kb > 0) Kb = 0;
    return Kb.value();
}

// ---------------------------------------------------------------------------

namespace {

// The free-space law, which takes the terms of ERP one by one, as it always
// has: grouped first, the extended sum can differ in its last bit.
Real FreeSpaceE(Real R, Real Pk, Real Lf, Real Ga) {
    return RoundToTenth(Real(106.9 - 20 * Lg(R) + Pk - Abs(Lf) + Abs(Ga)).value());
}

}  // namespace

namespace {

// The power of P [W] in dBkW, or nothing when it fails.
std::optional<Real> PowerDbkW(Real P) {
    try {
        return Real(10 * Lg(0.001 * P));
    } catch (const EFailure&) {
        return std::nullopt;
    }
}

// The free space of Pk, Lf, Ga and R, once they are known to be numbers with
// R >= 1.
FreeSpaceResult FreeSpaceOf(Real Pk, Real Lf, Real Ga, Real R) {
    FreeSpaceResult result;
    const Ext ERP = Pk - Abs(Lf) + Abs(Ga);  // dBkW
    result.ERP = Real(ERP).value();
    result.Efree = FreeSpaceE(R, Pk, Lf, Ga).value();
    return result;
}

}  // namespace

std::optional<FreeSpaceResult> CalculateFreeSpace(const FieldStrengthInputs& in) {
    std::optional<Real> Pk;
    Real Lf, Ga, R;
    try {
        const Real P = TextToReal(in.power);  // W
        if (!(P > 0)) return std::nullopt;
        Pk = PowerDbkW(P);
        if (!Pk) return std::nullopt;
        Lf = TextToReal(in.feederLoss);
        Ga = TextToReal(in.gain);
        R = TextToReal(in.distance);
        if (!(R >= 1)) return std::nullopt;
    } catch (const EFailure&) {
        return std::nullopt;
    }
    return FreeSpaceOf(*Pk, Lf, Ga, R);
}

std::optional<FreeSpaceResult> CalculateFreeSpace(const FieldStrengthValues& v) {
    for (const double x : {v.P, v.Lf, v.Ga, v.R})
        if (std::isnan(x)) return std::nullopt;
    if (!(v.P > 0)) return std::nullopt;
    const std::optional<Real> Pk = PowerDbkW(v.P);
    if (!Pk || !(v.R >= 1)) return std::nullopt;
    return FreeSpaceOf(*Pk, v.Lf, v.Ga, v.R);
}

namespace {

// The power's dBkW as the calculation's steps take it, right after the power
// is read: a reading that ends at a later text has met this logarithm first,
// so its maths-error report (0.001*P no number above zero) comes before the
// message. Only a failed reading needs it here: a reading that succeeds hands
// P on, and the calculation computes the same logarithm, with its one report.
void PowerBeforeTheMessage(Real P) {
    try {
        (void)Real(10 * Lg(0.001 * P));
    } catch (const EFailure&) {
        // Inside the reading's guard: the message follows all the same.
    }
}

// The texts after the power's, in the calculation's order, into `v`.
std::optional<FieldStrengthValues> ReadAfterThePower(const FieldStrengthInputs& in,
                                                     std::optional<double> R,
                                                     FieldStrengthValues v) {
    try {
        v.Lf = TextToReal(in.feederLoss);
        v.Ga = TextToReal(in.gain);
        v.dh = TextToReal(in.terrain);
        v.h1 = TextToReal(in.txHeight);
        v.h2 = TextToReal(in.rxHeight);
        // No text reads into a NaN or an infinity.
        if (R && !std::isfinite(*R)) return std::nullopt;
        v.R = R ? *R : TextToReal(in.distance);
        if (!(Real(v.R) >= 1)) return std::nullopt;
        v.pL = TruncToInt(TextToReal(in.locations));
        v.pT = TruncToInt(TextToReal(in.time));
        v.N = TruncToInt(TextToReal(in.density));
    } catch (const EFailure&) {
        return std::nullopt;
    }
    return v;
}

// Reads the texts, the distance's only when no R is given.
std::optional<FieldStrengthValues> ReadValues(const FieldStrengthInputs& in,
                                              std::optional<double> R) {
    FieldStrengthValues v;
    v.band = ParseBand(in.band);
    // A text that is not a number, or a value out of range, ends the reading.
    try {
        v.P = TextToReal(in.power);
        if (!(Real(v.P) > 0)) return std::nullopt;
    } catch (const EFailure&) {
        return std::nullopt;
    }
    const std::optional<FieldStrengthValues> rest = ReadAfterThePower(in, R, v);
    if (!rest) PowerBeforeTheMessage(v.P);
    return rest;
}

}  // namespace

std::optional<FieldStrengthValues> ReadFieldStrengthValues(const FieldStrengthInputs& in) {
    return ReadValues(in, std::nullopt);
}

std::optional<FieldStrengthValues> ReadFieldStrengthValues(const FieldStrengthInputs& in,
                                                           double R) {
    return ReadValues(in, R);
}

FieldStrengthResult CalculateFieldStrength(const FieldStrengthValues& v) {
    const Band band = v.band;
    FieldStrengthResult result;
    result.outcome = Outcome::InvalidInput;
    result.frequencyMHz = BandFrequency(band);

    // Numbers that no text reads into are refused as their texts would be.
    const double numbers[] = {v.P, v.Lf, v.Ga, v.dh, v.h1, v.h2, v.R};
    for (const double x : numbers) {
        if (std::isnan(x)) return result;
    }
    if (!(v.P > 0) || !(v.R >= 1)) return result;

    const Real P = v.P, Lf = v.Lf, Ga = v.Ga, dh = v.dh, h1 = v.h1, h2 = v.h2, R = v.R;
    const int32_t pL = v.pL, pT = v.pT, N = v.N;
    const Real Pk = 10 * Lg(0.001 * P);  // dBkW

    if (dh * 0.5 > h1) {
        result.outcome = Outcome::TxAntennaTooLow;
        return result;
    }

    const Real Rlos = 4.1 * (Sqrt(h1) + Sqrt(10));  // km
    const Real RbeyondLos = R - Rlos;

    const Real E0 = BasicCurveE0(R, h1, Rlos, RbeyondLos, band);
    const Real Kdh = TerrainCorrectionKdh(R, dh, band);
    const Real Kh2 = RxHeightCorrectionKh2(R, Rlos, h2, dh, result.frequencyMHz, band);
    const Real Kt = TimeCorrectionKt(R, pT);
    const Real Kl = LocationCorrectionKl(R, dh, pL, band);
    const Real Kb = DensityCorrectionKb(R, N, band);

    // The sign of a loss or a gain does not matter: a loss always lowers, a gain raises.
    const Ext ERP = Pk - Abs(Lf) + Abs(Ga);  // dBkW
    Real Ereal = RoundToTenth(Real(ERP + E0 + Kdh + Kh2 + Kt + Kl + Kb).value());
    const Real Efree = FreeSpaceE(R, Pk, Lf, Ga);
    // The real field strength never exceeds that of free space.
    if (Ereal > Efree) Ereal = Efree;

    result.outcome = Outcome::Results;
    result.Rlos = Rlos.value();
    result.ERP = Real(ERP).value();
    result.Ereal = Ereal.value();
    result.Efree = Efree.value();
    return result;
}

FieldStrengthResult CalculateFieldStrengthResult(const FieldStrengthInputs& in) {
    const std::optional<FieldStrengthValues> values = ReadFieldStrengthValues(in);
    if (!values) {
        FieldStrengthResult result;
        result.outcome = Outcome::InvalidInput;
        result.frequencyMHz = BandFrequency(ParseBand(in.band));
        return result;
    }
    return CalculateFieldStrength(*values);
}

FieldStrengthResult CalculateFieldStrengthAt(const FieldStrengthInputs& in, double R) {
    double written = std::numeric_limits<double>::quiet_NaN();
    try {
        written = WrittenValue(R);
    } catch (const EFailure&) {
        // No text holds R: it reads as no distance.
    }
    if (const std::optional<FieldStrengthValues> values = ReadFieldStrengthValues(in, written)) {
        return CalculateFieldStrength(*values);
    }
    FieldStrengthResult result;
    result.outcome = Outcome::InvalidInput;
    result.frequencyMHz = BandFrequency(ParseBand(in.band));
    return result;
}
