#include "steps.h"

#include <cmath>
#include <string>

#include "corrections.h"
#include "formulas.h"
#include "interpolation.h"

namespace p1546 {

namespace {

void Warn(std::uint32_t& warnings, Warning w) {
    warnings |= static_cast<std::uint32_t>(w);
}

void RequireFinite(double value, Quantity quantity, const char* name) {
    if (!std::isfinite(value))
        throw InputError(quantity, std::string(name) + " is not a finite number");
}

void RequireFinite(const std::optional<double>& value, Quantity quantity, const char* name) {
    if (value) RequireFinite(*value, quantity, name);
}

NominalPair NominalOf(const double* nominal, const Bracket& b) {
    return {nominal[b.lower], nominal[b.upper]};
}

// The nominal values the curves are read between.
void TraceCurves(const CurveInputs& c, Trace& trace) {
    trace.dCurves = c.d;
    trace.distance = NominalOf(kNominalDistances, c.distance);
    if (c.h1 >= 10) trace.height = NominalOf(kNominalHeights, c.height);
    trace.frequency = NominalOf(kNominalFrequencies, c.frequency);
    trace.time = NominalOf(kNominalTimes, c.time);
}

std::optional<double>& TracedField(Zone zone, Trace& trace) {
    switch (zone) {
        case Zone::Land:
            return trace.Eland;
        case Zone::Sea:
            return trace.Esea;
        case Zone::WarmSea:
            return trace.EwarmSea;
        case Zone::ColdSea:
            break;
    }
    return trace.EcoldSea;
}

}  // namespace

PathParts ValidateInputs(const Inputs& in, std::uint32_t& warnings) {
    RequireFinite(in.f, Quantity::Frequency, "frequency f");
    if (!(in.f > 0)) throw InputError(Quantity::Frequency, "frequency f must be above 0 MHz");
    if (in.f < 30 || in.f > 4000) Warn(warnings, Warning::FrequencyOutOfRange);
    RequireFinite(in.t, Quantity::Time, "percentage of time t");
    if (!(in.t >= 1 && in.t <= 50)) {
        throw InputError(Quantity::Time, "percentage of time t must be 1–50 %");
    }

    PathParts path;
    double* lengths = path.lengths;
    if (in.subPaths) {
        for (int i = 0; i < 4; ++i) {
            lengths[i] = in.subPaths->Of(kZoneOrder[i]);
            RequireFinite(lengths[i], Quantity::Distance, "sub-path length");
            if (lengths[i] < 0) {
                throw InputError(Quantity::Distance, "sub-path lengths must be 0 km or more");
            }
        }
    } else {
        RequireFinite(in.d, Quantity::Distance, "path length d");
        for (int i = 0; i < 4; ++i) lengths[i] = kZoneOrder[i] == in.zone ? in.d : 0;
    }
    double d = 0;
    int parts = 0;
    for (double length : path.lengths) {
        if (length > 0) {
            d += length;
            ++parts;
        }
    }
    if (!(d > 0)) throw InputError(Quantity::Distance, "path length d must be above 0 km");
    // Annex 5 §15 reads paths under 1 km down to 0.04 km and no shorter: nearer
    // the transmitter the method gives no value.
    if (d < 0.04) throw InputError(Quantity::Distance, "path length d must be 0.04 km or more");
    if (d > 1000) throw InputError(Quantity::Distance, "path length d must be 1000 km at most");

    RequireFinite(in.q, Quantity::Locations, "percentage of locations q");
    if (!(in.q >= 1 && in.q <= 99)) {
        throw InputError(Quantity::Locations, "percentage of locations q must be 1–99 %");
    }
    RequireFinite(in.heff, Quantity::TxHeight, "effective height heff");
    RequireFinite(in.ha, Quantity::TxMastHeight, "antenna height above ground ha");
    RequireFinite(in.hb, Quantity::HeightB, "height hb");
    RequireFinite(in.h2, Quantity::RxHeight, "receiving antenna height h2");
    RequireFinite(in.R1, Quantity::TxClutterHeight, "clutter height R1");
    RequireFinite(in.R2, Quantity::RxClutterHeight, "clutter height R2");
    RequireFinite(in.tca, Quantity::ClearanceAngle, "clearance angle");
    RequireFinite(in.thetaEff1, Quantity::ClearanceAngle, "clearance angle");
    RequireFinite(in.thetaEff2, Quantity::ClearanceAngle, "clearance angle");
    RequireFinite(in.htter, Quantity::TerrainHeight, "terrain height");
    RequireFinite(in.hrter, Quantity::TerrainHeight, "terrain height");
    RequireFinite(in.wa, Quantity::AreaWidth, "area width wa");
    RequireFinite(in.erp, Quantity::Erp, "e.r.p.");
    RequireFinite(in.sigmaL, Quantity::Locations, "standard deviation of location variability");
    if (in.sigmaL && !(*in.sigmaL >= 0)) {
        throw InputError(Quantity::Locations,
                         "the standard deviation of location variability must be 0 dB or more");
    }
    if (in.environment == Environment::Sea) {
        if (!(in.h2 >= 3)) {
            throw InputError(Quantity::RxHeight,
                             "receiving antenna height h2 must be 3 m or more beside the sea");
        }
    } else if (!(in.h2 >= 1)) {
        throw InputError(Quantity::RxHeight, "receiving antenna height h2 must be 1 m or more");
    }
    if (in.terrainInfo && in.q != 50 && !(in.wa > 0)) {
        throw InputError(Quantity::AreaWidth, "area width wa must be above 0 m");
    }
    if (d < 1 && !in.ha) {
        throw InputError(Quantity::Distance,
                         "a path shorter than 1 km needs the transmitting antenna's height above "
                         "ground ha");
    }

    // Annex 6 Step 1, note to Step 11: beside warm sea, cold sea counts as warm.
    path.d = d;
    path.mixed = parts > 1;
    if (path.mixed && lengths[2] > 0 && lengths[3] > 0) {
        lengths[3] += lengths[2];
        lengths[2] = 0;
    }
    path.seaPath = !path.mixed && lengths[0] == 0;
    return path;
}

double TransmittingHeight(const Inputs& in, const PathParts& path, std::uint32_t& warnings) {
    const double d = path.d;
    double h1 = in.heff;
    if (path.seaPath) {
        if (h1 < 3) {  // Annex 5 §3.3
            h1 = 3;
            Warn(warnings, Warning::SeaH1Raised);
        }
    } else if (d < 15) {
        if (in.terrainInfo) {
            if (in.hb) {
                h1 = *in.hb;  // Annex 5 §3.1.2, eq. (6)
            } else {
                Warn(warnings, Warning::H1FromHeff);
            }
        } else if (in.ha) {
            h1 = d <= 3 ? *in.ha                                       // Annex 5 §3.1.1, eq. (4)
                        : *in.ha + (in.heff - *in.ha) * (d - 3) / 12;  // Annex 5 §3.1.1, eq. (5)
        } else {
            Warn(warnings, Warning::H1FromHeff);
        }
    }                 // else h1 = heff: Annex 5 §3.2, eq. (7)
    if (h1 > 3000) {  // Annex 5 §3
        h1 = 3000;
        Warn(warnings, Warning::H1Limited);
    }
    if (path.mixed && h1 <= 0) {
        throw InputError(Quantity::TxHeight, "h1 must be above 0 m on a path of both land and sea");
    }
    return h1;
}

double CurvesField(const Inputs& in, const PathParts& path, double h1, double Emax, Trace& trace) {
    const double d = path.d;
    const double* lengths = path.lengths;
    // Annex 6 Steps 5-10 for each zone, over the whole path (at 1 km for shorter paths).
    const CurveInputs curves = PrepareCurves(in.f, in.t, h1, Emax, d < 1 ? 1.0 : d);
    TraceCurves(curves, trace);
    const auto zoneField = [&](int i) {
        const double field = FieldOfZone(kZoneOrder[i], curves);
        TracedField(kZoneOrder[i], trace) = field;
        return field;
    };
    if (!path.mixed) {
        double E = 0;
        for (int i = 0; i < 4; ++i) {
            if (lengths[i] > 0) E = zoneField(i);
        }
        return E;
    }
    // Annex 6 Step 11: length-weighted means of the land and of the sea fields.
    double sumLand = 0, sumSea = 0;
    for (int i = 0; i < 4; ++i) {
        if (lengths[i] > 0) {
            const double field = lengths[i] * zoneField(i);
            (i == 0 ? sumLand : sumSea) += field;
        }
    }
    const double L = path.Land();
    if (L == 0) return sumSea / d;
    const double dSea = path.Sea();
    return MixedPathField(sumLand / L, sumSea / dSea, dSea / d);  // Annex 5 §8
}

double Corrections(const Inputs& in, const PathParts& path, double h1, double Emax, double dh,
                   double E, std::uint32_t& warnings, Trace& trace) {
    const double d = path.d;
    if (in.tca) {  // Annex 6 Step 12
        trace.tcaCorrection = ClearanceAngleCorrection(in.f, *in.tca);
        E += *trace.tcaCorrection;
    }
    if (in.thetaEff1 && in.thetaEff2) {  // Annex 6 Step 13
        const double Ets = TroposcatterField(in.f, in.t, d, *in.thetaEff1, *in.thetaEff2);
        trace.Ets = Ets;
        trace.troposcatterTaken = Ets > E;
        if (Ets > E) E = Ets;
    }
    // Annex 6 Step 14. At 40 m, the shortest path, Step 17 takes free space
    // instead, so the correction (whose R' would have no meaning there) is left out.
    if (d > 0.04) {
        const double R2 = in.R2 ? *in.R2 : DefaultClutterHeight(in.environment);
        const RxHeightCorrection rx =
            ReceivingHeightCorrection(in.environment, in.f, h1, in.h2, R2, d);
        E += rx.correction;
        if (rx.clutterRaised) Warn(warnings, Warning::ClutterHeightRaised);
        trace.R2 = R2;
        trace.Rprime = rx.Rprime;
        trace.rxHeightCorrection = rx.correction;
    }
    if (in.ha && in.R1) {  // Annex 6 Step 15
        trace.txClutterCorrection = TxClutterCorrection(in.f, *in.ha, *in.R1);
        E += *trace.txClutterCorrection;
    }
    if (in.ha) {  // Annex 6 Step 16
        trace.slopeCorrection = SlopeTerm(d < 1 ? 1.0 : d, dh);
        E += *trace.slopeCorrection;
    }
    if (d < 1) {  // Annex 6 Step 17
        trace.E1km = E;
        E = ShortPathField(E, d, dh);
    }
    if (in.q != 50) {  // Annex 6 Step 18
        const double sigma =
            in.sigmaL ? *in.sigmaL : LocationSigma(in.environment, in.terrainInfo, in.f, in.wa);
        trace.sigmaL = sigma;
        trace.locationCorrection = Qi(in.q / 100.0) * sigma;  // Annex 5 §12, eq. (33)
        E += *trace.locationCorrection;
    }
    if (E > Emax) {  // Annex 6 Step 19
        E = Emax;
        trace.limitedToEmax = true;
    }
    return E;
}

}  // namespace p1546
