// polemer-cli profile and map, and the terrain options of p1546 and p1812 (--dem, --tx,
// --rx, --sea-mask): elevation models, places, path profiles and coverage
// maps on the terrain library.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <memory>
#include <optional>

#include "dem.h"
#include "geodesy.h"
#include "options.h"
#include "p1546.h"

// The options of profile and of map besides --separator.
const std::vector<std::string_view>& ProfileOptions();
const std::vector<std::string_view>& MapOptions();

// The profile from --from to --to on the model of --dem, written as
// p1546 --profile reads it.
int RunProfile(const Options& options, std::ostream& out, std::ostream& err);

// The coverage map of the transmitter at --tx, written to --output (GeoTIFF)
// and --kml.
int RunMap(const Options& options, std::ostream& out, std::ostream& err);

// The profile from --tx to --rx on the model of --dem (and --sea-mask) at the
// model's post spacing: what p1546 --dem and p1812 --dem compute along. Usage
// errors for every fault.
std::vector<p1546::ProfilePoint> TerrainProfile(const Options& options);

// For p1546 --dem: the profile from --tx to --rx at the model's post spacing
// analysed for in.ha and in.h2 and put into the inputs, as a map's pixel puts
// it; returns the receiver's distance [km]. Usage errors for every fault.
double ApplyTerrainProfile(const Options& options, p1546::Inputs& in);

// The place of an option such as --tx, read as every subcommand reads a place
// (terrain::ParseGeoPoint); a missing or unreadable text is a usage error
// naming the option and the text.
terrain::GeoPoint ReadPlaceOption(const Options& options, std::string_view name);

// What the commands on an elevation model share with the network's.
// The model of every --dem, and the mask of --sea-mask; usage errors name the file.
terrain::ElevationModel ReadDemOptions(const Options& options);
std::optional<terrain::ElevationModel> ReadSeaMaskOption(const Options& options);

// The progress of long work: the percentage on stderr when it is a terminal
// ("\rNAME: 42%"), quiet otherwise; Ctrl+C or SIGTERM while it lives asks the
// work to stop.
class TerminalProgress {
  public:
    TerminalProgress(std::string name, std::ostream& err);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The callback for the library: shows the fraction, false once interrupted.
    bool operator()(double fraction);
    // Ends the line of the percentage.
    void Done();
    bool Interrupted() const;

  private:
    struct Flag;
    std::unique_ptr<Flag> flag_;
    std::string name_;
    std::ostream& err_;
    bool terminal_;
    int shown_ = -1;
};

// The exit status of work stopped by Ctrl+C, as a shell reports it.
inline constexpr int kExitInterrupted = 130;
