// The field strength at the reception point, from the texts of the eleven inputs.
#pragma once

#include <string>

#include "extfunc.h"

// The eleven texts exactly as typed.
struct FieldStrengthInputs {
    std::string band = "IV";       // ComboBox4
    std::string power = "100";     // Edit5, P [W]
    std::string feederLoss = "0";  // Edit6, Lf [dB]
    std::string gain = "0";        // Edit7, Ga [dB]
    std::string terrain = "50";    // Edit8, dh [m]
    std::string txHeight = "100";  // ComboBox1, h1 [m]
    std::string rxHeight = "10";   // ComboBox2, h2 [m]
    std::string distance = "10";   // Edit1, R [km]
    std::string locations = "50";  // ComboBox5, pL [%]
    std::string time = "50";       // ComboBox6, pT [%]
    std::string density = "0";     // Edit4, N [%]
};

extern const char* const kInvalidInputMessage;  // "неправильный\nввод данных"
extern const char* const kLowTxAntennaMessage;  // "мала высота подвеса\nпередающей антенны"

// The centre frequency [MHz] of a band text: any text outside the five names is band I's.
double BandFrequency(const std::string& band);

// True for the VHF band texts "I", "II" and "III".
bool IsVhfBand(const std::string& band);

// The results text, or one of the two messages. frequencyMHz receives the band's
// frequency on every call, before anything can fail. Failures after the reading
// of the inputs (EInvalidOp, EZeroDivide, EOverflow) leave the function.
std::string CalculateFieldStrength(const FieldStrengthInputs& in, double& frequencyMHz);

// The six terms, each a pure function of its inputs (R, Rlos [km]; h1, h2, dh [m];
// f [MHz]; the result in dB(µV/m) for E0, in dB for the corrections).
double BasicCurveE0(Real R, Real h1, Real Rlos, Real RbeyondLos, bool vhf);
double TerrainCorrectionKdh(Real R, Real dh, const std::string& band);
double RxHeightCorrectionKh2(Real R, Real Rlos, Real h2, Real dh, Real f, const std::string& band);
double TimeCorrectionKt(Real R, int32_t pT);
double LocationCorrectionKl(Real R, Real dh, int32_t pL, const std::string& band);
double DensityCorrectionKb(Real R, int32_t N, const std::string& band);
