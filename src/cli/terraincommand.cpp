/*
 * Turns command-line options into elevation models, places, path profiles and coverage maps, and
 * rewords the libraries' input errors as UsageError texts that name the option at fault. ProfileOf
 * is the shared route for paths: RunProfile prints its points as CSV, while TerrainProfile feeds
 * them to ApplyTerrainProfile, which puts them into the P.1546 inputs. RunMap checks its numeric
 * options first, then loads the model, computes a raster and writes the GeoTIFF and the optional
 * KML. TerminalProgress carries Ctrl+C from the signal handler to the map computation through one
 * global flag.
 */
#include "terraincommand.h"

#include <unistd.h>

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
#include "names.h"
#include "p1546command.h"
#include "pattern.h"
#include "profile.h"

namespace {

using terrain::ElevationModel;
using terrain::GeoPoint;

// A missing option and an unreadable text give different usage errors; the second quotes the text
// and adds the parser's reason.
GeoPoint ReadPlace(const Options& options, std::string_view name) {
    const auto text = Find(options, name);
    if (!text) throw UsageError{std::string(name) + " is required: LAT,LON"};
    try {
        return terrain::ParseGeoPoint(*text);
    } catch (const terrain::CoordinateError& error) {
        throw UsageError{std::string(name) + " " + Quoted(*text) + ": " + error.why()};
    }
}

ElevationModel ReadModel(const Options& options) {
    // --dem may be repeated: the paths go into one model in the order FindAll returns them, and
    // the first that fails ends the command.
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

// Without --sea-mask the result is nullopt, which callers pass on as a null mask pointer, not as
// an empty model.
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
    // The height is dropped; the call is made for the NoHeightError it may throw. ReadPlace must
    // have accepted the option beforehand, since the handler dereferences its text unchecked.
    try {
        (void)dem.Height(place);
    } catch (const terrain::NoHeightError& error) {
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
    // Both ends are checked before the profile is made, so that a terminal without a height is
    // reported with its own option and text and not as a fault of the path.
    CheckInModel(dem, from, options, fromName);
    CheckInModel(dem, to, options, toName);
    // A step of 0 means that none was given, as RunProfile refuses a typed 0 before it gets here.
    // The model's post spacing in metres is used instead.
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
            // These faults leave the switch for the general message below, which names both ends
            // of the path.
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

// --power, --gain and --feeder-loss as the e.r.p. [dBkW], or --erp.
void ReadErp(const Options& options, p1546::Inputs& in) {
    // One of the three options is enough to switch to this calculation; the others then take their
    // defaults of 1000 W, 0 and 0. With none of them, in.erp stays as it was.
    const bool parts =
        Find(options, "--power") || Find(options, "--gain") || Find(options, "--feeder-loss");
    if (!parts) return;
    if (Find(options, "--erp")) {
        throw UsageError{"--erp cannot be given with --power, --gain or --feeder-loss"};
    }
    const double P = ReadNumber(options, "--power", 1000);
    // The negated comparison refuses a NaN as well. The default of 1000 passes, so a failure means
    // that --power was given and its text can be dereferenced.
    if (!(P > 0) || !std::isfinite(P)) {
        throw UsageError{"--power " + Quoted(*Find(options, "--power")) +
                         ": the transmitter power must be a number of watts > 0"};
    }
    const double G = ReadNumber(options, "--gain", 0);
    const double Lf = ReadNumber(options, "--feeder-loss", 0);
    // Watts become dBkW: 100 W with a gain of 6 and a feeder loss of 2 gives 10*log10(0.1) + 6 - 2
    // = -6. At 1000 W the first term is 0.
    in.erp = 10 * std::log10(P / 1000) + G - Lf;  // [dBkW], the gain over a half-wave dipole
}

// Ctrl+C while a map is computed: the progress callback reads the flag and stops.
volatile std::sig_atomic_t gInterrupted = 0;
// Sets the flag and does nothing else, because very little is allowed inside a signal handler.
extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}
// Holds the SIGINT handler for its own lifetime. The flag behind it is global, so a second object
// alive at the same time would clear and share the state of the first.
class InterruptFlag {
  public:
    InterruptFlag() {
        // Cleared before the handler is installed: the other way round, a Ctrl+C between the two
        // statements would be lost.
        gInterrupted = 0;
        previous_ = std::signal(SIGINT, OnInterrupt);
    }
    // Hands SIGINT back to the handler that was there before, so Ctrl+C regains its earlier effect
    // once the work is over.
    ~InterruptFlag() { std::signal(SIGINT, previous_); }
    // Not copyable, as the destructor of a copy would put the old handler back while the original
    // still relies on its own.
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;
    bool Raised() const { return gInterrupted != 0; }

  private:
    void (*previous_)(int);
};

}  // namespace

// This and the two functions below give other commands the file-local readers, so the same option
// fails with the same text everywhere.
terrain::GeoPoint ReadPlaceOption(const Options& options, std::string_view name) {
    return ReadPlace(options, name);
}

terrain::ElevationModel ReadDemOptions(const Options& options) {
    return ReadModel(options);
}

std::optional<terrain::ElevationModel> ReadSeaMaskOption(const Options& options) {
    return ReadSeaMask(options);
}

// Defined here so that the header needs neither the signal handling nor the file-local
// InterruptFlag.
struct TerminalProgress::Flag {
    InterruptFlag interrupt;
};

// Creating the Flag installs the handler, so Ctrl+C is caught from construction on, before the
// first progress call. The terminal test looks at the process's standard error, not at the stream
// passed in.
TerminalProgress::TerminalProgress(std::string name, std::ostream& err)
    : flag_(std::make_unique<Flag>()),
      name_(std::move(name)),
      err_(err),
      terminal_(isatty(STDERR_FILENO) != 0) {}

// Has to stay in this source file: the unique_ptr can delete a Flag only where that struct is
// complete.
TerminalProgress::~TerminalProgress() = default;

bool TerminalProgress::operator()(double fraction) {
    if (terminal_) {
        // The percentage is cut, not rounded: 0.426 shows as 42%. The line is redrawn only when
        // the whole number changes, and shown_ starts at -1 so that 0% is drawn too.
        const int percent = static_cast<int>(fraction * 100);
        if (percent != shown_) {
            shown_ = percent;
            err_ << '\r' << name_ << ": " << percent << '%' << std::flush;
        }
    }
    // Checked whether or not a terminal is attached, so Ctrl+C also stops work whose stderr is
    // redirected.
    return !flag_->interrupt.Raised();
}

void TerminalProgress::Done() {
    // With no percentage drawn, shown_ is still -1 and there is no line to end.
    if (terminal_ && shown_ >= 0) err_ << '\n';
}

bool TerminalProgress::Interrupted() const {
    return flag_->interrupt.Raised();
}

const std::vector<std::string_view>& ProfileOptions() {
    // Static, so the returned reference stays valid after the call.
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
                                                          "--feeder-loss"};
    return options;
}

int RunProfile(const Options& options, std::ostream& out, std::ostream&) {
    double step = 0;
    if (const auto text = Find(options, "--step")) {
        step = *ReadNumber(options, "--step");
        // Zero must be refused here, since ProfileOf would take it as a step that was not given.
        if (!(step > 0) || !std::isfinite(step)) {
            throw UsageError{"--step " + Quoted(*text) +
                             ": the step must be a number of metres > 0"};
        }
    }
    const std::vector<p1546::ProfilePoint> profile = ProfileOf(options, "--from", "--to", step);
    // The rows are gathered first and written in one go, so a usage error from ProfileOf leaves
    // the output empty.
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
    // The 0 asks ProfileOf for the model's post spacing.
    return ProfileOf(options, "--tx", "--rx", 0);
}

double ApplyTerrainProfile(const Options& options, p1546::Inputs& in) {
    const std::vector<p1546::ProfilePoint> profile = TerrainProfile(options);
    try {
        // The caller must have set in.ha, which is dereferenced unchecked. A ProfileError is
        // reported against the path, an InputError against the option of the quantity it names.
        p1546::ApplyProfile(p1546::AnalyseProfile(profile, *in.ha, in.h2), in);
    } catch (const p1546::ProfileError& error) {
        throw UsageError{"the path from --tx to --rx: " + std::string(error.what())};
    } catch (const p1546::InputError& error) {
        throw UsageError{std::string(MapOptionOf(error.quantity())) + ": " + error.what()};
    }
    // The last point is the receiver, so its distance is the length of the path.
    return profile.back().distance;
}

int RunMap(const Options& options, std::ostream& out, std::ostream& err) {
    // From the start: Ctrl+C while the tiles are read stops the map before its first row.
    TerminalProgress progress("map", err);
    p1546::Inputs in = ReadP1546Inputs(options);
    ReadErp(options, in);
    if (!in.ha) {
        throw UsageError{
            "map needs --tx-mast-height, the transmitting antenna's height above "
            "ground"};
    }
    const auto radius = ReadNumber(options, "--radius");
    if (!radius) throw UsageError{"map needs --radius, the map's radius in km"};
    // Negating the whole range makes a NaN fail too; exactly 1000 is accepted.
    if (!(*radius > 0 && *radius <= 1000)) {
        throw UsageError{"--radius " + Quoted(*Find(options, "--radius")) +
                         ": the radius must be a number of km > 0 and up to 1000"};
    }
    const auto resolution = ReadNumber(options, "--resolution");
    if (resolution && !(*resolution > 0 && *resolution <= 3600)) {
        throw UsageError{"--resolution " + Quoted(*Find(options, "--resolution")) +
                         ": the pixel size must be a number of arc seconds > 0 and up to 3600"};
    }
    const auto output = Find(options, "--output");
    if (!output) throw UsageError{"map needs --output, the GeoTIFF to write"};
    const auto kml = Find(options, "--kml");
    const auto threshold = ReadNumber(options, "--threshold");
    // Fails when just one of the two was given.
    if (kml.has_value() != threshold.has_value()) {
        throw UsageError{
            "--kml and --threshold go together: the KML draws the threshold's "
            "contour"};
    }
    const auto azimuth = ReadNumber(options, "--azimuth");
    if (azimuth && !Find(options, "--antenna")) {
        throw UsageError{"--azimuth turns the pattern of --antenna, which is not given"};
    }
    if (azimuth && !std::isfinite(*azimuth)) {
        throw UsageError{"--azimuth " + Quoted(*Find(options, "--azimuth")) +
                         ": the azimuth must be a number of degrees"};
    }
    // Every input the method refuses is refused here, before any work.
    p1546::Inputs probe = in;
    // Predict needs a distance, so the copy gets a fixed one; request.inputs later takes the
    // untouched in. Only input errors stop the command here: an ArithmeticError at this one
    // distance does not condemn the map.
    probe.d = 10;
    try {
        const p1546::Result result = p1546::Predict(probe);
        if (result.Has(p1546::Warning::FrequencyOutOfRange)) {
            err << "warning: " << p1546::WarningText(p1546::Warning::FrequencyOutOfRange) << '\n';
        }
    } catch (const p1546::InputError& error) {
        const std::string_view option = MapOptionOf(error.quantity());
        throw UsageError{std::string(option) + " " + Quoted(Find(options, option).value_or("")) +
                         ": " + error.what()};
    } catch (const p1546::ArithmeticError&) {
    }
    std::optional<terrain::AntennaPattern> pattern;
    if (const auto antenna = Find(options, "--antenna")) {
        try {
            // Without --azimuth the pattern is turned by 0.
            pattern =
                terrain::ReadAntennaPattern(std::string(*antenna)).Turned(azimuth.value_or(0));
        } catch (const terrain::PatternError& error) {
            throw UsageError{"--antenna " + std::string(error.what())};
        }
    }
    const ElevationModel dem = ReadModel(options);
    const std::optional<ElevationModel> mask = ReadSeaMask(options);
    const GeoPoint tx = ReadPlace(options, "--tx");
    CheckInModel(dem, tx, options, "--tx");

    terrain::MapRequest request;
    request.tx = tx;
    request.radius = *radius;
    // Arc seconds become degrees: 3 gives 3/3600, about 0.00083. The 0 stands for an option not
    // given, as a typed 0 was refused above.
    request.resolution = resolution ? *resolution / 3600 : 0;
    request.inputs = in;
    // The request only points at the pattern, so the local optional must outlive it.
    request.pattern = pattern ? &*pattern : nullptr;

    std::optional<terrain::Raster> raster;
    try {
        // The lambda refers to progress because a TerminalProgress cannot be copied. Its false
        // return after Ctrl+C is what asks the computation to stop.
        raster = terrain::ComputeMap(dem, mask ? &*mask : nullptr, request,
                                     [&progress](double fraction) { return progress(fraction); });
    } catch (const std::invalid_argument& error) {
        throw UsageError{std::string("map: ") + error.what()};
    }
    // Ends the percentage line first, so that the message below starts on a line of its own.
    progress.Done();
    // An empty raster means the callback stopped the work; no file has been opened for writing
    // yet.
    if (!raster) {
        err << "polemer-cli: interrupted; nothing written\n";
        return kExitInterrupted;
    }

    terrain::MapSources sources;
    sources.dem = FindAll(options, "--dem");
    sources.seaMask = std::string(Find(options, "--sea-mask").value_or(""));
    sources.antenna = std::string(Find(options, "--antenna").value_or(""));
    sources.azimuth = azimuth.value_or(0);
    const terrain::MapMetadata metadata = terrain::MapMetadataOf(request, dem, *raster, sources);

    // Both files or neither: a failure or Ctrl+C after the GeoTIFF takes it away again.
    const std::string tif(*output);
    bool tifWritten = false;
    try {
        terrain::WriteGeoTiff(tif, *raster, metadata);
        // Set only once WriteGeoTiff has returned, so the handler removes just a GeoTIFF that this
        // run completed, which happens when the KML fails.
        tifWritten = true;
        if (kml) {
            terrain::KmlOptions kmlOptions;
            kmlOptions.description = terrain::MapKmlDescription(tx, *threshold);
            terrain::WriteKml(std::string(*kml), *raster, *threshold, kmlOptions);
        }
    } catch (const terrain::MapFileError& error) {
        if (tifWritten) std::remove(tif.c_str());
        err << "polemer-cli: " << error.what() << '\n';
        return kExitWrite;
    }
    // The callback is not called during writing, so the flag is read once more here to catch a
    // Ctrl+C that came after the computation.
    if (progress.Interrupted()) {
        std::remove(tif.c_str());
        if (kml) {
            std::remove(std::string(*kml).c_str());
            // The KML has a companion overlay file, which must go with it.
            std::remove(terrain::KmlOverlayPath(std::string(*kml)).c_str());
        }
        err << "polemer-cli: interrupted; nothing written\n";
        return kExitInterrupted;
    }
    (void)out;
    return kExitResults;
}
