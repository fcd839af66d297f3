// The loss of the transmitter's feeder cable, scaled from the cable's catalogue
// attenuation to the band frequency.
#pragma once

#include <optional>
#include <string>

// The start text of the attenuation: 0.01 dB/m written with the separator in force.
std::string DefaultAttenuationText();

// The feeder dialog's three texts exactly as typed; the start texts by default.
struct FeederLossInputs {
    std::string length = "0";                            // Edit2, Len [m]
    std::string attenuation = DefaultAttenuationText();  // Edit3, Ac [dB/m]
    std::string atFrequency = "100";                     // Edit4, Fc [MHz]
};

extern const char* const kFeederErrorMessage;  // "ошибка"

// The loss [dB] rounded to tenths, or nothing when a text cannot be read.
// frequencyMHz is the frequency of the main window's latest calculation (0
// before the first). Failures of the arithmetic after the reading leave the
// function.
std::optional<double> FeederLoss(const FeederLossInputs& in, double frequencyMHz);

// The dialog's text of a loss: the number, or "ошибка".
std::string FeederLossText(const std::optional<double>& loss);

// The two above together.
std::string CalculateFeederLoss(const FeederLossInputs& in, double frequencyMHz);
