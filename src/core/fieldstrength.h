// The field strength at the reception point, from the texts of the eleven inputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checkedarith.h"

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

// ---------------------------------------------------------------------------
// The band

// The five bands, and a text that names none of them: that one is computed
// with band I's frequency and far terrain table, the UHF constants elsewhere,
// and no location correction.
enum class Band { I, II, III, IV, V, Unnamed };

// The band of a band text: exactly "I" to "V"; any other text is Unnamed.
Band ParseBand(std::string_view text);

// The centre frequency [MHz]: 54.5, 85.25, 199.25, 535.25 or 731.25; band I's for Unnamed.
double BandFrequency(Band band);

// True for bands I, II and III, the VHF group of the basic curve and the corrections.
bool IsVhf(Band band);

// ---------------------------------------------------------------------------
// The calculation

// What the calculation found: the results, or why there are none.
enum class Outcome {
    Results,          // the four numbers below hold
    InvalidInput,     // a text is not a number, P <= 0 W or R < 1 km
    TxAntennaTooLow,  // dh > 2*h1
};

struct FieldStrengthResult {
    Outcome outcome = Outcome::InvalidInput;
    double frequencyMHz = 0;  // the band's, whatever the outcome
    // Only with Outcome::Results. Rlos and ERP as computed; Ereal and Efree
    // rounded to tenths, as the calculation compares them.
    double Rlos = 0;   // line-of-sight distance [km]
    double ERP = 0;    // effective radiated power [dBkW]
    double Ereal = 0;  // real field strength [dB(µV/m)], never above Efree
    double Efree = 0;  // free-space field strength [dB(µV/m)]
};

// The eleven inputs as numbers: what the calculation works on.
struct FieldStrengthValues {
    Band band = Band::IV;
    double P = 100;   // transmitter power [W], > 0
    double Lf = 0;    // feeder loss [dB]; its sign is ignored
    double Ga = 0;    // antenna gain [dB]; its sign is ignored
    double dh = 50;   // terrain irregularity [m]
    double h1 = 100;  // transmitting antenna height [m]
    double h2 = 10;   // receiving antenna height [m]
    double R = 10;    // distance [km], >= 1
    int32_t pL = 50;  // percentage of locations [%], whole
    int32_t pT = 50;  // percentage of time [%], whole
    int32_t N = 0;    // building density [%], whole
};

// Reads the eleven texts into numbers. Only this step is guarded: a text that
// is not a number, P <= 0 W or R < 1 km gives no values (the calculation's
// Outcome::InvalidInput).
std::optional<FieldStrengthValues> ReadFieldStrengthValues(const FieldStrengthInputs& in);

// Reads the texts but the distance's, whose place the number R [km] takes:
// the values at a distance of a grid, exactly those of reading the grid's
// text of R when R is the value of that text (DecimalToReal, WrittenValue).
// An R that no text reads into (a NaN, an infinity) or below 1 km gives no
// values, as its text would.
std::optional<FieldStrengthValues> ReadFieldStrengthValues(const FieldStrengthInputs& in, double R);

// The calculation on numbers. Values that reading could not have given
// (P <= 0, R < 1, a NaN) give Outcome::InvalidInput, as their texts would.
// Failures (EInvalidOp, EZeroDivide, EOverflow) leave the function; maths
// errors are reported through the installed report and the calculation goes on.
FieldStrengthResult CalculateFieldStrength(const FieldStrengthValues& v);

// Reads the eleven texts and computes: ReadFieldStrengthValues, then
// CalculateFieldStrength on what it read.
FieldStrengthResult CalculateFieldStrengthResult(const FieldStrengthInputs& in);

// The calculation at a distance R [km] of a grid, as the grid's row writes
// it: the texts read with the value of R's shortest text in the distance's
// place (WrittenValue), then CalculateFieldStrength; an R that no text holds
// gives Outcome::InvalidInput, as its text would. Failures leave it as they
// leave CalculateFieldStrength.
FieldStrengthResult CalculateFieldStrengthAt(const FieldStrengthInputs& in, double R);

// What needs only the power, the losses and the distance, computed as
// CalculateFieldStrengthResult computes it: the ERP [dBkW] and the free-space
// field strength [dB(µV/m)] in tenths. Both stand where the real field has no
// value (the heights give a message, a correction fails); nothing when the
// power, a loss, the gain or the distance cannot be read or is out of range.
struct FreeSpaceResult {
    double ERP = 0;
    double Efree = 0;
};
std::optional<FreeSpaceResult> CalculateFreeSpace(const FieldStrengthInputs& in);
// The same on numbers: of P, Lf, Ga and R alone; nothing for a NaN among
// them, P <= 0 W or R < 1 km.
std::optional<FreeSpaceResult> CalculateFreeSpace(const FieldStrengthValues& v);

// ---------------------------------------------------------------------------
// The pieces of the basic curve
//
// The basic curve is pieced together from five laws that do not join at
// their bounds [km], so the result steps there. Each law holds up to its
// bound, the bound included: within the line of sight from 1 km up to 10, 84
// and 155 km, beyond it up to 125 and 600 km. Within the line of sight
// beyond 155 km, and beyond 600 km, no law applies.

inline constexpr double kBasicCurveStart = 1;                                       // km
inline constexpr std::array<double, 3> kBasicCurveBoundsWithinLos = {10, 84, 155};  // km
inline constexpr std::array<double, 2> kBasicCurveBoundsBeyondLos = {125, 600};     // km
// The last distance with a law within the line of sight, and beyond it [km].
inline constexpr double kBasicCurveEndWithinLos = kBasicCurveBoundsWithinLos.back();
inline constexpr double kBasicCurveEndBeyondLos = kBasicCurveBoundsBeyondLos.back();

// The bounds where the basic curve steps for the line-of-sight distance Rlos
// [km], ascending: those within the line of sight below Rlos, Rlos itself,
// those beyond it above Rlos. At most kBasicCurveStepsAtMost of them.
std::vector<double> BasicCurveSteps(double Rlos);
inline constexpr size_t kBasicCurveStepsAtMost =
    kBasicCurveBoundsWithinLos.size() + 1 + kBasicCurveBoundsBeyondLos.size();

// ---------------------------------------------------------------------------
// The six terms, each a function of its inputs alone (R, Rlos [km]; h1, h2,
// dh [m]; f [MHz]; the result in dB(µV/m) for E0, in dB for the corrections).
// An argument outside the range of a maths function is reported and the term
// goes on; an invalid operation, a division by zero or an overflow fails.

double BasicCurveE0(Real R, Real h1, Real Rlos, Real RbeyondLos, Band band);
double TerrainCorrectionKdh(Real R, Real dh, Band band);
double RxHeightCorrectionKh2(Real R, Real Rlos, Real h2, Real dh, Real f, Band band);
double TimeCorrectionKt(Real R, int32_t pT);
double LocationCorrectionKl(Real R, Real dh, int32_t pL, Band band);
double DensityCorrectionKb(Real R, int32_t N, Band band);

// The step table that turns a percentage of time or locations into the signed
// factor of their corrections: 2.32 at 1 % and below, 0 from 50 % to 69 %,
// -2.32 at 99 % and 100 %, 0 beyond.
double PercentageFactor(double p);

// The laws of the percentages hold from 1 % to 99 %. For a whole percentage p
// outside them, the percentage whose law the table takes instead: 1 below
// 1 %, 99 at 100 %, 50 (the median) above 100 %; nothing within them.
std::optional<int> PercentageTakenAs(int32_t p);
