#include "cli.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "dem.h"
#include "help.h"
#include "mapcommand.h"
#include "mathfunc.h"
#include "networkcommand.h"
#include "options.h"
#include "p1546command.h"
#include "p1812command.h"
#include "point.h"
#include "polemer_version.h"
#include "profilecommand.h"
#include "sweep.h"

namespace {

// The subcommands, a family to a unit: point.h (field, feeder), sweep.h
// (sweep, coverage), p1546command.h (p1546), p1812command.h (p1812),
// profilecommand.h (profile), mapcommand.h (map) and networkcommand.h
// (network); a new family adds its unit and its rows here.
const std::vector<Command>& Commands() {
    // Built on the first call, not at program start. The two flags are what Accepts tests before
    // it lets the field options and --distance through.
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
        {"p1812", RunP1812, false, false, P1812Options()},
        {"profile", RunProfile, false, false, ProfileOptions()},
        {"map", RunMap, false, false, MapOptions()},
        {"network", RunNetwork, false, false, NetworkOptions()},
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
    // The installed report refers to the caller's stream, so it must be gone before that stream
    // is; this also happens when the command throws.
    ~ReportToStream() { SetMathErrorReport(nullptr); }
    // A copy's destructor would remove the report while the first object still needs it.
    ReportToStream(const ReportToStream&) = delete;
    ReportToStream& operator=(const ReportToStream&) = delete;
};

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const EnvironmentLookup& getenv) {
    if (args.empty()) throw UsageError{"no command given"};
    if (args[0] == "--help" || args[0] == "-h") {
        out << WholeHelp();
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
        out << CommandHelp(command->name);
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
    } catch (const terrain::RasterFileError& error) {
        // A raster is read where a job first needs its heights: one that opened
        // but cannot be read there is refused as one that cannot be opened.
        err << "polemer-cli: " << error.what() << '\n';
        return kExitUsage;
    }
    // Results that did not arrive are no results, whatever the command found.
    if (!out.flush()) {
        err << "polemer-cli: cannot write to standard output\n";
        return kExitWrite;
    }
    return status;
}
