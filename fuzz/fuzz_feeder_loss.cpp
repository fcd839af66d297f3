// Three arbitrary texts and a band: a loss, none (the dialog writes "ошибка"),
// or a declared failure; the text is the loss as written.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fields.h"

#include "extfunc.h"
#include "feederloss.h"
#include "fieldstrength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* bands[] = {"I", "II", "III", "IV", "V", "?"};
    const double frequency = data[0] % 7 == 6 ? 0 : BandFrequency(ParseBand(bands[data[0] % 6]));
    FeederLossInputs in;
    std::string* fields[] = {&in.length, &in.attenuation, &in.atFrequency};
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    SplitIntoFields(input, fields);
    SetDecimalSeparator(size % 2 ? "," : ".");
    SetMathErrorReport([](const char*, const char*) {});
    try {
        const std::optional<double> loss = FeederLoss(in, frequency);
        const std::string text = CalculateFeederLoss(in, frequency);
        if (text != FeederLossText(loss)) std::abort();
        // A loss is a number as RealToText writes it, and reads back.
        if (loss && std::isfinite(*loss)) (void)TextToReal(text);
    } catch (const EInvalidOp&) {
    } catch (const EZeroDivide&) {
    } catch (const EOverflow&) {
    }
    return 0;
}
