// The loss of the transmitter's feeder cable, scaled from the cable's catalogue
// attenuation to the band frequency.
#pragma once

#include <string>

// The feeder dialog's three texts exactly as typed.
struct FeederLossInputs {
    std::string length = "0";          // Edit2, Len [m]
    std::string attenuation = "0,01";  // Edit3, Ac [dB/m]; written for a comma
    std::string atFrequency = "100";   // Edit4, Fc [MHz]
};

extern const char* const kFeederErrorMessage;  // "ошибка"

// The loss [dB] as text, or "ошибка" when a text cannot be read. frequencyMHz is
// the frequency of the main window's latest calculation (0 before the first).
// Failures of the arithmetic after the reading leave the function.
std::string CalculateFeederLoss(const FeederLossInputs& in, double frequencyMHz);
