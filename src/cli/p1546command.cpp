#include "p1546command.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "cli.h"
#include "coverage.h"
#include "fieldstrength.h"
#include "grid.h"
#include "numbertext.h"
#include "profiletext.h"  // and with it the library's p1546.h
#include "terraincommand.h"

namespace {

using p1546::Environment;
using p1546::Quantity;

// The receiver's surroundings, as --environment names them.
template <typename T>
struct Named {
    std::string_view name;
    T value;
};
constexpr Named<Environment> kEnvironments[] = {{"rural", Environment::Rural},
                                                {"suburban", Environment::Suburban},
                                                {"urban", Environment::Urban},
                                                {"dense-urban", Environment::DenseUrban},
                                                {"sea", Environment::Sea}};

template <typename T, size_t N>
T ReadNamed(const Options& options, std::string_view option, const Named<T> (&names)[N],
            T fallback) {
    const auto text = Find(options, option);
    if (!text) return fallback;
    std::string list;
    for (const Named<T>& named : names) {
        if (named.name == *text) return named.value;
        list += list.empty() ? "" : ", ";
        list += named.name;
    }
    throw UsageError{std::string(option) + " must be one of " + list + ", not '" +
                     std::string(*text) + "'"};
}

// What a command line asks of p1546.
struct Request {
    p1546::Inputs in;
    // Terrain: the profile from --tx to --rx on the elevation model of --dem.
    enum class Mode { Distance, Profile, Terrain, Sweep, Threshold } mode = Mode::Distance;
    std::string profile;          // the file of --profile
    double receiverDistance = 0;  // a profile's last distance, the one its row shows [km]
    double from = 1, to = 100, step = 1;
    double threshold = 0;
    int digits = 1;
};

bool Given(const Options& options, std::string_view option) {
    return Find(options, option).has_value();
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The options a profile determines, and what it determines instead.
struct Determined {
    std::string_view option;
    const char* what;
};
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

int ReadDigits(const Options& options) {
    const auto text = Find(options, "--digits");
    if (!text) return 1;
    const double digits = *ReadNumber(options, "--digits");
    if (!(digits >= 0 && digits <= 6 && digits == static_cast<int>(digits))) {
        throw UsageError{"--digits must be a whole number from 0 to 6, not " + Quoted(*text)};
    }
    return static_cast<int>(digits);
}

// The inputs besides the path (ReadP1546Inputs).
p1546::Inputs ReadInputs(const Options& options) {
    p1546::Inputs in;
    const std::string band(Find(options, "--band").value_or("IV"));
    const Band parsed = ParseBand(band);
    if (parsed == Band::Unnamed) {
        throw UsageError{"--band must be one of I, II, III, IV, V, not " + Quoted(band)};
    }
    in.f = ReadNumber(options, "--frequency", BandFrequency(parsed));
    in.t = ReadNumber(options, "--time", 50);
    in.q = ReadNumber(options, "--locations", 50);
    in.ha = ReadNumber(options, "--tx-mast-height");
    in.h2 = ReadNumber(options, "--rx-height", 10);
    in.environment = ReadNamed(options, "--environment", kEnvironments, Environment::Rural);
    in.R2 = ReadNumber(options, "--rx-clutter-height");
    in.R1 = ReadNumber(options, "--tx-clutter-height");
    in.wa = ReadNumber(options, "--area-width", 500);
    in.erp = ReadNumber(options, "--erp", 0);
    return in;
}

Request ReadRequest(const Options& options) {
    Request r;
    r.in = ReadInputs(options);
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
    return r;
}

// The option whose value an input error is about.
std::string_view OptionOf(Quantity quantity, bool profile) {
    switch (quantity) {
        case Quantity::Frequency:
            return "--frequency";
        case Quantity::Time:
            return "--time";
        case Quantity::Locations:
            return "--locations";
        case Quantity::TxHeight:
            return profile ? "--profile" : "--tx-height";
        case Quantity::TxMastHeight:
            return "--tx-mast-height";
        case Quantity::RxHeight:
            return "--rx-height";
        case Quantity::RxClutterHeight:
            return "--rx-clutter-height";
        case Quantity::TxClutterHeight:
            return "--tx-clutter-height";
        case Quantity::Distance:
            return profile ? "--profile" : "--distance";
        case Quantity::ClearanceAngle:
            return profile ? "--profile" : "--tca";
        case Quantity::AreaWidth:
            return "--area-width";
        case Quantity::Erp:
            return "--erp";
        case Quantity::HeightB:
        case Quantity::TerrainHeight:
            break;
    }
    return "--profile";
}

// Why a prediction has no result, in the options' words where they help.
std::string Why(const p1546::InputError& error, const p1546::Inputs& in) {
    std::string why = error.what();
    if (error.quantity() == Quantity::Distance && in.d > 0 && in.d < 1 && !in.ha) {
        why += " (--tx-mast-height)";
    }
    return why;
}

// An input error of the whole command line: a usage error naming the option.
UsageError UsageErrorOf(const p1546::InputError& error, const Request& r, const Options& options) {
    const bool profile = r.mode == Request::Mode::Profile || r.mode == Request::Mode::Terrain;
    std::string_view option = OptionOf(error.quantity(), profile);
    if (r.mode == Request::Mode::Terrain && option == "--profile") option = "--rx";
    std::string message(option);
    if (const auto text = Find(options, option)) message += " " + std::string(*text);
    return UsageError{message + ": " + Why(error, r.in)};
}

// The whole file of --profile.
std::string ReadFile(const std::string& path) {
    const auto fault = [&path](const char* what) {
        const int error = errno;
        std::string message = "--profile " + path + ": " + what;
        if (error != 0) message += " (" + std::generic_category().message(error) + ")";
        return UsageError{message};
    };
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw fault("cannot open the file");
    std::string text;
    char buffer[1 << 16];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
    }
    if (file.bad() || !file.eof()) throw fault("cannot read the file");
    return text;
}

// The profile's quantities put into the inputs; its faults are usage errors
// naming the file and, where one point is at fault, its line.
void ApplyProfileFile(Request& r) {
    const std::string where = "--profile " + r.profile;
    p1546::ProfileText text;
    try {
        text = p1546::ReadProfileText(ReadFile(r.profile));
    } catch (const p1546::ProfileSyntaxError& error) {
        throw UsageError{where + ", line " + std::to_string(error.line()) + ": " + error.what()};
    }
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

// A number with `digits` decimals, correctly rounded (the digits of the
// exact binary value, a tie to even), into text; returns its end. A number
// that rounds to zero is written without a sign.
char* WriteFixed(char (&text)[400], double x, int digits) {
    // 400 characters hold the longest finite double with 6 decimals.
    char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits).ptr;
    if (text[0] == '-' && std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; })) {
        std::copy(text + 1, end, text);
        --end;
    }
    return end;
}

// The number as written with the separator in force, appended to line.
void AppendFixed(std::string& line, double x, int digits) {
    char text[400];
    const char* end = WriteFixed(text, x, digits);
    const std::string& separator = DecimalSeparator();
    for (const char* c = text; c != end; ++c) {
        if (*c == '.') {
            line += separator;
        } else {
            line += *c;
        }
    }
}

// The value of the number as written.
double Shown(double x, int digits) {
    char text[400];
    const char* end = WriteFixed(text, x, digits);
    double shown = 0;
    std::from_chars(text, end, shown);
    return shown;
}

// One prediction: its result, or why it has none.
struct Prediction {
    p1546::Result result;
    std::string why;       // empty when there is a result
    bool failure = false;  // an arithmetic failure, not an input out of range
};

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
    try {
        p.result = p1546::Predict(r.in);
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
    if (p.failure) return kExitArithmetic;
    for (const std::string_view text : p.result.WarningTexts()) {
        err << "warning: " << text << '\n';
    }
    return kExitResults;
}

// The warnings over a grid, each once, with the distances it was raised at.
void WriteGridWarnings(const DistanceGrid& grid, const std::vector<std::uint32_t>& warnings,
                       std::ostream& err) {
    for (const p1546::Warning w : p1546::kAllWarnings) {
        const auto flag = static_cast<std::uint32_t>(w);
        std::optional<size_t> first, last;
        for (size_t i = 0; i < warnings.size(); ++i) {
            if (!(warnings[i] & flag)) continue;
            if (!first) first = i;
            last = i;
        }
        if (!first) continue;
        err << "warning: " << p1546::WarningText(w) << " (at " << RealToText(grid.At(*first));
        if (*last != *first) err << " to " << RealToText(grid.At(*last));
        err << " km)\n";
    }
}

int RunGrid(const Request& r, const Options& options, std::ostream& out, std::ostream& err) {
    const DistanceGrid grid = GridOf(r.from, r.to, r.step);
    // An input out of range anywhere but in the distance is out of range at
    // every distance: a usage error, told before any row.
    p1546::Inputs probe = r.in;
    probe.d = 10;
    try {
        (void)p1546::Predict(probe);
    } catch (const p1546::InputError& error) {
        throw UsageErrorOf(error, r, options);
    } catch (const p1546::ArithmeticError&) {
    }

    const bool threshold = r.mode == Request::Mode::Threshold;
    std::vector<std::uint32_t> warnings(grid.Rows());
    std::vector<char> covered(threshold ? grid.Rows() : 0);
    const std::vector<Block> blocks = ComputeInBlocks(0, grid.Rows(), [&](Block& block) {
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
                AppendRow(block.out, in.d, p, r.digits);
                continue;
            }
            if (p.why.empty()) {
                // Covered as the field strength is written: the same rows as the table's.
                covered[i] = Shown(p.result.E, r.digits) >= r.threshold;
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
    for (const Block& block : blocks) {
        Write(block, out, err);
        anyFailure = anyFailure || block.anyFailure;
        anyResults = anyResults || block.anyResults;
    }
    if (threshold) {
        Coverage coverage;
        for (size_t i = 0; i < grid.Rows(); ++i) coverage.Add(grid.At(i), covered[i] != 0);
        const std::optional<double>& radius = coverage.Radius();
        out << (radius ? RealToText(*radius) : "0") << '\n';
        for (const auto& [first, last] : coverage.Stretches()) {
            out << RealToText(first) << '\t' << RealToText(last) << '\n';
        }
    }
    WriteGridWarnings(grid, warnings, err);
    if (anyFailure) return kExitArithmetic;
    return anyResults ? kExitResults : kExitMessage;
}

}  // namespace

p1546::Inputs ReadP1546Inputs(const Options& options) {
    return ReadInputs(options);
}

const std::vector<std::string_view>& P1546Options() {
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
                                                          "--digits"};
    return options;
}

int RunP1546(const Options& options, std::ostream& out, std::ostream& err) {
    Request r = ReadRequest(options);
    switch (r.mode) {
        case Request::Mode::Profile:
            ApplyProfileFile(r);
            return RunOne(r, options, out, err);
        case Request::Mode::Terrain:
            r.receiverDistance = ApplyTerrainProfile(options, r.in);
            return RunOne(r, options, out, err);
        case Request::Mode::Distance:
            return RunOne(r, options, out, err);
        case Request::Mode::Sweep:
        case Request::Mode::Threshold:
            break;
    }
    return RunGrid(r, options, out, err);
}

std::string P1546Usage() {
    return "p1546: the field strength by Recommendation ITU-R P.1546-6 (30-4000 MHz,\n"
           "0.04-1000 km, below 1 km only with --tx-mast-height): a header line\n"
           "distance_km, e_dbuvm, lb_db, message, then one row per distance with the\n"
           "field strength E, dB(uV/m), and the basic transmission loss Lb, dB, or why\n"
           "the row has none. Warnings go to stderr as lines beginning \"warning: \".\n"
           "  --frequency MHZ        frequency f (default: the centre frequency of --band)\n"
           "  --band B               I, II, III, IV or V; only chooses the default\n"
           "                         frequency (default IV, 535.25 MHz)\n"
           "  --time PERCENT         percentage of time t, 1-50 (default 50)\n"
           "  --locations PERCENT    percentage of locations q, 1-99 (default 50)\n"
           "  --tx-height M          effective height heff of the transmitting antenna\n"
           "                         (default 100)\n"
           "  --tx-mast-height M     its height above ground ha (default none; required\n"
           "                         below 1 km and with --profile or --dem)\n"
           "  --rx-height M          receiving antenna height h2 (default 10)\n"
           "  --environment NAME     rural, suburban, urban, dense-urban or sea\n"
           "                         (default rural)\n"
           "  --rx-clutter-height M  clutter height R2 at the receiver (default 10 for\n"
           "                         rural, suburban and sea, 20 urban, 30 dense-urban)\n"
           "  --tx-clutter-height M  clutter height R1 at the transmitter (default none)\n"
           "  --path ZONE            land, sea, warm-sea or cold-sea (default land)\n"
           "  --tca DEG              terrain clearance angle at the receiver (default none)\n"
           "  --area-width M         width of the area of location variability, used\n"
           "                         with --profile (default 500)\n"
           "  --erp DBKW             effective radiated power, dBkW (default 0, 1 kW)\n"
           "  --distance KM          one distance (default 10)\n"
           "  --from KM, --to KM, --step KM\n"
           "                         a sweep over distances (defaults 1, 100 and 1)\n"
           "  --threshold E          the coverage radius for E dB(uV/m) and the farther\n"
           "                         stretches, as coverage writes them, on the grid\n"
           "                         (defaults --from 1, --to 1000, --step 0.1)\n"
           "  --profile FILE         a path profile from the transmitter: CSV with the\n"
           "                         header distance_km,height_m,zone (decimal point);\n"
           "                         excludes --tx-height, --tca, --path, --distance and\n"
           "                         a grid\n"
           "  --digits N             decimals of E and Lb, 0-6 (default 1)\n";
}
