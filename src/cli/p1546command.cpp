#include "p1546command.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "coverage.h"
#include "exitstatus.h"
#include "fieldstrength.h"
#include "fixednumber.h"
#include "grid.h"
#include "numbertext.h"
#include "p1546explain.h"
#include "p1546options.h"
#include "plausibility.h"
#include "profiletext.h"  // and with it the library's p1546.h
#include "terrainoptions.h"

namespace {

using p1546::Environment;
using p1546::Quantity;

// What a command line asks of p1546.
struct Request {
    // Complete after ReadRequest for a distance; for a profile or terrain path its path quantities
    // are filled in afterwards, and a grid sets d anew for each row.
    p1546::Inputs in;
    // Terrain: the profile from --tx to --rx on the elevation model of --dem.
    enum class Mode { Distance, Profile, Terrain, Sweep, Threshold } mode = Mode::Distance;
    // Set only in Profile mode.
    std::string profile;          // the file of --profile
    double receiverDistance = 0;  // a profile's last distance, the one its row shows [km]
    // The grid in km, used only by Sweep and Threshold; ReadRequest replaces all three values with
    // the defaults of the mode.
    double from = 1, to = 100, step = 1;
    // Compared with the predicted E, so in dB(µV/m); used only in Threshold mode.
    double threshold = 0;
    // Decimals of E and Lb in the rows; the distance is written without this limit.
    int digits = 1;
    std::vector<std::string> warnings;  // about the options, before the method's own
};

// Tests presence and not the value, which is what a flag such as --explain needs: it is stored
// with an empty text.
bool Given(const Options& options, std::string_view option) {
    return Find(options, option).has_value();
}

// The options a profile determines, and what it determines instead.
struct Determined {
    std::string_view option;
    // Completes the usage error after "the profile gives ".
    const char* what;
};
// The grid options belong here too: ReadRequest tests for a profile before it tests for a grid, so
// without these entries a --step beside --profile would be dropped silently.
constexpr Determined kDeterminedByProfile[] = {
    {"--tx-height", "the effective height heff"},
    {"--tca", "the terrain clearance angle"},
    {"--path", "the zones of the path"},
    {"--distance", "the path length"},
    {"--from", "the path length"},
    {"--to", "the path length"},
    {"--step", "the path length"},
    {"--threshold", "the path length"},
};

void CheckBounds(const p1546::Inputs& in, const Options& options) {
    const auto fault = p1546::CheckPlausible(in);
    if (!fault) return;
    const std::string_view option = PlausibleOption(fault->input);
    std::string message(option);
    if (const auto text = Find(options, option)) message += " " + std::string(*text);
    throw UsageError{message + ": " + std::string(fault->rule)};
}

// The options that these inputs leave unused, and the surroundings that the
// receiving end of the path contradicts: the result stands, with a warning.
void AddOptionWarnings(Request& r, const Options& options) {
    const p1546::Inputs& in = r.in;
    // A profile from an elevation model is a profile too: its receiver's area has a width.
    const bool profile = r.mode == Request::Mode::Profile || r.mode == Request::Mode::Terrain;
    auto ignored = [&r, &options](std::string_view option, const std::string& why) {
        r.warnings.push_back(std::string(option) + " " + std::string(*Find(options, option)) +
                             " is ignored: " + why);
    };
    if (Given(options, "--area-width") && !profile)
        ignored("--area-width", "it is used only with --profile");
    else if (const auto warning = IgnoredAreaWidth(in, options))
        r.warnings.push_back(*warning);
    if (const auto warning = IgnoredLocationSigma(in, options)) r.warnings.push_back(*warning);
    const bool rural = in.environment == Environment::Rural;
    if (Given(options, "--rx-clutter-height") && (rural || in.environment == Environment::Sea))
        ignored("--rx-clutter-height", std::string("the method takes no clutter height for ") +
                                           (rural ? "rural" : "sea") + " surroundings");
    if (Given(options, "--tx-clutter-height") && !in.ha)
        ignored("--tx-clutter-height", "it is used only with --tx-mast-height");
    if (in.tca && (*in.tca < 0.55 || *in.tca > 40)) {
        r.warnings.push_back("--tca " + std::string(*Find(options, "--tca")) +
                             ": the clearance angle correction takes 0.55 to 40 degrees; " +
                             (*in.tca < 0.55 ? "0.55" : "40") + " is used");
    }
}

// The receiver's surroundings against the zone the path ends in.
void AddEndWarning(Request& r, p1546::Zone end) {
    // Every zone other than land counts as sea, so warm and cold sea are treated alike.
    const bool seaEnd = end != p1546::Zone::Land;
    const bool seaSurroundings = r.in.environment == Environment::Sea;
    // Works both ways: sea surroundings at a land end and any other surroundings at a sea end are
    // both reported.
    if (seaEnd == seaSurroundings) return;
    r.warnings.push_back("--environment " + std::string(p1546::EnvironmentName(r.in.environment)) +
                         " where the path ends on " + (seaEnd ? "sea" : "land"));
}

Request ReadRequest(const Options& options) {
    Request r;
    r.in = ReadP1546Inputs(options);
    p1546::Inputs& in = r.in;
    in.heff = ReadNumber(options, "--tx-height", 100);
    if (const auto path = Find(options, "--path")) {
        if (!p1546::ZoneFromName(*path, in.zone)) {
            throw UsageError{"--path must be one of land, sea, warm-sea, cold-sea, not " +
                             Quoted(*path)};
        }
    }
    in.tca = ReadNumber(options, "--tca");
    in.d = ReadNumber(options, "--distance", 10);
    r.digits = ReadDigits(options);
    CheckBounds(in, options);

    const bool grid = Given(options, "--from") || Given(options, "--to") ||
                      Given(options, "--step") || Given(options, "--threshold");
    const bool terrain = Given(options, "--dem") || Given(options, "--tx") ||
                         Given(options, "--rx") || Given(options, "--sea-mask");
    if (const auto profile = Find(options, "--profile"); profile || terrain) {
        const std::string_view source = profile ? "--profile" : "--dem";
        if (profile && terrain) {
            throw UsageError{"--profile cannot be given with --dem, --tx, --rx or --sea-mask"};
        }
        for (const Determined& d : kDeterminedByProfile) {
            if (Given(options, d.option)) {
                throw UsageError{std::string(d.option) + " cannot be given with " +
                                 std::string(source) + ": the profile gives " + d.what};
            }
        }
        if (!in.ha) {
            throw UsageError{std::string(source) +
                             " needs --tx-mast-height, the transmitting antenna's height above "
                             "ground"};
        }
        if (terrain) {
            for (const char* needed : {"--dem", "--tx", "--rx"}) {
                if (!Given(options, needed)) {
                    throw UsageError{
                        "a profile from an elevation model needs --dem, --tx and "
                        "--rx; " +
                        std::string(needed) + " is missing"};
                }
            }
            r.mode = Request::Mode::Terrain;
        } else {
            r.mode = Request::Mode::Profile;
            r.profile = *profile;
        }
    } else if (grid) {
        if (Given(options, "--distance")) {
            throw UsageError{"--distance cannot be given with --from, --to, --step or --threshold"};
        }
        r.from = ReadNumber(options, "--from", 1);
        if (const auto threshold = ReadNumber(options, "--threshold")) {
            r.mode = Request::Mode::Threshold;
            r.threshold = *threshold;
            r.to = ReadNumber(options, "--to", 1000);
            r.step = ReadNumber(options, "--step", 0.1);
        } else {
            r.mode = Request::Mode::Sweep;
            r.to = ReadNumber(options, "--to", 100);
            r.step = ReadNumber(options, "--step", 1);
        }
    }
    AddOptionWarnings(r, options);
    // A profile tells the end of its path when it is read.
    if (r.mode != Request::Mode::Profile && in.environment == Environment::Sea &&
        in.zone == p1546::Zone::Land)
        AddEndWarning(r, in.zone);
    return r;
}

// The option whose value an input error is about.
std::string_view OptionOf(Quantity quantity, bool profile) {
    // Options shared by all modes come first; only the quantities of the path depend on whether a
    // profile supplied them.
    if (const auto option = P1546InputOption(quantity)) return *option;
    switch (quantity) {
        case Quantity::TxHeight:
            return profile ? "--profile" : "--tx-height";
        case Quantity::Distance:
            return profile ? "--profile" : "--distance";
        case Quantity::ClearanceAngle:
            return profile ? "--profile" : "--tca";
        default:
            break;
    }
    // Reached by quantities that have no option of their own, such as HeightB and TerrainHeight.
    return "--profile";
}

// Why a prediction has no result, in the options' words where they help.
std::string Why(const p1546::InputError& error, const p1546::Inputs& in) {
    std::string why = error.what();
    if (error.quantity() == Quantity::Distance && in.d >= 0.04 && in.d < 1 && !in.ha) {
        why += " (--tx-mast-height)";
    }
    return why;
}

// An input error of the whole command line: a usage error naming the option.
UsageError UsageErrorOf(const p1546::InputError& error, const Request& r, const Options& options) {
    const bool profile = r.mode == Request::Mode::Profile || r.mode == Request::Mode::Terrain;
    std::string_view option = OptionOf(error.quantity(), profile);
    // A terrain run has no --profile option to name, so the error is reported against --rx with
    // the text given for it.
    if (r.mode == Request::Mode::Terrain && option == "--profile") option = "--rx";
    std::string message(option);
    if (const auto text = Find(options, option)) message += " " + std::string(*text);
    return UsageError{message + ": " + Why(error, r.in)};
}

// The profile's quantities put into the inputs; its faults are usage errors
// naming the file and, where one point is at fault, its line.
void ApplyProfileFile(Request& r) {
    const std::string where = "--profile " + r.profile;
    p1546::ProfileText text;
    try {
        text = p1546::ReadProfileText(ReadFile(r.profile, where));
    } catch (const p1546::ProfileSyntaxError& error) {
        throw UsageError{where + ", line " + std::to_string(error.line()) + ": " + error.what()};
    }
    for (size_t i = 0; i < text.points.size(); ++i) {
        const double h = text.points[i].height;
        if (!(h >= p1546::kLowestTerrainHeight && h <= p1546::kHighestTerrainHeight)) {
            throw UsageError{where + ", line " + std::to_string(text.lines.at(i)) +
                             ": the terrain height must be -500 to 9000 m"};
        }
    }
    if (!text.points.empty()) AddEndWarning(r, text.points.back().zone);
    try {
        p1546::ApplyProfile(p1546::AnalyseProfile(text.points, *r.in.ha, r.in.h2), r.in);
        // The path length is the sum of the zones' lengths, which may differ
        // from the receiver's distance in the last binary digits; the row
        // shows the distance as the profile writes it.
        r.receiverDistance = text.points.back().distance;
    } catch (const p1546::ProfileError& error) {
        if (const auto point = error.point()) {
            throw UsageError{where + ", line " + std::to_string(text.lines.at(*point)) + ": " +
                             error.what()};
        }
        throw UsageError{where + ": " + error.what()};
    }
}

// One prediction: its result, or why it has none.
struct Prediction {
    // Meaningful only while why is empty.
    p1546::Result result;
    std::string why;       // empty when there is a result
    bool failure = false;  // an arithmetic failure, not an input out of range
};

// Turns both kinds of error into a message, so that one bad distance in a grid does not end the
// run. RunOne calls Predict itself because there an input error has to become a usage error.
Prediction Compute(const p1546::Inputs& in) {
    Prediction p;
    try {
        p.result = p1546::Predict(in);
    } catch (const p1546::InputError& error) {
        p.why = Why(error, in);
    } catch (const p1546::ArithmeticError& error) {
        p.why = error.what();
        p.failure = true;
    }
    return p;
}

// A row of the table: the distance, then E and Lb, or the message.
void AppendRow(std::string& line, double d, const Prediction& p, int digits) {
    // Both branches write three tabs, so each row has the four columns of kHeader: a result ends
    // in an empty message, a failure leaves E and Lb empty.
    line += RealToText(d);
    if (p.why.empty()) {
        line += '\t';
        AppendFixed(line, p.result.E, digits);
        line += '\t';
        AppendFixed(line, p.result.Lb, digits);
        line += '\t';
    } else {
        line += "\t\t\t";
        line += p.why;
    }
    line += '\n';
}

constexpr const char* kHeader = "distance_km\te_dbuvm\tlb_db\tmessage\n";

// One distance, or the path of a profile: an input out of range is a usage error.
int RunOne(const Request& r, const Options& options, std::ostream& out, std::ostream& err) {
    Prediction p;
    const bool explain = Given(options, "--explain");
    p1546::Trace trace;
    try {
        p.result = p1546::Predict(r.in, &trace);
    } catch (const p1546::InputError& error) {
        throw UsageErrorOf(error, r, options);
    } catch (const p1546::ArithmeticError& error) {
        p.why = error.what();
        p.failure = true;
    }
    std::string line;
    const bool profile = r.mode == Request::Mode::Profile || r.mode == Request::Mode::Terrain;
    AppendRow(line, profile ? r.receiverDistance : r.in.d, p, r.digits);
    out << kHeader << line;
    for (const std::string& text : r.warnings) err << "warning: " << text << '\n';
    if (p.failure) return kExitArithmetic;
    for (const std::string_view text : p.result.WarningTexts()) {
        err << "warning: " << text << '\n';
    }
    if (explain) WriteExplanation(r.in, trace, p.result, profile, err);
    return kExitResults;
}

// The warnings over a grid, each once, with the distances it was raised at.
void WriteGridWarnings(const DistanceGrid& grid, const std::vector<std::uint32_t>& warnings,
                       std::ostream& err) {
    // One pass over all rows per kind of warning, so the texts come in the order of kAllWarnings
    // and not by distance.
    for (const p1546::Warning w : p1546::kAllWarnings) {
        const auto flag = static_cast<std::uint32_t>(w);
        std::optional<size_t> first, last;
        for (size_t i = 0; i < warnings.size(); ++i) {
            // warnings[i] is a set of bits, one per kind; a row without a result holds 0 and
            // matches none.
            if (!(warnings[i] & flag)) continue;
            if (!first) first = i;
            last = i;
        }
        if (!first) continue;
        err << "warning: " << p1546::WarningText(w) << " (at " << RealToText(grid.At(*first));
        // Gives only the outermost distances: a warning raised at 2 and 4 km but not at 3 km reads
        // "(at 2 to 4 km)". A single distance is written once.
        if (*last != *first) err << " to " << RealToText(grid.At(*last));
        err << " km)\n";
    }
}

int RunGrid(const Request& r, const Options& options, std::ostream& out, std::ostream& err) {
    const DistanceGrid grid = GridOf(r.from, r.to, r.step);
    // An input out of range anywhere but in the distance is out of range at
    // every distance: a usage error, told before any row.
    p1546::Inputs probe = r.in;
    // Any distance the method accepts would do; 10 km is also the default of --distance. An
    // arithmetic failure of the probe is dropped on purpose, since it may concern this distance
    // alone and each row reports its own.
    probe.d = 10;
    try {
        (void)p1546::Predict(probe);
    } catch (const p1546::InputError& error) {
        throw UsageErrorOf(error, r, options);
    } catch (const p1546::ArithmeticError&) {
    }

    const bool threshold = r.mode == Request::Mode::Threshold;
    // One entry per row, sized beforehand: a block writes only the indices between its begin and
    // end, so blocks never touch each other's entries.
    std::vector<std::uint32_t> warnings(grid.Rows());
    // char and not bool, because std::vector<bool> packs neighbouring rows into shared bytes and
    // writes from two blocks could then collide.
    std::vector<char> covered(threshold ? grid.Rows() : 0);
    const std::vector<Block> blocks = ComputeInBlocks(0, grid.Rows(), [&](Block& block) {
        // Each block changes d on its own copy; r stays as it was read.
        p1546::Inputs in = r.in;
        for (size_t i = block.begin; i < block.end; ++i) {
            in.d = grid.At(i);
            const Prediction p = Compute(in);
            if (p.why.empty()) {
                block.anyResults = true;
                warnings[i] = p.result.warnings;
            }
            block.anyFailure = block.anyFailure || p.failure;
            if (!threshold) {
                // In a sweep a distance without a result keeps its row on out, with the reason in
                // the message column.
                AppendRow(block.out, in.d, p, r.digits);
                continue;
            }
            if (p.why.empty()) {
                // Covered by the field strength itself: the digits only write rows.
                covered[i] = Reaches(p.result.E, r.threshold, CoverageRule::Itself);
            } else {
                // A distance without a result is not covered; its reason goes to stderr.
                block.err += RealToText(in.d);
                block.err += '\t';
                block.err += p.why;
                block.err += '\n';
            }
        }
    });

    bool anyFailure = false, anyResults = false;
    if (!threshold) out << kHeader;
    // Texts and flags are merged in the order of the blocks vector, after all blocks have been
    // computed.
    for (const Block& block : blocks) {
        Write(block, out, err);
        anyFailure = anyFailure || block.anyFailure;
        anyResults = anyResults || block.anyResults;
    }
    if (threshold) {
        Coverage coverage;
        // Fed in grid order across the block borders, so a covered stretch that spans two blocks
        // is not cut in two.
        for (size_t i = 0; i < grid.Rows(); ++i) coverage.Add(grid.At(i), covered[i] != 0);
        const std::optional<double>& radius = coverage.Radius();
        // With no covered radius a plain 0 is printed, so the first line is a number in either
        // case.
        out << (radius ? RealToText(*radius) : "0") << '\n';
        for (const auto& [first, last] : coverage.Stretches()) {
            out << RealToText(first) << '\t' << RealToText(last) << '\n';
        }
    }
    for (const std::string& text : r.warnings) err << "warning: " << text << '\n';
    WriteGridWarnings(grid, warnings, err);
    // One arithmetic failure decides the exit status even when other rows have results.
    if (anyFailure) return kExitArithmetic;
    // Results here means predictions, not coverage: a threshold that no distance reaches prints 0
    // and still ends with kExitResults.
    return anyResults ? kExitResults : kExitMessage;
}

}  // namespace

const std::vector<std::string_view>& P1546Options() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string_view> options = {"--frequency",
                                                          "--band",
                                                          "--time",
                                                          "--locations",
                                                          "--tx-height",
                                                          "--tx-mast-height",
                                                          "--rx-height",
                                                          "--environment",
                                                          "--rx-clutter-height",
                                                          "--tx-clutter-height",
                                                          "--path",
                                                          "--tca",
                                                          "--area-width",
                                                          "--location-sigma",
                                                          "--erp",
                                                          "--distance",
                                                          "--from",
                                                          "--to",
                                                          "--step",
                                                          "--threshold",
                                                          "--profile",
                                                          "--dem",
                                                          "--tx",
                                                          "--rx",
                                                          "--sea-mask",
                                                          "--digits",
                                                          "--explain"};
    return options;
}

int RunP1546(const Options& options, std::ostream& out, std::ostream& err) {
    // Not const, because the two profile modes still have to complete its inputs.
    Request r = ReadRequest(options);
    switch (r.mode) {
        case Request::Mode::Profile:
            ApplyProfileFile(r);
            return RunOne(r, options, out, err);
        case Request::Mode::Terrain:
            // Fills the path into r.in and returns the distance for the row, the counterpart of
            // what ApplyProfileFile does for a file.
            r.receiverDistance = ApplyTerrainProfile(options, r.in);
            return RunOne(r, options, out, err);
        case Request::Mode::Distance:
            return RunOne(r, options, out, err);
        case Request::Mode::Sweep:
        case Request::Mode::Threshold:
            break;
    }
    // One explanation is read; one per row of a grid would bury the rows.
    if (Given(options, "--explain")) {
        throw UsageError{"--explain takes one distance or a profile, not a grid of distances"};
    }
    return RunGrid(r, options, out, err);
}
