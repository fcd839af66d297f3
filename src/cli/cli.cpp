#include "cli.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "feederloss.h"
#include "fieldstrength.h"
#include "mathfunc.h"
#include "options.h"
#include "p1546command.h"
#include "point.h"
#include "polemer_version.h"
#include "sweep.h"
#include "terraincommand.h"

namespace {

// The help, with the defaults of the window's fields and of the feeder dialog.
std::string Usage() {
    const FieldStrengthInputs field;
    const FeederLossInputs feeder;
    return "Usage:\n"
           "  polemer-cli field [--separator C] [--band T] [--distance T] [--tx-height T]\n"
           "                    [--rx-height T] [--terrain T] [--density T] [--power T] [--gain "
           "T]\n"
           "                    [--feeder-loss T] [--locations T] [--time T]\n"
           "  polemer-cli feeder [--separator C] [--band T] [--length T] [--attenuation T]\n"
           "                     [--at-frequency T]\n"
           "  polemer-cli sweep [field options except --distance] [--from KM] [--to KM] [--step "
           "KM]\n"
           "  polemer-cli coverage --threshold E [field options except --distance] [--to KM]\n"
           "                       [--step KM]\n"
           "  polemer-cli p1546 [OPTIONS]\n"
           "  polemer-cli profile --dem PATH --from LAT,LON --to LAT,LON [--step M]\n"
           "                      [--sea-mask FILE]\n"
           "  polemer-cli map --dem PATH --tx LAT,LON --radius KM --tx-mast-height M\n"
           "                  --output FILE.tif [OPTIONS]\n"
           "  polemer-cli --help | -h\n"
           "  polemer-cli --version\n"
           "\n"
           "field: the field strength at the reception point, as the window shows it.\n"
           "  --band T          band I, II, III, IV or V (default " +
           field.band +
           ")\n"
           "  --distance T      distance R, km (default " +
           field.distance +
           ")\n"
           "  --tx-height T     transmitting antenna height h1, m (default " +
           field.txHeight +
           ")\n"
           "  --rx-height T     receiving antenna height h2, m (default " +
           field.rxHeight +
           ")\n"
           "  --terrain T       terrain irregularity dh, m (default " +
           field.terrain +
           ")\n"
           "  --density T       building density N, % (default " +
           field.density +
           ")\n"
           "  --power T         transmitter power P, W (default " +
           field.power +
           ")\n"
           "  --gain T          antenna gain Ga, dB (default " +
           field.gain +
           ")\n"
           "  --feeder-loss T   feeder loss Lf, dB (default " +
           field.feederLoss +
           ")\n"
           "  --locations T     percentage of locations pL (default " +
           field.locations +
           ")\n"
           "  --time T          percentage of time pT (default " +
           field.time +
           ")\n"
           "\n"
           "feeder: the feeder loss, dB, at the centre frequency of the band.\n"
           "  --band T          band I, II, III, IV or V (default " +
           field.band +
           ")\n"
           "  --length T        feeder length, m (default " +
           feeder.length +
           ")\n"
           "  --attenuation T   catalogue attenuation of the cable, dB/m (default 0.01,\n"
           "                    written with the separator in force)\n"
           "  --at-frequency T  frequency of that attenuation, MHz (default " +
           feeder.atFrequency +
           ")\n"
           "\n"
           "sweep: a header row, then one tab-separated row per distance\n"
           "R = from + i*step up to --to (defaults 1, 100 and 1 km), at most 1,000,000\n"
           "rows, with the columns distance_km, los_km, erp_dbkw, e_real_dbuvm,\n"
           "e_free_dbuvm and message: the four results, or the calculation's message.\n"
           "\n"
           "coverage: the radius, km, out to which the real field strength stays at least\n"
           "E dB(uV/m) on the grid from 1 km (defaults --to 600, --step 0.1; beyond 600 km\n"
           "the formulas have no law), then each farther stretch FROM<tab>TO where it\n"
           "comes back. A warning marks a stretch that begins at a bound where the\n"
           "formulas step (3, 5, 10, 20, 30, 40, 50, 70, 84, 100, 125, 155, 200, 400 or\n"
           "600 km, or the line-of-sight distance), and one that reaches where the basic\n"
           "curve has no law (beyond 600 km, or within the line of sight beyond 155 km).\n"
           "A distance where an arithmetic failure leaves the calculation counts as not\n"
           "covered and is written to stderr as DISTANCE<tab>MESSAGE.\n"
           "\n" +
           P1546Usage() + "\n" + TerrainUsage() +
           "\n"
           "A grid is refused when its step does not advance the distance as written, to\n"
           "15 significant digits.\n"
           "\n"
           "--separator C       the decimal separator: one ASCII punctuation mark other\n"
           "                    than '+' and '-', or '·' or '٫' (default: from the locale\n"
           "                    in LC_ALL, LC_NUMERIC or LANG, else '.')\n"
           "-h, --help          this help, also after a command and its options\n"
           "--version           the version of polemer-cli (the first argument only)\n"
           "\n"
           "Every T is taken exactly as typed into the window, written with the decimal\n"
           "separator in force; when an option is repeated, the last one counts, except\n"
           "--dem, whose repeats add up.\n"
           "Warnings go to stderr as lines \"warning: ...\", and the results stand: a band\n"
           "that is none of I to V, a result that is not a finite number (INF, -INF, NAN),\n"
           "a stretch of coverage as above.\n"
           "Exit status: 0 results (with any warnings), --help or --version;\n"
           "1 a message of the calculation (sweep: in every row; coverage: at 1 km;\n"
           "p1546: in every row);\n"
           "2 a usage error (p1546: also a value outside the method's range, or a\n"
           "profile that cannot be read or used);\n"
           "3 an arithmetic failure (sweep, p1546: in some row, and the sweep goes on);\n"
           "4 the output could not be written (standard output closed or full; map: its\n"
           "files);\n"
           "130 map interrupted by Ctrl+C, nothing written.\n";
}

// The subcommands, a family to a unit: point.h (field, feeder), sweep.h
// (sweep, coverage), p1546command.h (p1546) and terraincommand.h (profile, map); a new
// family adds its unit and its rows here.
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
        {"p1546", RunP1546, false, false, P1546Options()},
        {"profile", RunProfile, false, false, ProfileOptions()},
        {"map", RunMap, false, false, MapOptions()},
    };
    return commands;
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

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const EnvironmentLookup& getenv) {
    if (args.empty()) throw UsageError{"no command given"};
    if (args[0] == "--help" || args[0] == "-h") {
        out << Usage();
        return kExitResults;
    }
    if (args[0] == "--version") {
        out << "polemer-cli " POLEMER_VERSION "\n";
        return kExitResults;
    }
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const Command& c) { return c.name == args[0]; });
    if (command == commands.end()) throw UsageError{"unknown command " + Quoted(args[0])};

    const std::optional<Options> options = ParseOptions(*command, args);
    if (!options) {
        out << Usage();
        return kExitResults;
    }
    SetSeparator(*options, getenv);
    const ReportToStream report(err);
    return command->run(*options, out, err);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const EnvironmentLookup& getenv) {
    int status;
    try {
        status = Run(args, out, err, getenv);
    } catch (const UsageError& error) {
        err << "polemer-cli: " << error.message << "\nsee 'polemer-cli --help'\n";
        return kExitUsage;
    }
    // Results that did not arrive are no results, whatever the command found.
    if (!out.flush()) {
        err << "polemer-cli: cannot write to standard output\n";
        return kExitWrite;
    }
    return status;
}
