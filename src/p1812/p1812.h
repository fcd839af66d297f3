// Recommendation ITU-R P.1812-8: the basic transmission loss and the field
// strength of one terrestrial path given as a terrain profile (30-6000 MHz):
// diffraction over the profile (the delta-Bullington model), troposcatter,
// ducting and layer reflection, clutter along the path and location
// variability (Annex 1 §§3-4 and Attachments 1-2).
//
// Everything here is a pure function of its arguments: nothing is read or
// written, no state is kept, so every function may be called from any number
// of threads at once. (The maps of ΔN and N0 are read by refractivitymaps.h, from files
// the caller names.)
//
// Errors and warnings are values the caller gets back:
// - an input outside the method's range throws p1812::InputError, which names
//   the quantity at fault (InputError::quantity()) and its range (what());
// - a profile the method cannot use throws p1812::ProfileError, which names the
//   point at fault when there is one (ProfileError::point(), 0-based);
// - a result that would not be a finite number throws p1812::ArithmeticError
//   (only absurd magnitudes get there); no function returns NaN or an infinity;
// - a warning leaves the result standing and is set in Result::warnings;
//   WarningText() gives its English text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace p1812 {

// The radio-climatic zone of a profile point (§3.3).
enum class Zone {
    Inland,   // A2: all land that is not coastal
    Coastal,  // A1: land by the sea, up to about 100 m above it and 50 km from it
    Sea,      // B: seas, oceans and other large bodies of water
};

enum class Polarization { Horizontal, Vertical };

// One point of a path profile, from the transmitter (d = 0) to the receiver.
struct ProfilePoint {
    double d = 0;  // distance from the transmitter [km]
    double h = 0;  // terrain height above mean sea level [m]
    double R = 0;  // representative clutter height above the terrain [m], >= 0
    Zone zone = Zone::Inland;
};

// The inputs of one prediction besides the profile. The defaults are the
// command line's defaults where it has one.
struct Inputs {
    double f = 100;   // frequency [MHz], 30-6000
    double p = 50;    // percentage of time for which Lb is not exceeded [%], 1-50
    double pL = 50;   // percentage of locations for which Lb is not exceeded [%], 1-99
    double htg = 10;  // transmitting antenna centre above ground [m], 1-3000
    double hrg = 10;  // receiving antenna centre above ground [m], 1-3000
    Polarization polarization = Polarization::Horizontal;

    // Radio-meteorology at the path centre (§3.5), both needed: given, or read
    // from the maps at the path centre (refractivitymaps.h, PathCentre()).
    std::optional<double> deltaN;  // average refractivity lapse rate, lowest 1 km [N-units/km]
    std::optional<double> N0;      // sea-level surface refractivity [N-units]

    // The terminals [deg]: latitude north positive, longitude east positive.
    // They give the path centre, whose latitude sets the incidence of ducting.
    double phiT = 0, psiT = 0;  // transmitter
    double phiR = 0, psiR = 0;  // receiver

    // Distances over land to the coast [km] (§3.4); 0 whatever is given for a
    // terminal whose profile point is at sea. Unknown: 500 km, as the ITU
    // references take them.
    std::optional<double> dct;  // transmitter
    std::optional<double> dcr;  // receiver

    double wa = 100;               // width of the square area of location variability [m]
    std::optional<double> sigmaL;  // location variability σ [dB]; replaces §4.7's σ
    double erp = 0;                // effective radiated power [dB(kW)] (0 = 1 kW)
};

// Warnings: each leaves the result standing.
enum class Warning : std::uint32_t {
    DistanceOutOfRange = 1u << 0,  // path length outside 0.25-3000 km, where the method is given
    HighLatitude = 1u << 1,        // path centre beyond 80°: the maps and β0 are not tested there
    CoastDistanceAtSea = 1u << 2,  // dct or dcr given for a terminal at sea: 0 used
    NoLocationVariabilityAtSea = 1u << 3,  // pL other than 50 % at a receiver at sea: no term
};
inline constexpr Warning kAllWarnings[] = {Warning::DistanceOutOfRange, Warning::HighLatitude,
                                           Warning::CoastDistanceAtSea,
                                           Warning::NoLocationVariabilityAtSea};

// The English text of a warning (no "warning: " prefix, no line end).
std::string_view WarningText(Warning warning);

// The steps' values, named as the Recommendation names them, for the chosen
// polarization: what a developer checks a case against, step by step.
struct Intermediates {
    double d = 0;                              // path length [km]
    bool transHorizon = false;                 // §3.8: trans-horizon (else line of sight)
    double omega = 0;                          // fraction of the path over sea
    double dtm = 0, dlm = 0;                   // longest continuous land, inland section [km]
    double phiCentre = 0, psiCentre = 0;       // path centre [deg]
    double tau = 0, mu1 = 0, mu4 = 0;          // §3.6
    double beta0 = 0;                          // time percentage of anomalous propagation [%]
    double ae = 0, ab = 0;                     // median and β0 effective Earth radii [km]
    double hts = 0, hrs = 0;                   // antennas above mean sea level [m]
    double thetaT = 0, thetaR = 0, theta = 0;  // horizon and angular distance [mrad]
    double dlt = 0, dlr = 0;                   // horizon distances [km]
    double hst = 0, hsr = 0;                   // smooth-Earth surface at the terminals [m]
    double hstd = 0, hsrd = 0;                 // ... for the diffraction model [m]
    double hstDuct = 0, hsrDuct = 0;           // ... for the ducting model [m]
    double hte = 0, hre = 0, hm = 0;           // effective heights and roughness [m]
    double Fi = 0, Fj = 0, Fk = 0;             // interpolation factors
    double Lbfs = 0, Lb0p = 0, Lb0b = 0;
    double Lbulla50 = 0, Lbulls50 = 0, Ldsph50 = 0, Ld50 = 0;  // delta-Bullington with ae
    double Lbullab = 0, Lbullsb = 0, Ldsphb = 0, Ldb = 0;      // ... with aβ
    double Ldp = 0, Lbd50 = 0, Lbd = 0;
    double Lminb0p = 0, Lba = 0, Lminbap = 0, Lbda = 0, Lbam = 0, Lbs = 0, Lbc = 0;
    double sigma = 0;  // location variability applied [dB]: 0 at pL = 50 or a receiver at sea
};

struct Result {
    double Lb = 0;               // basic transmission loss [dB], p % time and pL % locations
    double Ep = 0;               // field strength [dB(µV/m)] for the given e.r.p.
    double Ep1kW = 0;            // field strength [dB(µV/m)] for 1 kW e.r.p.
    double d = 0;                // path length [km]
    std::uint32_t warnings = 0;  // a set of Warning flags
    Intermediates steps;

    bool Has(Warning w) const { return (warnings & static_cast<std::uint32_t>(w)) != 0; }
    // The texts of the warnings set, in the order of kAllWarnings.
    std::vector<std::string_view> WarningTexts() const;
};

// The quantity an InputError is about.
enum class Quantity {
    Frequency,        // f
    Time,             // p
    Locations,        // pL
    TxHeight,         // htg
    RxHeight,         // hrg
    DeltaN,           // ΔN
    N0,               // N0
    TxPosition,       // phiT, psiT
    RxPosition,       // phiR, psiR
    TxCoastDistance,  // dct
    RxCoastDistance,  // dcr
    AreaWidth,        // wa
    LocationSigma,    // sigmaL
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

class ProfileError : public std::invalid_argument {
  public:
    ProfileError(std::optional<std::size_t> point, const std::string& message)
        : std::invalid_argument(message), point_(point) {}
    // The 0-based index of the point at fault, if one point is.
    std::optional<std::size_t> point() const { return point_; }

  private:
    std::optional<std::size_t> point_;
};

class ArithmeticError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The fewest points a profile may have (the references refuse fewer).
inline constexpr std::size_t kMinProfilePoints = 5;

// Checks a profile: at least kMinProfilePoints points, finite numbers, the
// first at distance 0, distances increasing strictly, clutter heights >= 0.
// Throws ProfileError naming the first point at fault.
void CheckProfile(std::span<const ProfilePoint> profile);

// Lb and Ep of one path. Throws InputError, ProfileError or ArithmeticError
// (see the top of this file).
Result Predict(const Inputs& in, std::span<const ProfilePoint> profile);

}  // namespace p1812
