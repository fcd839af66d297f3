/*
 * Turns command-line options into terrain data and uses it for a path profile written as text, for
 * the path quantities of a P.1546 calculation and for a coverage map written to files. The readers
 * at the top turn library exceptions into UsageErrors that name the option, and ProfileOf joins
 * them for both uses of a profile. RunMap fills one MapSpec step by step, checks it on the way,
 * computes the raster and commits its files together. A TerminalProgress lives through all of
 * RunMap, so that a signal can stop the computation as well as the commit.
 */
#include "terraincommand.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

#include "cli.h"
#include "dem.h"
#include "geodesy.h"
#include "map.h"
#include "mapfile.h"
#include "mapspec.h"
#include "names.h"
#include "outputoptions.h"
#include "p1546command.h"
#include "pattern.h"
#include "profile.h"

namespace {

using terrain::ElevationModel;
using terrain::GeoPoint;

GeoPoint ReadPlace(const Options& options, std::string_view name) {
    const auto text = Find(options, name);
    if (!text) throw UsageError{std::string(name) + " is required: LAT,LON"};
    try {
        return terrain::ParseGeoPoint(*text);
    } catch (const terrain::CoordinateError& error) {
        throw UsageError{std::string(name) + " " + Quoted(*text) + ": " + error.why()};
    }
}

// --dem may be repeated: the paths go into one model in the order given. The first file that fails
// ends the command, so a model that is returned has taken in every path named.
ElevationModel ReadModel(const Options& options) {
    const std::vector<std::string> paths = FindAll(options, "--dem");
    if (paths.empty()) {
        throw UsageError{"--dem is required: an elevation file or a folder of them"};
    }
    ElevationModel dem;
    for (const std::string& path : paths) {
        try {
            dem.Add(path);
        } catch (const terrain::RasterFileError& error) {
            throw UsageError{"--dem " + std::string(error.what())};
        }
    }
    return dem;
}

// Unlike --dem, the mask is optional: nullopt means that none was asked for, and the callers hand
// it on as a null pointer. A mask that is named but cannot be read is still an error.
std::optional<ElevationModel> ReadSeaMask(const Options& options) {
    const auto path = Find(options, "--sea-mask");
    if (!path) return std::nullopt;
    ElevationModel mask;
    try {
        mask.Add(std::string(*path));
    } catch (const terrain::RasterFileError& error) {
        throw UsageError{"--sea-mask " + std::string(error.what())};
    }
    return mask;
}

// A terminal of a path must have a height of its own.
void CheckInModel(const ElevationModel& dem, GeoPoint place, const Options& options,
                  std::string_view name) {
    // The height is thrown away; the call is made for its NoHeightError, so that an end of the
    // path without a height is reported under its own option and not as a fault of the whole path.
    try {
        (void)dem.Height(place);
    } catch (const terrain::NoHeightError& error) {
        // Find is dereferenced unchecked: ProfileOf calls ReadPlace for the same option first, and
        // that throws when it is absent.
        throw UsageError{std::string(name) + " " + Quoted(*Find(options, name)) + ": " +
                         error.what()};
    }
}

// The profile between the places of two options, with usage errors naming
// the option or the place at fault.
std::vector<p1546::ProfilePoint> ProfileOf(const Options& options, std::string_view fromName,
                                           std::string_view toName, double step) {
    const ElevationModel dem = ReadModel(options);
    const std::optional<ElevationModel> mask = ReadSeaMask(options);
    const GeoPoint from = ReadPlace(options, fromName);
    const GeoPoint to = ReadPlace(options, toName);
    CheckInModel(dem, from, options, fromName);
    CheckInModel(dem, to, options, toName);
    // A step of 0 means that the caller has none, and the model's post spacing takes its place.
    // This has to wait until the model is loaded.
    if (step == 0) step = dem.PostSpacingMetres();
    try {
        return terrain::MakeProfile(dem, mask ? &*mask : nullptr, from, to, step);
    } catch (const terrain::ProfileMakingError& error) {
        switch (error.fault()) {
            case terrain::ProfileFault::SamePlace:
                throw UsageError{std::string(fromName) + " and " + std::string(toName) +
                                 " name the same place: there is no path"};
            case terrain::ProfileFault::BadStep:
                throw UsageError{"--step " + Quoted(Find(options, "--step").value_or("")) + ": " +
                                 error.what()};
            // These faults belong to no single option, so they leave the switch and are worded as
            // faults of the path between the two places.
            case terrain::ProfileFault::None:
            case terrain::ProfileFault::Outside:
            case terrain::ProfileFault::Void:
                break;
        }
        throw UsageError{"the path from " + std::string(fromName) + " to " + std::string(toName) +
                         ": " + error.what()};
    }
}

// The option a map's input error is about: the path's quantities come from
// the terrain around the transmitter.
std::string_view MapOptionOf(p1546::Quantity quantity) {
    return P1546InputOption(quantity).value_or("--tx");
}

// A map job's fault in the words of the command: the option and its text.
[[noreturn]] void ThrowUsage(const coverage::SpecFault& fault, const coverage::MapSpec& spec,
                             const Options& options) {
    // Quotes the option as the user typed it. The value at fault may also be a default, such as
    // the 1000 of --power, and then the quoted text is empty.
    const auto worded = [&options](std::string_view option, const std::string& why) {
        return UsageError{std::string(option) + " " + Quoted(Find(options, option).value_or("")) +
                          ": " + why};
    };
    switch (fault.field) {
        case coverage::SpecField::Power:
            throw worded("--power", fault.why);
        case coverage::SpecField::TxMastHeight:
            throw UsageError{
                "map needs --tx-mast-height, the transmitting antenna's height above "
                "ground"};
        case coverage::SpecField::Radius:
            throw worded("--radius", fault.why);
        case coverage::SpecField::Resolution:
            throw worded("--resolution", fault.why);
        case coverage::SpecField::Azimuth:
            throw worded("--azimuth", fault.why);
        case coverage::SpecField::Erp:
            // The e.r.p. comes from three options together, so the message gives the calculated
            // value in place of one option's text.
            throw UsageError{"the e.r.p. of --power, --gain and --feeder-loss, " +
                             terrain::ShortestText(spec.Erp()) + " dBkW: " + fault.why};
        case coverage::SpecField::Input:
            // An input fault that names no quantity is put down to the e.r.p.
            throw worded(MapOptionOf(fault.quantity.value_or(p1546::Quantity::Erp)), fault.why);
        case coverage::SpecField::Tx:
            throw worded("--tx", fault.why);
    }
    // Each case above throws, so this serves a field that matches none of them; a [[noreturn]]
    // function must not run off its end.
    throw UsageError{fault.why};
}

// The fault of `field` among `faults`, if there is one, as a usage error.
void ThrowFault(const coverage::MapSpec& spec, coverage::SpecField field, const Options& options) {
    // Check() looks at the whole spec, which may be only partly filled when this is called, so
    // faults of other fields are passed over here. RunMap checks for all of them once the spec is
    // complete.
    for (const coverage::SpecFault& fault : spec.Check()) {
        if (fault.field == field) ThrowUsage(fault, spec, options);
    }
}

// --power, --gain and --feeder-loss, the parts of the e.r.p., or --erp.
void ReadErp(const Options& options, coverage::MapSpec& spec) {
    // One of the three options is enough to choose the parts, and the others take defaults: --gain
    // 12 alone means a power of 1000, a gain of 12 and a feeder loss of 0. With none of them
    // erpParts stays unset.
    const bool parts =
        Find(options, "--power") || Find(options, "--gain") || Find(options, "--feeder-loss");
    if (!parts) return;
    if (Find(options, "--erp")) {
        throw UsageError{"--erp cannot be given with --power, --gain or --feeder-loss"};
    }
    coverage::ErpParts erp;
    erp.power = ReadNumber(options, "--power", 1000);
    // The parts go into spec before the check because Check() sees nothing else. Power is checked
    // before the gain and the loss are read, so its fault is reported first. From here on
    // spec.erpParts is the copy that counts; a change to erp would be lost.
    spec.erpParts = erp;
    ThrowFault(spec, coverage::SpecField::Power, options);
    spec.erpParts->gain = ReadNumber(options, "--gain", 0);
    spec.erpParts->feederLoss = ReadNumber(options, "--feeder-loss", 0);
}

// Ctrl+C or SIGTERM while a map is computed or written: the progress callback
// and the set of files read the flag and stop, and the staged files go.
volatile std::sig_atomic_t gInterrupted = 0;
// Setting a volatile sig_atomic_t is among the few things a signal handler may do, so the printing
// and the clearing up are left to the code that reads the flag.
extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}
// Catches the two signals for as long as it lives, then puts back the actions that were there
// before. The flag is shared by the whole process, so only one object should live at a time: a
// second one would clear a signal the first had already noted.
class InterruptFlag {
  public:
    InterruptFlag() {
        // Cleared before the handlers go in; clearing it afterwards could wipe out a signal that
        // had just been caught.
        gInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // A write the signal lands in goes on; the flag is read after it.
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &action, &previous_[i]);
        }
    }
    ~InterruptFlag() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    // A copy would put the old actions back when it was destroyed, while the first object still
    // counted on its handlers.
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;
    bool Raised() const { return gInterrupted != 0; }

  private:
    static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
    // previous_[i] is the action that kSignals[i] had before. Both loops run to kSignals.size(),
    // so a signal added there needs a place here too.
    std::array<struct sigaction, 2> previous_{};
};

}  // namespace

// This function and the next two open the readers of the unnamed namespace, which have internal
// linkage, to other source files.
terrain::GeoPoint ReadPlaceOption(const Options& options, std::string_view name) {
    return ReadPlace(options, name);
}

terrain::ElevationModel ReadDemOptions(const Options& options) {
    return ReadModel(options);
}

std::optional<terrain::ElevationModel> ReadSeaMaskOption(const Options& options) {
    return ReadSeaMask(options);
}

// Has to stand above the constructor and the destructor: make_unique and the deletion of flag_
// both need the complete type.
struct TerminalProgress::Flag {
    InterruptFlag interrupt;
};

// Creating flag_ installs the signal handlers, so signals are caught from here on. Whether to show
// the percentage is asked of the process's stderr descriptor, not of err, which may be another
// stream.
TerminalProgress::TerminalProgress(std::string name, std::ostream& err)
    : flag_(std::make_unique<Flag>()),
      name_(std::move(name)),
      err_(err),
      terminal_(isatty(STDERR_FILENO) != 0) {}

TerminalProgress::~TerminalProgress() = default;

bool TerminalProgress::operator()(double fraction) {
    if (terminal_) {
        // The fraction is cut to a whole percent, 0.429 to 42, and the line is written again only
        // when that number changes. The carriage return overwrites the old text without erasing
        // it, which is enough while the percentage grows.
        const int percent = static_cast<int>(fraction * 100);
        if (percent != shown_) {
            shown_ = percent;
            err_ << '\r' << name_ << ": " << percent << '%' << std::flush;
        }
    }
    // Answered on every call, with a terminal or without, so that a signal stops a quiet run too.
    return !flag_->interrupt.Raised();
}

void TerminalProgress::Done() {
    // shown_ starts at -1, so no empty line is written when no percentage ever appeared.
    if (terminal_ && shown_ >= 0) err_ << '\n';
}

bool TerminalProgress::Interrupted() const {
    return flag_->interrupt.Raised();
}

const std::vector<std::string_view>& ProfileOptions() {
    static const std::vector<std::string_view> options = {"--dem", "--from", "--to", "--step",
                                                          "--sea-mask"};
    return options;
}

const std::vector<std::string_view>& MapOptions() {
    static const std::vector<std::string_view> options = {"--dem",
                                                          "--tx",
                                                          "--radius",
                                                          "--resolution",
                                                          "--output",
                                                          "--kml",
                                                          "--threshold",
                                                          "--antenna",
                                                          "--azimuth",
                                                          "--sea-mask",
                                                          "--frequency",
                                                          "--band",
                                                          "--time",
                                                          "--locations",
                                                          "--tx-mast-height",
                                                          "--rx-height",
                                                          "--environment",
                                                          "--rx-clutter-height",
                                                          "--tx-clutter-height",
                                                          "--area-width",
                                                          "--erp",
                                                          "--power",
                                                          "--gain",
                                                          "--feeder-loss",
                                                          "--exact"};
    return options;
}

int RunProfile(const Options& options, std::ostream& out, std::ostream&) {
    double step = 0;
    if (const auto text = Find(options, "--step")) {
        step = *ReadNumber(options, "--step");
        // The negated comparison also refuses NaN, and isfinite refuses infinity. Since a typed 0
        // ends here, 0 keeps its meaning of no step given when it reaches ProfileOf.
        if (!(step > 0) || !std::isfinite(step)) {
            throw UsageError{"--step " + Quoted(*text) +
                             ": the step must be a number of metres > 0"};
        }
    }
    const std::vector<p1546::ProfilePoint> profile = ProfileOf(options, "--from", "--to", step);
    std::string text = "distance_km,height_m,zone\n";
    for (const p1546::ProfilePoint& point : profile) {
        text += terrain::ShortestText(point.distance);
        text += ',';
        text += terrain::ShortestText(point.height);
        text += ',';
        text += p1546::ZoneName(point.zone);
        text += '\n';
    }
    out << text;
    return kExitResults;
}

std::vector<p1546::ProfilePoint> TerrainProfile(const Options& options) {
    // The 0 makes ProfileOf take the model's post spacing as the step.
    return ProfileOf(options, "--tx", "--rx", 0);
}

// Writes the path's quantities into `in` and returns the path length in km, which is the distance
// of the last profile point. The caller must have set in.ha, as it is dereferenced unchecked. A
// ProfileError is worded as a fault of the path, an InputError under the option of its quantity.
double ApplyTerrainProfile(const Options& options, p1546::Inputs& in) {
    const std::vector<p1546::ProfilePoint> profile = TerrainProfile(options);
    try {
        p1546::ApplyProfile(p1546::AnalyseProfile(profile, *in.ha, in.h2), in);
    } catch (const p1546::ProfileError& error) {
        throw UsageError{"the path from --tx to --rx: " + std::string(error.what())};
    } catch (const p1546::InputError& error) {
        throw UsageError{std::string(MapOptionOf(error.quantity())) + ": " + error.what()};
    }
    return profile.back().distance;
}

int RunMap(const Options& options, std::ostream& out, std::ostream& err) {
    using coverage::SpecField;
    // From the start: Ctrl+C while the tiles are read stops the map before its first row.
    TerminalProgress progress("map", err);
    coverage::MapSpec spec;
    spec.exact = Find(options, "--exact").has_value();
    spec.inputs = ReadP1546Inputs(options);
    ReadErp(options, spec);
    // Here and below a field is checked as soon as it is set, so its fault is reported before
    // later options are read.
    ThrowFault(spec, SpecField::TxMastHeight, options);
    const auto radius = ReadNumber(options, "--radius");
    if (!radius) throw UsageError{"map needs --radius, the map's radius in km"};
    spec.radius = *radius;
    ThrowFault(spec, SpecField::Radius, options);
    spec.resolution = ReadNumber(options, "--resolution");
    ThrowFault(spec, SpecField::Resolution, options);
    const auto output = Find(options, "--output");
    if (!output) throw UsageError{"map needs --output, the GeoTIFF to write"};
    const auto kml = Find(options, "--kml");
    const auto threshold = ReadNumber(options, "--threshold");
    // Both must be given or neither: the writing of the KML below tests kml alone and then
    // dereferences threshold.
    if (kml.has_value() != threshold.has_value()) {
        throw UsageError{
            "--kml and --threshold go together: the KML draws the threshold's "
            "contour"};
    }
    // The files, refused before any work when two are one or one is no file to replace.
    terrain::OutputSet files([&progress] { return progress.Interrupted(); });
    const std::string tif(*output);
    std::vector<OutputOption> outputs = {{"--output", tif}};
    if (kml) {
        outputs.push_back({"--kml", std::string(*kml)});
        // The overlay is a third file that no option names, its path being derived from the KML's.
        // It must be declared with the others to fall under the same checks.
        outputs.push_back({"--kml", terrain::KmlOverlayPath(std::string(*kml)), true});
    }
    DeclareOutputs(files, outputs, options);
    const auto azimuth = ReadNumber(options, "--azimuth");
    // The test is for presence, not value: --azimuth 0 without --antenna is refused as well.
    if (azimuth && !Find(options, "--antenna")) {
        throw UsageError{"--azimuth turns the pattern of --antenna, which is not given"};
    }
    spec.azimuth = azimuth.value_or(0);
    spec.antenna = std::string(Find(options, "--antenna").value_or(""));
    spec.dem = FindAll(options, "--dem");
    spec.seaMask = std::string(Find(options, "--sea-mask").value_or(""));
    // Every input the method refuses is refused here, before any work.
    if (const auto faults = spec.Check(); !faults.empty())
        ThrowUsage(faults.front(), spec, options);
    for (const p1546::Warning warning : coverage::ProbeInputs(spec.PixelInputs()).warnings) {
        // The probe may bring other warnings; only the one about the frequency is passed on, and
        // it does not stop the map.
        if (warning == p1546::Warning::FrequencyOutOfRange) {
            err << "warning: " << p1546::WarningText(warning) << '\n';
        }
    }
    std::optional<terrain::AntennaPattern> pattern;
    if (const auto antenna = Find(options, "--antenna")) {
        try {
            // The pattern is turned once, here, so ComputeMap receives it already in place.
            pattern = terrain::ReadAntennaPattern(std::string(*antenna)).Turned(spec.azimuth);
        } catch (const terrain::PatternError& error) {
            throw UsageError{"--antenna " + std::string(error.what())};
        }
    }
    const ElevationModel dem = ReadModel(options);
    const std::optional<ElevationModel> mask = ReadSeaMask(options);
    spec.tx = ReadPlace(options, "--tx");
    // The place needs a check of its own because it depends on the loaded model, and spec.tx was
    // not yet filled when Check() ran above.
    if (const auto fault = coverage::CheckPlace(dem, spec.tx)) ThrowUsage(*fault, spec, options);

    std::optional<terrain::Raster> raster;
    try {
        // The mask and the pattern go as pointers to local objects, null when not given. The
        // callback drops the text it is handed and returns false once a signal has come, which
        // asks the computation to stop.
        raster = coverage::ComputeMap(
            spec, dem, mask ? &*mask : nullptr, pattern ? &*pattern : nullptr,
            [&progress](double fraction, std::string_view) { return progress(fraction); });
    } catch (const std::invalid_argument& error) {
        throw UsageError{std::string("map: ") + error.what()};
    }
    // Comes before the test of the raster, so that the message of an interruption starts on a line
    // of its own.
    progress.Done();
    // No raster is taken to mean an interruption; nothing has been written through files at this
    // point.
    if (!raster) {
        err << "polemer-cli: interrupted; nothing written\n";
        return kExitInterrupted;
    }

    const terrain::MapMetadata metadata = coverage::MapMetadataOf(spec, dem, *raster);

    // All the files or none: each is staged beside its destination, and renamed
    // into place only when every one is complete and no signal has come.
    try {
        terrain::WriteGeoTiff(files, tif, *raster, metadata);
        if (kml) {
            terrain::KmlOptions kmlOptions;
            kmlOptions.description = terrain::MapKmlDescription(spec.tx, *threshold);
            terrain::WriteKml(files, std::string(*kml), *raster, *threshold, kmlOptions);
        }
        // A Commit that returns false is treated as an interruption, while a file that cannot be
        // written arrives as a MapFileError and gets a status of its own.
        if (!files.Commit()) {
            err << "polemer-cli: interrupted; nothing written\n";
            return kExitInterrupted;
        }
    } catch (const terrain::MapFileError& error) {
        err << "polemer-cli: " << error.what() << '\n';
        return kExitWrite;
    }
    (void)out;
    return kExitResults;
}
