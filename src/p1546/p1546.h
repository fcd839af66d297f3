// Recommendation ITU-R P.1546-6: the field strength of a point-to-area path
// (30-4000 MHz, 1-1000 km and, with the antenna's height above ground, down to
// 0.04 km; land, sea and mixed paths), computed as ITU-R's reference
// implementation computes it (Annex 6, Steps 1-20, with the methods of Annex 5).
//
// Everything here is a pure function of its arguments: the tabulated curves are
// compiled in, nothing is read or written, no state is kept, so every function
// may be called from any number of threads at once.
//
// Errors and warnings are values the caller gets back:
// - an input outside the method's range throws p1546::InputError, which names
//   the quantity at fault (InputError::quantity()) and its range (what());
// - a profile the method cannot use throws p1546::ProfileError, which names the
//   point at fault when there is one (ProfileError::point(), 0-based);
// - a result that would not be a finite number throws p1546::ArithmeticError
//   (only absurd magnitudes, such as ha = 1e300, get there); no function
//   returns NaN or an infinity;
// - a warning (the input was adjusted, or lies where the curves are only
//   extrapolated) leaves the result standing and is set in Result::warnings;
//   WarningText() gives its English text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pathprofile.h"

namespace p1546 {

// The propagation zone of a path or of part of it. Plain Sea is read on the
// cold-sea curves at 1 % and 10 % of time, as the reference reads it.
enum class Zone { Land, Sea, WarmSea, ColdSea };

// The receiver's surroundings (Annex 5 §9): the branch of the receiving antenna
// height correction and the standard deviation of location variability.
enum class Environment { Rural, Suburban, Urban, DenseUrban, Sea };

// The representative clutter height R2 [m] the method assumes without one given:
// 10 m for rural, suburban and sea, 20 m urban, 30 m dense urban.
double DefaultClutterHeight(Environment environment);

// The lengths of a mixed path's parts by zone [km]; zero for an absent zone.
struct ZoneLengths {
    double land = 0;
    double sea = 0;
    double warmSea = 0;
    double coldSea = 0;

    // The length of one zone's parts.
    double& Of(Zone zone) {
        switch (zone) {
            case Zone::Land:
                return land;
            case Zone::Sea:
                return sea;
            case Zone::WarmSea:
                return warmSea;
            case Zone::ColdSea:
                break;
        }
        return coldSea;
    }
    double Of(Zone zone) const { return const_cast<ZoneLengths&>(*this).Of(zone); }
};

// The inputs of one prediction. The defaults are the command line's defaults.
struct Inputs {
    double f = 535.25;  // frequency [MHz]; 30-4000 (outside: extrapolated, with a warning)
    double t = 50;      // percentage of time [%], 1-50
    double q = 50;      // percentage of locations [%], 1-99

    // Effective height of the transmitting antenna [m]: above the mean terrain
    // 3-15 km towards the receiver (Annex 5 §3.2). h1 follows from it (§3).
    double heff = 100;
    std::optional<double> ha;  // transmitting antenna above ground [m]; needed below 1 km
    std::optional<double> hb;  // above the mean terrain from 0.2·d to d [m] (terrain data)

    double h2 = 10;  // receiving antenna above ground [m]; >= 1 on land, >= 3 by the sea
    Environment environment = Environment::Rural;
    std::optional<double> R2;  // clutter height at the receiver [m]; default by environment
    std::optional<double> R1;  // clutter height at the transmitter [m]; with ha: Annex 5 §10

    // The path: d and the zone of the whole path, or the lengths of a mixed
    // path's parts (then d is their sum and both d and zone are ignored).
    double d = 10;  // horizontal path length [km], 0.04 <= d <= 1000
    Zone zone = Zone::Land;
    std::optional<ZoneLengths> subPaths;

    std::optional<double> tca;        // terrain clearance angle at the receiver [deg] (§11)
    std::optional<double> thetaEff1;  // clearance angles for troposcatter [deg] (§13):
    std::optional<double> thetaEff2;  // Step 13 runs only when both are given
    double htter = 0;                 // terrain height at the transmitter [m a.s.l.]
    double hrter = 0;                 // terrain height at the receiver [m a.s.l.]

    // True when the quantities come from terrain data (a profile): h1 of a short
    // land path is then hb, and location variability depends on wa.
    bool terrainInfo = false;
    double wa = 500;  // width of the square area of location variability [m]
    // The standard deviation of location variability [dB] to use instead of
    // the method's (Annex 5 §12), such as 5.5 dB for digital broadcasting.
    std::optional<double> sigmaL;

    double erp = 0;  // effective radiated power [dBkW] (0 = 1 kW)
};

// Warnings: each leaves the result standing.
enum class Warning : std::uint32_t {
    FrequencyOutOfRange = 1u << 0,  // f outside 30-4000 MHz: extrapolated
    H1Limited = 1u << 1,            // h1 above 3000 m: 3000 m used
    SeaH1Raised = 1u << 2,          // h1 below 3 m on an all-sea path: 3 m used
    H1FromHeff = 1u << 3,           // a land path under 15 km without ha (or hb): h1 = heff
    ClutterHeightRaised = 1u << 4,  // modified clutter height R' below 1 m: 1 m used
};
inline constexpr Warning kAllWarnings[] = {Warning::FrequencyOutOfRange, Warning::H1Limited,
                                           Warning::SeaH1Raised, Warning::H1FromHeff,
                                           Warning::ClutterHeightRaised};

// The English text of a warning (no "warning: " prefix, no line end).
std::string_view WarningText(Warning warning);

struct Result {
    double E = 0;     // field strength [dB(µV/m)] for the given e.r.p.
    double E1kW = 0;  // field strength [dB(µV/m)] for 1 kW e.r.p.
    double Lb = 0;    // basic transmission loss [dB] (independent of the e.r.p.)
    double h1 = 0;    // the transmitting height the curves were read at [m] (Annex 5 §3)
    double d = 0;     // the path length [km]
    double Emax = 0;  // the maximum field strength that limits E (1 kW) [dB(µV/m)]
    std::uint32_t warnings = 0;  // a set of Warning flags

    bool Has(Warning w) const { return (warnings & static_cast<std::uint32_t>(w)) != 0; }
    // The texts of the warnings set, in the order of kAllWarnings.
    std::vector<std::string_view> WarningTexts() const;
};

// The quantity an InputError is about.
enum class Quantity {
    Frequency,        // f
    Time,             // t
    Locations,        // q
    TxHeight,         // heff (and the h1 made from it)
    TxMastHeight,     // ha
    HeightB,          // hb
    RxHeight,         // h2
    RxClutterHeight,  // R2
    TxClutterHeight,  // R1
    Distance,         // d, or a sub-path length
    ClearanceAngle,   // tca, thetaEff1, thetaEff2
    TerrainHeight,    // htter, hrter
    AreaWidth,        // wa
    Erp,              // e.r.p.
};

class InputError : public std::invalid_argument {
  public:
    InputError(Quantity quantity, const std::string& message)
        : std::invalid_argument(message), quantity_(quantity) {}
    Quantity quantity() const { return quantity_; }

  private:
    Quantity quantity_;
};

class ArithmeticError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Two nominal values of a table that a required value is read between (the
// same one twice when the required value is nominal).
struct NominalPair {
    double lower = 0;
    double upper = 0;
};

// The quantities a prediction derives on its way, for a reader who follows it
// step by step. Every step of Predict traces what it derives (into a trace of
// its own when the caller gives none); an absent optional is a step that did
// not apply.
struct Trace {
    double h1 = 0;  // the transmitting height the curves were read at [m] (Annex 5 §3)
    double d = 0;   // path length [km]
    // The parts of the path by zone as the curves were read: beside warm sea,
    // cold sea counts as warm.
    ZoneLengths lengths;
    double Emax = 0;  // the maximum field strength for 1 kW [dB(µV/m)] (Annex 5 §2, §14)

    // The tabulated curves (Annex 6 Steps 2-10).
    double dCurves = 0;                 // the distance they were read at [km]
    NominalPair distance;               // [km]
    std::optional<NominalPair> height;  // [m]; none below h1 = 10 m (Annex 5 §4.2)
    NominalPair frequency;              // [MHz]
    NominalPair time;                   // [%]
    // The field of each zone present over the whole path, for 1 kW [dB(µV/m)].
    std::optional<double> Eland, Esea, EwarmSea, EcoldSea;
    double Ecurves = 0;  // the field of the path before any correction (Step 11)

    std::optional<double> tcaCorrection;        // Step 12 [dB]
    std::optional<double> Ets;                  // Step 13: the troposcatter field [dB(µV/m)]
    bool troposcatterTaken = false;             // Ets exceeded the field and replaced it
    std::optional<double> R2;                   // Step 14: the clutter height [m] ...
    std::optional<double> Rprime;               // ... the modified clutter height R' [m] ...
    std::optional<double> rxHeightCorrection;   // ... and the correction [dB]
    std::optional<double> txClutterCorrection;  // Step 15 [dB]
    std::optional<double> slopeCorrection;      // Step 16 [dB]
    std::optional<double> E1km;                 // Step 17: the field at 1 km [dB(µV/m)]
    std::optional<double> sigmaL;               // Step 18: the standard deviation [dB] ...
    std::optional<double> locationCorrection;   // ... and the correction [dB]
    bool limitedToEmax = false;                 // Step 19 took the maximum
};

// The field strength and the basic transmission loss of one path; with a
// trace, also what the steps derived on the way (the result is the same).
// Throws InputError or ArithmeticError (see the top of this file).
Result Predict(const Inputs& in, Trace* trace = nullptr);

// One point of a path profile, from the transmitter (distance 0) to the receiver.
struct ProfilePoint {
    double distance;  // from the transmitter [km]
    double height;    // terrain height above sea level [m]
    Zone zone;
};

// What a path profile gives the method (the reference's reading of a profile).
struct ProfileQuantities {
    double d = 0;              // path length [km]: the sum of the zone lengths
    ZoneLengths lengths;       // each point owns half of each interval beside it
    double heff = 0;           // [m] over 3-15 km; for a path under 15 km, over 0.2·d to d
    std::optional<double> hb;  // [m] for a path under 15 km (equal to heff then)
    double tca = 0;            // terrain clearance angle at the receiver [deg], unlimited
    double thetaEff1 = 0;      // the highest elevation seen from the Tx antenna within 15 km [deg]
    double thetaEff2 = 0;      // = tca
    double htter = 0;          // terrain height at the transmitter [m]
    double hrter = 0;          // terrain height at the receiver [m]
};

class ProfileError : public std::invalid_argument {
  public:
    ProfileError(std::optional<std::size_t> point, const std::string& message)
        : std::invalid_argument(message), point_(point) {}
    // The 0-based index of the point at fault, if one point is.
    std::optional<std::size_t> point() const { return point_; }

  private:
    std::optional<std::size_t> point_;
};

// Analyses a profile for a transmitting antenna ha [m] above ground and a
// receiving antenna h2 [m]. The profile must start at distance 0 (the
// transmitter), increase strictly, end within 1000 km, and have two points in
// the window of the effective height (3-15 km; 0.2·d to d for a path under
// 15 km). Throws ProfileError otherwise, InputError for a non-finite ha or h2.
ProfileQuantities AnalyseProfile(std::span<const ProfilePoint> profile, double ha, double h2);

// The same analysis of the terrain's method-neutral profile, read as
// ProfileFromPath reads it: a coverage map analyses one per pixel, and reads it
// in place rather than copy it first.
ProfileQuantities AnalyseProfile(std::span<const PathPoint> profile, double ha, double h2);

// The terrain's profile as this method's: the distances and heights as they
// are, land as Land and sea as Sea (the terrain tells no warm or cold sea);
// the land cover is not the method's (its clutter enters by R2 and R1).
std::vector<ProfilePoint> ProfileFromPath(std::span<const PathPoint> path);
// The zone of one of its points, as ProfileFromPath reads it.
Zone ZoneOf(const PathPoint& point);

// Puts a profile's quantities into the inputs: the path (d and the sub-paths),
// heff and hb, the clearance angles, the terrain heights, terrainInfo = true.
// ha and h2 must be those the profile was analysed for.
void ApplyProfile(const ProfileQuantities& profile, Inputs& in);

}  // namespace p1546
