// Eleven arbitrary texts: the outcome is a results text, one of the two
// messages, or one of the declared failures of the arithmetic; nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fields.h"

#include "fieldstrength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FieldStrengthInputs in;
    std::string* fields[] = {&in.band,      &in.power,    &in.feederLoss, &in.gain,
                             &in.terrain,   &in.txHeight, &in.rxHeight,   &in.distance,
                             &in.locations, &in.time,     &in.density};
    const std::string input(reinterpret_cast<const char*>(data), size);
    SplitIntoFields(input, fields);
    SetDecimalSeparator(size % 2 ? "," : ".");
    SetMathErrorReport([](const char*, const char*) {});
    double frequency = -1;
    try {
        const std::string text = CalculateFieldStrength(in, frequency);
        if (text.rfind("Результаты расчета:\n\nRпрям.вид. = ", 0) != 0 &&
            text != kInvalidInputMessage && text != kLowTxAntennaMessage)
            std::abort();
    } catch (const EInvalidOp&) {
    } catch (const EZeroDivide&) {
    } catch (const EOverflow&) {
    }
    if (frequency != BandFrequency(in.band)) std::abort();
    return 0;
}
