#include "feederloss.h"

#include "checkedarith.h"
#include "mathfunc.h"
#include "numbertext.h"

const char* const kFeederErrorMessage = "ошибка";

std::string DefaultAttenuationText() {
    return RealToText(0.01);
}

std::optional<double> FeederLoss(const FeederLossInputs& in, double frequencyMHz) {
    Real f, Len, Ac, Fc;
    try {
        // The band frequency goes out to its text and is read back, as the
        // user would see it; every band frequency survives the round trip.
        f = TextToReal(RealToText(frequencyMHz));  // MHz
        Len = TextToReal(in.length);               // m
        Ac = TextToReal(in.attenuation);           // dB/m
        Fc = TextToReal(in.atFrequency);           // MHz
    } catch (const EFailure&) {
        return std::nullopt;
    }
    // The attenuation scales with the square root of the frequency.
    const Real q = f / Fc;
    return RoundToTenth(Real(Sqrt(q) * (Len * Ac)).value());  // dB
}

std::string FeederLossText(const std::optional<double>& loss) {
    return loss ? RealToText(*loss) : kFeederErrorMessage;
}

std::string CalculateFeederLoss(const FeederLossInputs& in, double frequencyMHz) {
    return FeederLossText(FeederLoss(in, frequencyMHz));
}
