// Annex 6: the steps of a prediction in the order the reference takes them.
#include "p1546.h"

#include <cmath>
#include <string>

#include "corrections.h"
#include "formulas.h"
#include "interpolation.h"

namespace p1546 {

namespace {

void RequireFinite(double value, Quantity quantity, const char* name) {
    if (!std::isfinite(value))
        throw InputError(quantity, std::string(name) + " is not a finite number");
}

void RequireFinite(const std::optional<double>& value, Quantity quantity, const char* name) {
    if (value) RequireFinite(*value, quantity, name);
}

// The zones in the order the reference lists the parts of a path.
constexpr Zone kZoneOrder[4] = {Zone::Land, Zone::Sea, Zone::ColdSea, Zone::WarmSea};

NominalPair NominalOf(const double* nominal, const Bracket& b) {
    return {nominal[b.lower], nominal[b.upper]};
}

// The nominal values the curves are read between.
void TraceCurves(const CurveInputs& c, Trace& trace) {
    trace.dCurves = c.d;
    trace.distance = NominalOf(kNominalDistances, c.distance);
    if (c.h1 >= 10) trace.height = NominalOf(kNominalHeights, c.height);
    trace.frequency = NominalOf(kNominalFrequencies, c.frequency);
    trace.time = NominalOf(kNominalTimes, LogBracket(kNominalTimes, 3, c.t));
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

double DefaultClutterHeight(Environment environment) {
    switch (environment) {
        case Environment::Urban:
            return 20;
        case Environment::DenseUrban:
            return 30;
        case Environment::Rural:
        case Environment::Suburban:
        case Environment::Sea:
            break;
    }
    return 10;
}

std::string_view WarningText(Warning warning) {
    switch (warning) {
        case Warning::FrequencyOutOfRange:
            return "frequency outside 30–4000 MHz: the curves are extrapolated";
        case Warning::H1Limited:
            return "h1 above 3000 m: the curves and the receiving height correction take h1 = "
                   "3000 m; ha keeps its value in the slope and clutter terms";
        case Warning::SeaH1Raised:
            return "h1 below 3 m on a sea path: 3 m is used";
        case Warning::H1FromHeff:
            return "no height above ground for a land path shorter than 15 km: h1 = heff is used";
        case Warning::ClutterHeightRaised:
            return "modified clutter height at the receiver below 1 m: 1 m is used";
    }
    return "";
}

std::vector<std::string_view> Result::WarningTexts() const {
    std::vector<std::string_view> texts;
    for (Warning w : kAllWarnings) {
        if (Has(w)) texts.push_back(WarningText(w));
    }
    return texts;
}

Result Predict(const Inputs& in, Trace* trace) {
    Result r;
    const auto warn = [&r](Warning w) { r.warnings |= static_cast<std::uint32_t>(w); };

    // Annex 6 Step 1 and the ranges of the method, checked as the reference checks them.
    RequireFinite(in.f, Quantity::Frequency, "frequency f");
    if (!(in.f > 0)) throw InputError(Quantity::Frequency, "frequency f must be above 0 MHz");
    if (in.f < 30 || in.f > 4000) warn(Warning::FrequencyOutOfRange);
    RequireFinite(in.t, Quantity::Time, "percentage of time t");
    if (!(in.t >= 1 && in.t <= 50)) {
        throw InputError(Quantity::Time, "percentage of time t must be 1–50 %");
    }

    double lengths[4] = {0, 0, 0, 0};  // by kZoneOrder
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
    for (double length : lengths) {
        if (length > 0) {
            d += length;
            ++parts;
        }
    }
    if (!(d > 0)) throw InputError(Quantity::Distance, "path length d must be above 0 km");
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
    const bool mixed = parts > 1;
    if (mixed && lengths[2] > 0 && lengths[3] > 0) {
        lengths[3] += lengths[2];
        lengths[2] = 0;
    }
    const bool seaPath = !mixed && lengths[0] == 0;

    // Annex 5 §3: the transmitting height h1 the curves are read at.
    double h1 = in.heff;
    if (seaPath) {
        if (h1 < 3) {  // Annex 5 §3.3
            h1 = 3;
            warn(Warning::SeaH1Raised);
        }
    } else if (d < 15) {
        if (in.terrainInfo) {
            if (in.hb) {
                h1 = *in.hb;  // Annex 5 §3.1.2, eq. (6)
            } else {
                warn(Warning::H1FromHeff);
            }
        } else if (in.ha) {
            h1 = d <= 3 ? *in.ha                                       // Annex 5 §3.1.1, eq. (4)
                        : *in.ha + (in.heff - *in.ha) * (d - 3) / 12;  // Annex 5 §3.1.1, eq. (5)
        } else {
            warn(Warning::H1FromHeff);
        }
    }                 // else h1 = heff: Annex 5 §3.2, eq. (7)
    if (h1 > 3000) {  // Annex 5 §3
        h1 = 3000;
        warn(Warning::H1Limited);
    }
    if (mixed && h1 <= 0) {
        throw InputError(Quantity::TxHeight, "h1 must be above 0 m on a path of both land and sea");
    }
    r.h1 = h1;
    r.d = d;
    if (trace) {
        trace->h1 = h1;
        trace->d = d;
        for (int i = 0; i < 4; ++i) trace->lengths.Of(kZoneOrder[i]) = lengths[i];
    }

    // Annex 5 §2 and §14: the maximum, over the slope distance when ha is known.
    const double dSea = lengths[1] + lengths[2] + lengths[3];
    const double dh = in.ha ? (*in.ha + in.htter) - (in.h2 + in.hrter) : 0.0;
    double EmaxF = MaximumField(d, dSea, in.t);
    if (in.ha) EmaxF += SlopeTerm(d, dh);
    r.Emax = EmaxF;
    if (trace) trace->Emax = EmaxF;

    // Annex 6 Steps 5-10 for each zone, over the whole path (at 1 km for shorter paths).
    const CurveInputs curves = PrepareCurves(in.f, in.t, h1, EmaxF, d < 1 ? 1.0 : d);
    if (trace) TraceCurves(curves, *trace);
    const auto zoneField = [&](int i) {
        const double field = FieldOfZone(kZoneOrder[i], curves);
        if (trace) TracedField(kZoneOrder[i], *trace) = field;
        return field;
    };
    double E = 0;
    if (!mixed) {
        for (int i = 0; i < 4; ++i) {
            if (lengths[i] > 0) E = zoneField(i);
        }
    } else {
        // Annex 6 Step 11: length-weighted means of the land and of the sea fields.
        double sumLand = 0, sumSea = 0;
        for (int i = 0; i < 4; ++i) {
            if (lengths[i] > 0) {
                const double field = lengths[i] * zoneField(i);
                (i == 0 ? sumLand : sumSea) += field;
            }
        }
        const double L = lengths[0];
        if (L == 0) {
            E = sumSea / d;
        } else {
            E = MixedPathField(sumLand / L, sumSea / dSea, dSea / d);  // Annex 5 §8
        }
    }

    if (trace) trace->Ecurves = E;

    if (in.tca) {  // Annex 6 Step 12
        const double correction = ClearanceAngleCorrection(in.f, *in.tca);
        E += correction;
        if (trace) trace->tcaCorrection = correction;
    }
    if (in.thetaEff1 && in.thetaEff2) {  // Annex 6 Step 13
        const double Ets = TroposcatterField(in.f, in.t, d, *in.thetaEff1, *in.thetaEff2);
        if (trace) {
            trace->Ets = Ets;
            trace->troposcatterTaken = Ets > E;
        }
        if (Ets > E) E = Ets;
    }
    // Annex 6 Step 14. Within 40 m Step 17 takes free space instead, so the
    // correction (whose R' has no meaning at 15 m) is left out there.
    if (d > 0.04) {
        const double R2 = in.R2 ? *in.R2 : DefaultClutterHeight(in.environment);
        const RxHeightCorrection rx =
            ReceivingHeightCorrection(in.environment, in.f, h1, in.h2, R2, d);
        E += rx.correction;
        if (rx.clutterRaised) warn(Warning::ClutterHeightRaised);
        if (trace) {
            trace->R2 = R2;
            trace->Rprime = rx.Rprime;
            trace->rxHeightCorrection = rx.correction;
        }
    }
    if (in.ha && in.R1) {  // Annex 6 Step 15
        const double correction = TxClutterCorrection(in.f, *in.ha, *in.R1);
        E += correction;
        if (trace) trace->txClutterCorrection = correction;
    }
    if (in.ha) {  // Annex 6 Step 16
        const double correction = SlopeTerm(d < 1 ? 1.0 : d, dh);
        E += correction;
        if (trace) trace->slopeCorrection = correction;
    }
    if (d < 1) {  // Annex 6 Step 17
        if (trace) trace->E1km = E;
        E = ShortPathField(E, d, dh);
    }
    if (in.q != 50) {  // Annex 6 Step 18
        const double sigma =
            in.sigmaL ? *in.sigmaL : LocationSigma(in.environment, in.terrainInfo, in.f, in.wa);
        const double correction = Qi(in.q / 100.0) * sigma;  // Annex 5 §12, eq. (33)
        E += correction;
        if (trace) {
            trace->sigmaL = sigma;
            trace->locationCorrection = correction;
        }
    }
    if (E > EmaxF) {  // Annex 6 Step 19
        E = EmaxF;
        if (trace) trace->limitedToEmax = true;
    }

    r.E1kW = E;
    r.Lb = BasicTransmissionLoss(in.f, E);  // Annex 6 Step 20
    r.E = E + in.erp;
    if (!std::isfinite(r.E) || !std::isfinite(r.Lb)) {
        throw ArithmeticError("the field strength is not a finite number for these inputs");
    }
    return r;
}

}  // namespace p1546
