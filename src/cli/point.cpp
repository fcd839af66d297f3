/*
 * Runs one field-strength or feeder-loss calculation and writes its text to out, while the exit
 * status tells how it ended. An EFailure puts only its message on err and gives kExitArithmetic; a
 * text without numbers gives kExitMessage. A number that is not finite still counts as a result:
 * it adds a warning on err and leaves the status at kExitResults.
 */
#include "point.h"

#include <algorithm>
#include <optional>
#include <string>

#include "checkedarith.h"
#include "exitstatus.h"
#include "feederloss.h"
#include "fieldstrength.h"
#include "resultstext.h"

int RunField(const Options& options, std::ostream& out, std::ostream& err) {
    WarnOfUnnamedBand(options, err);
    WarnOfPercentages(options, err);
    FieldStrengthResult result;
    try {
        result = CalculateFieldStrengthResult(FieldInputs(options));
    } catch (const EFailure& failure) {
        err << failure.what() << '\n';
        return kExitArithmetic;
    }
    out << ResultsText(result) << '\n';
    if (result.outcome != Outcome::Results) return kExitMessage;
    const auto numbers = ResultNumberTexts(result);
    // The test reads the number texts, not the doubles behind them, so it judges what
    // ResultNumberTexts made of each value.
    if (!std::all_of(numbers.begin(), numbers.end(), IsFiniteText)) {
        out.flush();  // the results first, as a terminal shows them
        err << "warning: a result is not a finite number: the inputs lie beyond the range of "
               "the formulas\n";
    }
    return kExitResults;
}

int RunFeeder(const Options& options, std::ostream& out, std::ostream& err) {
    WarnOfUnnamedBand(options, err);
    FeederLossInputs in;  // the dialog's start texts, for the separator in force
    // An absent option leaves the start text of its member, so none of the three is required.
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
    const std::string text = FeederLossText(loss);
    out << text << '\n';
    if (!loss) return kExitMessage;
    if (!IsFiniteText(text)) {
        out.flush();
        err << "warning: the feeder loss is not a finite number: the inputs lie beyond the range "
               "of the formulas\n";
    }
    return kExitResults;
}
