// Eleven arbitrary texts: the outcome is results, one of the two messages, or
// one of the declared failures of the arithmetic; nothing else. The results
// hold together: the real field strength never exceeds that of free space, and
// a grid that puts the distance's value in place of its text gives the same panel.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fields.h"

#include "fieldstrength.h"
#include "mathfunc.h"
#include "numbertext.h"
#include "resultstext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FieldStrengthInputs in;
    std::string* fields[] = {&in.band,      &in.power,    &in.feederLoss, &in.gain,
                             &in.terrain,   &in.txHeight, &in.rxHeight,   &in.distance,
                             &in.locations, &in.time,     &in.density};
    const std::string input(reinterpret_cast<const char*>(data), size);
    SplitIntoFields(input, fields);
    SetDecimalSeparator(size % 2 ? "," : ".");
    SetMathErrorReport([](const char*, const char*) {});
    const double bandFrequency = BandFrequency(ParseBand(in.band));
    try {
        const FieldStrengthResult result = CalculateFieldStrengthResult(in);
        if (result.frequencyMHz != bandFrequency) std::abort();
        switch (result.outcome) {
            case Outcome::Results:
                if (std::isnan(result.Ereal) || std::isnan(result.Efree) ||
                    result.Ereal > result.Efree)
                    std::abort();
                break;
            case Outcome::InvalidInput:
            case Outcome::TxAntennaTooLow:
                break;
        }
        // The texts with the distance's value in its place, as a grid of
        // distances takes it, give the same panel.
        if (const std::optional<FieldStrengthValues> values = ReadFieldStrengthValues(in)) {
            const std::optional<FieldStrengthValues> atR = ReadFieldStrengthValues(in, values->R);
            if (!atR || ResultsText(CalculateFieldStrength(*atR)) != ResultsText(result))
                std::abort();
        } else if (result.outcome != Outcome::InvalidInput) {
            std::abort();
        }
    } catch (const EInvalidOp&) {
    } catch (const EZeroDivide&) {
    } catch (const EOverflow&) {
    }
    return 0;
}
