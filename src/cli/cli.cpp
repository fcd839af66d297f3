#include "cli.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "coverage.h"
#include "extfunc.h"
#include "feederloss.h"
#include "fieldstrength.h"
#include "polemer_version.h"

namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  polemer-cli field [--separator C] [--band T] [--distance T] [--tx-height T]\n"
    "                    [--rx-height T] [--terrain T] [--density T] [--power T] [--gain T]\n"
    "                    [--feeder-loss T] [--locations T] [--time T]\n"
    "  polemer-cli feeder [--separator C] [--band T] [--length T] [--attenuation T]\n"
    "                     [--at-frequency T]\n"
    "  polemer-cli sweep [field options except --distance] [--from KM] [--to KM] [--step KM]\n"
    "  polemer-cli coverage --threshold E [field options except --distance] [--to KM]\n"
    "                       [--step KM]\n"
    "  polemer-cli --help\n"
    "  polemer-cli --version\n"
    "\n"
    "field: the field strength at the reception point.\n"
    "  --band T          band I, II, III, IV or V (default IV)\n"
    "  --distance T      distance R, km (default 10)\n"
    "  --tx-height T     transmitting antenna height h1, m (default 100)\n"
    "  --rx-height T     receiving antenna height h2, m (default 10)\n"
    "  --terrain T       terrain irregularity dh, m (default 50)\n"
    "  --density T       building density N, % (default 0)\n"
    "  --power T         transmitter power P, W (default 100)\n"
    "  --gain T          antenna gain Ga, dB (default 0)\n"
    "  --feeder-loss T   feeder loss Lf, dB (default 0)\n"
    "  --locations T     percentage of locations pL (default 50)\n"
    "  --time T          percentage of time pT (default 50)\n"
    "\n"
    "feeder: the feeder loss, dB, at the centre frequency of the band.\n"
    "  --band T          band I, II, III, IV or V (default IV)\n"
    "  --length T        feeder length, m (default 0)\n"
    "  --attenuation T   catalogue attenuation of the cable, dB/m (default 0.01,\n"
    "                    written with the separator in force)\n"
    "  --at-frequency T  frequency of that attenuation, MHz (default 100)\n"
    "\n"
    "sweep: one tab-separated row per distance R = from + i*step up to --to\n"
    "(defaults 1, 100 and 1 km): distance_km, los_km, erp_dbkw, e_real_dbuvm,\n"
    "e_free_dbuvm and message.\n"
    "\n"
    "coverage: the radius, km, out to which the real field strength stays at least\n"
    "E dB(uV/m) on the grid from 1 km (defaults --to 1000, --step 0.1), then each\n"
    "farther stretch FROM<tab>TO where it comes back. A distance where an arithmetic\n"
    "failure leaves the calculation counts as not covered and is written to stderr\n"
    "as DISTANCE<tab>MESSAGE.\n"
    "\n"
    "--separator C       the decimal separator, one character (default: from the\n"
    "                    locale in LC_ALL, LC_NUMERIC or LANG, else '.')\n"
    "--version           the version of polemer-cli\n"
    "\n"
    "Every T is taken exactly as typed into the window, written with the decimal\n"
    "separator in force; when an option is repeated, the last one counts.\n"
    "Exit status: 0 results, 1 a message of the calculation, 2 a usage error,\n"
    "3 an arithmetic failure.\n";

// Thrown by the reading of the command line; ends the run with exit status 2.
struct UsageError {
    std::string message;
};

using Options = std::map<std::string, std::string, std::less<>>;

// The command-line options of the main window's eleven inputs.
struct FieldOption {
    std::string_view name;
    std::string FieldStrengthInputs::*member;
};
constexpr FieldOption kFieldOptions[] = {
    {"--band", &FieldStrengthInputs::band},
    {"--distance", &FieldStrengthInputs::distance},
    {"--tx-height", &FieldStrengthInputs::txHeight},
    {"--rx-height", &FieldStrengthInputs::rxHeight},
    {"--terrain", &FieldStrengthInputs::terrain},
    {"--density", &FieldStrengthInputs::density},
    {"--power", &FieldStrengthInputs::power},
    {"--gain", &FieldStrengthInputs::gain},
    {"--feeder-loss", &FieldStrengthInputs::feederLoss},
    {"--locations", &FieldStrengthInputs::locations},
    {"--time", &FieldStrengthInputs::time},
};

std::optional<std::string_view> Find(const Options& options, std::string_view name) {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

// The field inputs at their window defaults, overridden by the options given.
FieldStrengthInputs FieldInputs(const Options& options) {
    FieldStrengthInputs in;
    for (const FieldOption& option : kFieldOptions) {
        if (const auto value = Find(options, option.name)) in.*option.member = *value;
    }
    return in;
}

// One calculation at one distance, or the message of a failure that left it.
struct Point {
    FieldStrengthResult result;
    std::string failure;  // empty unless the calculation failed
};

Point Calculate(const FieldStrengthInputs& in) {
    Point point;
    try {
        point.result = CalculateFieldStrengthResult(in);
    } catch (const EFailure& failure) {
        point.failure = failure.what();
    }
    return point;
}

// The grid of sweep and coverage, its faults said in the options' words.
DistanceGrid Grid(double from, double to, double step) {
    try {
        return DistanceGrid(from, to, step);
    } catch (const DistanceGrid::Error& error) {
        switch (error.fault) {
            case DistanceGrid::Fault::StepNotPositive:
                throw UsageError{"--step must be greater than 0"};
            case DistanceGrid::Fault::ToBelowFrom:
                throw UsageError{"--to must not be less than the first distance"};
            case DistanceGrid::Fault::TooManyRows:
                throw UsageError{"more than 1,000,000 distances; take a larger --step"};
        }
        throw;
    }
}

// A number option of sweep and coverage, read as the field texts are read.
std::optional<double> ReadNumber(const Options& options, std::string_view name) {
    const auto text = Find(options, name);
    if (!text) return std::nullopt;
    try {
        return TextToReal(*text);
    } catch (const EFailure&) {
        throw UsageError{std::string(name) + " needs a number, not '" + std::string(*text) + "'"};
    }
}

double ReadNumber(const Options& options, std::string_view name, double fallback) {
    return ReadNumber(options, name).value_or(fallback);
}

// The value of a number as written: a result beyond 15 significant digits
// is compared as it is shown.
double ShownValue(double x) {
    if (!std::isfinite(x)) return x;
    return TextToReal(RealToText(x));
}

void AppendMessageCell(std::string& line, std::string_view message) {
    for (const char c : message) line += c == '\n' ? ' ' : c;
}

int RunField(const Options& options, std::ostream& out, std::ostream& err) {
    const Point point = Calculate(FieldInputs(options));
    if (!point.failure.empty()) {
        err << point.failure << '\n';
        return kExitArithmetic;
    }
    out << ResultsText(point.result) << '\n';
    return point.result.outcome == Outcome::Results ? kExitResults : kExitMessage;
}

int RunFeeder(const Options& options, std::ostream& out, std::ostream& err) {
    FeederLossInputs in;
    // The dialog's start text "0,01" is written for the separator in force.
    in.attenuation = "0" + DecimalSeparator() + "01";
    if (const auto value = Find(options, "--length")) in.length = *value;
    if (const auto value = Find(options, "--attenuation")) in.attenuation = *value;
    if (const auto value = Find(options, "--at-frequency")) in.atFrequency = *value;
    const double frequencyMHz = BandFrequency(ParseBand(Find(options, "--band").value_or("IV")));

    std::string text;
    try {
        text = CalculateFeederLoss(in, frequencyMHz);
    } catch (const EFailure& failure) {
        err << failure.what() << '\n';
        return kExitArithmetic;
    }
    out << text << '\n';
    return text == kFeederErrorMessage ? kExitMessage : kExitResults;
}

// Maths-error reports reach the error stream through the installed report.
int RunSweep(const Options& options, std::ostream& out, std::ostream& /*err*/) {
    const double from = ReadNumber(options, "--from", 1);
    const double to = ReadNumber(options, "--to", 100);
    const double step = ReadNumber(options, "--step", 1);
    const DistanceGrid grid = Grid(from, to, step);

    FieldStrengthInputs in = FieldInputs(options);
    out << "distance_km\tlos_km\terp_dbkw\te_real_dbuvm\te_free_dbuvm\tmessage\n";
    bool anyFailure = false;
    bool allMessages = true;
    std::string line;
    for (size_t i = 0; i < grid.Rows(); ++i) {
        in.distance = RealToText(grid.At(i));
        const Point point = Calculate(in);
        line = in.distance;
        if (!point.failure.empty()) {
            line += "\t\t\t\t\t";
            AppendMessageCell(line, point.failure);
            anyFailure = true;
        } else if (point.result.outcome == Outcome::Results) {
            for (const std::string& number : ResultNumberTexts(point.result)) {
                line += '\t';
                line += number;
            }
            line += '\t';
            allMessages = false;
        } else {
            line += "\t\t\t\t\t";
            AppendMessageCell(line, ResultsText(point.result));
        }
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    if (anyFailure) return kExitArithmetic;
    return allMessages ? kExitMessage : kExitResults;
}

int RunCoverage(const Options& options, std::ostream& out, std::ostream& err) {
    const std::optional<double> threshold = ReadNumber(options, "--threshold");
    if (!threshold) throw UsageError{"coverage needs --threshold E"};
    const double to = ReadNumber(options, "--to", 1000);
    const double step = ReadNumber(options, "--step", 0.1);
    const DistanceGrid grid = Grid(1, to, step);

    FieldStrengthInputs in = FieldInputs(options);
    Coverage coverage;
    bool anyFailure = false;
    for (size_t i = 0; i < grid.Rows(); ++i) {
        const double R = grid.At(i);
        in.distance = RealToText(R);
        const Point point = Calculate(in);
        bool covered = false;
        if (!point.failure.empty()) {
            // A distance whose field strength cannot be told is not covered.
            err << in.distance << '\t' << point.failure << '\n';
            anyFailure = true;
        } else if (point.result.outcome == Outcome::Results) {
            covered = ShownValue(point.result.Ereal) >= *threshold;
        } else if (i == 0) {
            out << ResultsText(point.result) << '\n';
            return kExitMessage;
        }
        coverage.Add(R, covered);
    }

    const std::optional<double>& radius = coverage.Radius();
    out << (radius ? RealToText(*radius) : "0") << '\n';
    for (const auto& [first, last] : coverage.Stretches()) {
        out << RealToText(first) << '\t' << RealToText(last) << '\n';
    }
    return anyFailure ? kExitArithmetic : kExitResults;
}

struct Command {
    std::string_view name;
    int (*run)(const Options&, std::ostream&, std::ostream&);
    bool fieldOptions;  // takes the main window's inputs
    bool distance;      // ... including --distance
    std::vector<std::string_view> ownOptions;
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"field", RunField, true, true, {}},
        {"feeder",
         RunFeeder,
         false,
         false,
         {"--band", "--length", "--attenuation", "--at-frequency"}},
        {"sweep", RunSweep, true, false, {"--from", "--to", "--step"}},
        {"coverage", RunCoverage, true, false, {"--threshold", "--to", "--step"}},
    };
    return commands;
}

bool Accepts(const Command& command, std::string_view option) {
    if (option == "--separator") return true;
    if (std::find(command.ownOptions.begin(), command.ownOptions.end(), option) !=
        command.ownOptions.end()) {
        return true;
    }
    if (!command.fieldOptions || (option == "--distance" && !command.distance)) return false;
    return std::any_of(std::begin(kFieldOptions), std::end(kFieldOptions),
                       [&](const FieldOption& field) { return field.name == option; });
}

// Reads the options after the command name; nullopt when --help is met.
std::optional<Options> ParseOptions(const Command& command, const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") return std::nullopt;
        if (!Accepts(command, arg)) {
            if (arg.starts_with("-")) {
                throw UsageError{"unknown option '" + arg + "' for " + std::string(command.name)};
            }
            throw UsageError{"unexpected argument '" + arg + "'"};
        }
        // The value is the next argument whatever it looks like: a field may
        // hold "-5", an empty text or blanks.
        if (i + 1 == args.size()) throw UsageError{"missing value for " + arg};
        options[arg] = args[++i];
    }
    return options;
}

void SetSeparator(const Options& options, const EnvironmentLookup& getenv) {
    if (const auto separator = Find(options, "--separator")) {
        if (!IsOneCharacter(*separator)) {
            throw UsageError{"the separator must be exactly one character, not '" +
                             std::string(*separator) + "'"};
        }
        SetDecimalSeparator(*separator);
    } else {
        SetDecimalSeparator(DecimalSeparatorFromEnvironment(getenv));
    }
}

// Writes each maths-error report as one line while a command runs.
class ReportToStream {
  public:
    explicit ReportToStream(std::ostream& err) {
        SetMathErrorReport([&err](const char* function, const char* kind) {
            err << MathErrorText(function, kind) + '\n';
        });
    }
    ~ReportToStream() { SetMathErrorReport(nullptr); }
    ReportToStream(const ReportToStream&) = delete;
    ReportToStream& operator=(const ReportToStream&) = delete;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const EnvironmentLookup& getenv) {
    try {
        if (args.empty()) throw UsageError{"no command given"};
        if (args[0] == "--help") {
            out << kUsage;
            return kExitResults;
        }
        if (args[0] == "--version") {
            out << "polemer-cli " POLEMER_VERSION "\n";
            return kExitResults;
        }
        const auto& commands = Commands();
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const Command& c) { return c.name == args[0]; });
        if (command == commands.end()) throw UsageError{"unknown command '" + args[0] + "'"};

        const std::optional<Options> options = ParseOptions(*command, args);
        if (!options) {
            out << kUsage;
            return kExitResults;
        }
        SetSeparator(*options, getenv);
        const ReportToStream report(err);
        return command->run(*options, out, err);
    } catch (const UsageError& error) {
        err << "polemer-cli: " << error.message << "\n\n" << kUsage;
        return kExitUsage;
    }
}
