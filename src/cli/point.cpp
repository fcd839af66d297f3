#include "point.h"

#include <optional>
#include <string>

#include "checkedarith.h"
#include "cli.h"
#include "feederloss.h"
#include "fieldstrength.h"

int RunField(const Options& options, std::ostream& out, std::ostream& err) {
    FieldStrengthResult result;
    try {
        result = CalculateFieldStrengthResult(FieldInputs(options));
    } catch (const EFailure& failure) {
        err << failure.what() << '\n';
        return kExitArithmetic;
    }
    out << ResultsText(result) << '\n';
    return result.outcome == Outcome::Results ? kExitResults : kExitMessage;
}

int RunFeeder(const Options& options, std::ostream& out, std::ostream& err) {
    FeederLossInputs in;  // the dialog's start texts, for the separator in force
    if (const auto value = Find(options, "--length")) in.length = *value;
    if (const auto value = Find(options, "--attenuation")) in.attenuation = *value;
    if (const auto value = Find(options, "--at-frequency")) in.atFrequency = *value;
    const std::string band = FieldInputs(options).band;
    const double frequencyMHz = BandFrequency(ParseBand(band));

    std::optional<double> loss;
    try {
        loss = FeederLoss(in, frequencyMHz);
    } catch (const EFailure& failure) {
        err << failure.what() << '\n';
        return kExitArithmetic;
    }
    out << FeederLossText(loss) << '\n';
    return loss ? kExitResults : kExitMessage;
}
