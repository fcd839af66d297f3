// polemer-cli field and feeder, the command line and the locale, through the built binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirun.h"
#include "expected.h"

namespace {

using Args = std::vector<std::string>;

// What the tool writes: the panel's texts, each ending its line.
const std::string kInvalidInput = expected::kInvalidInput + "\n";
const std::string kLowTxAntenna = expected::kTxAntennaTooLow + "\n";
constexpr const char* kNotFiniteWarning =
    "warning: a result is not a finite number: the inputs lie beyond the range of the "
    "formulas\n";
constexpr const char* kSeeHelp = "see 'polemer-cli --help'\n";

std::string ResultText(const std::string& Rlos, const std::string& Peff, const std::string& Ereal,
                       const std::string& Efree) {
    return expected::Results(Rlos, Peff, Ereal, Efree) + "\n";
}

void ExpectRun(const CliRun& run, const std::string& out, const std::string& err, int status) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, status);
}

TEST(Field, DefaultInputsGiveTheirResults) {
    ExpectRun(RunPolemerCli({"field", "--separator", ","}), ResultText("54", "-10", "63,1", "76,9"),
              "", 0);
    ExpectRun(RunPolemerCli({"field"}), ResultText("54", "-10", "63.1", "76.9"), "", 0);
}

TEST(Field, OptionsReachTheirInputs) {
    // R 1 km with h1 500 m: the sum 102.4 is capped by the free-space 96.9.
    ExpectRun(RunPolemerCli({"field", "--distance", "1", "--tx-height", "500"}),
              ResultText("104.6", "-10", "96.9", "96.9"), "", 0);
    // Lf and Ga count by magnitude; 1 kW is 0 dBkW.
    ExpectRun(RunPolemerCli({"field", "--power", "1000", "--feeder-loss", "-3", "--gain", "-5"}),
              ResultText("54", "2", "75.1", "88.9"), "", 0);
    // The last of a repeated option counts.
    ExpectRun(RunPolemerCli({"field", "--distance", "1", "--distance", "10"}),
              ResultText("54", "-10", "63.1", "76.9"), "", 0);
    // Texts go through verbatim: blanks around a number are read as the window reads them.
    ExpectRun(RunPolemerCli({"field", "--distance", " 10 "}),
              ResultText("54", "-10", "63.1", "76.9"), "", 0);
}

struct MessageCase {
    Args args;
    std::string out;
};

TEST(Field, MessagesExitWithOne) {
    const MessageCase cases[] = {
        {{"--power", "0"}, kInvalidInput},
        {{"--distance", "0,99", "--separator", ","}, kInvalidInput},
        {{"--distance", "-5"}, kInvalidInput},  // a leading "-" is a value, not an option
        {{"--distance", ""}, kInvalidInput},
        {{"--time", "50,"}, kInvalidInput},  // a comma under the default point
        {{"--terrain", "200.1"}, kLowTxAntenna},
        {{"--terrain", "200,1", "--separator", ","}, kLowTxAntenna},
    };
    for (const MessageCase& c : cases) {
        Args args = {"field"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunPolemerCli(args);
        EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(run.err, "") << c.args[0] << " " << c.args[1];
        EXPECT_EQ(run.status, 1) << c.args[0] << " " << c.args[1];
    }
}

TEST(Field, MathsErrorReportGoesToStderrAndTheCalculationGoesOn) {
    // h1 0 with dh 0 passes the height check and reaches lg(0) in the basic curve.
    const CliRun run = RunPolemerCli({"field", "--tx-height", "0", "--terrain", "0"});
    EXPECT_EQ(run.err, "log10: SING error\n" + std::string(kNotFiniteWarning));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(Lines(run.out).size(), 9u) << run.out;
    EXPECT_EQ(Lines(run.out)[6], "Eреальн. = -INF дБмкВ/м");
}

TEST(Field, FailureAfterTheReadingLeavesWithThree) {
    // dh 0 at 20 km: lg(0) is reported, then 0·∞ in the location correction fails.
    ExpectRun(RunPolemerCli({"field", "--terrain", "0", "--distance", "20"}), "",
              "log10: SING error\nInvalid floating point operation\n", 3);
    // A negative h1 that passes the height check reaches sqrt.
    ExpectRun(RunPolemerCli({"field", "--tx-height", "-1", "--terrain", "-5"}), "",
              "sqrt: DOMAIN error\nInvalid floating point operation\n", 3);
}

TEST(Field, NoTypedTextCrashesIt) {
    const char* const options[] = {"--band",        "--distance",  "--tx-height", "--rx-height",
                                   "--terrain",     "--density",   "--power",     "--gain",
                                   "--feeder-loss", "--locations", "--time"};
    const char* const texts[] = {"1e308", "-1e308", "1e-320", "4e9", "-9.3e18", "1e19",
                                 "0",     "-0",     ".",      "",    "\t1",     "1e400"};
    for (const char* option : options) {
        for (const char* text : texts) {
            const CliRun run = RunPolemerCli({"field", "--terrain", "0", option, text});
            const std::string described = std::string(option) + " '" + text + "'";
            EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 3) << described;
            // An arithmetic failure writes nothing to stdout; results and messages do.
            EXPECT_EQ(run.out.empty(), run.status == 3) << described;
        }
    }
}

TEST(Field, SeparatorComesFromTheLocaleWhenNotGiven) {
    const std::string comma = ResultText("54", "-10", "63,1", "76,9");
    const std::string point = ResultText("54", "-10", "63.1", "76.9");
    ExpectRun(RunPolemerCli({"field"}, {"LANG=ru_RU.UTF-8"}), comma, "", 0);
    ExpectRun(RunPolemerCli({"field"}, {"LC_NUMERIC=de_DE.UTF-8", "LANG=en_US.UTF-8"}), comma, "",
              0);
    ExpectRun(RunPolemerCli({"field"}, {"LC_ALL=", "LANG=ru_RU.UTF-8"}), comma, "", 0);
    ExpectRun(RunPolemerCli({"field"}, {"LC_ALL=C.UTF-8", "LANG=ru_RU.UTF-8"}), point, "", 0);
    ExpectRun(RunPolemerCli({"field"}, {"LANG=de_CH.UTF-8"}), point, "", 0);
    // The option wins over the locale.
    ExpectRun(RunPolemerCli({"field", "--separator", "."}, {"LANG=ru_RU.UTF-8"}), point, "", 0);
    // A separator of several bytes is still one character, read and written
    // where the point would be.
    std::string dotted = RunPolemerCli({"field", "--distance", "7.5"}).out;
    ASSERT_NE(dotted.find("79.4"), std::string::npos) << dotted;  // 106.9 - 20·lg 7.5 - 10
    for (size_t at = dotted.find('.'); at != std::string::npos; at = dotted.find('.', at)) {
        if (dotted[at - 1] >= '0' && dotted[at - 1] <= '9') dotted.replace(at, 1, "·");
        ++at;
    }
    ExpectRun(RunPolemerCli({"field", "--separator", "·", "--distance", "7·5"}), dotted, "", 0);
}

TEST(Feeder, WorkedValues) {
    for (const expected::FeederCase& c : expected::kFeederCases) {
        ExpectRun(
            RunPolemerCli({"feeder", "--separator", ",", "--band", c.band, "--length", c.length,
                           "--attenuation", c.attenuation, "--at-frequency", c.atFrequency}),
            std::string(c.loss) + "\n", "", 0);
    }
}

TEST(Feeder, DefaultsFollowTheSeparatorInForce) {
    ExpectRun(RunPolemerCli({"feeder"}), "0\n", "", 0);
    // Band IV and the dialog's 0,01 dB/m at 100 MHz, whichever separator is in force.
    ExpectRun(RunPolemerCli({"feeder", "--length", "50"}), "1.2\n", "", 0);
    ExpectRun(RunPolemerCli({"feeder", "--length", "50"}, {"LANG=ru_RU.UTF-8"}), "1,2\n", "", 0);
    ExpectRun(RunPolemerCli({"feeder", "--length", "50", "--band", "V"}), "1.4\n", "", 0);
}

TEST(Feeder, EachOutcome) {
    ExpectRun(RunPolemerCli({"feeder", "--length", ""}), expected::kFeederError + "\n", "", 1);
    ExpectRun(RunPolemerCli({"feeder", "--attenuation", "0,01"}), expected::kFeederError + "\n", "",
              1);
    ExpectRun(RunPolemerCli({"feeder", "--at-frequency", "-100", "--length", "50"}), "NAN\n",
              "sqrt: DOMAIN error\nwarning: the feeder loss is not a finite number: the inputs "
              "lie beyond the range of the formulas\n",
              0);
    ExpectRun(RunPolemerCli({"feeder", "--at-frequency", "0"}), "",
              "Floating point division by zero\n", 3);
    ExpectRun(RunPolemerCli({"feeder", "--length", "1e300", "--attenuation", "1e300"}), "",
              "Floating point overflow\n", 3);
}

TEST(Field, NonFiniteResultsStandWithAWarning) {
    // 1e-320 W is below the range of lg: Pk, and so every result but Rlos, is -INF.
    ExpectRun(RunPolemerCli({"field", "--power", "1e-320"}),
              ResultText("54", "-INF", "-INF", "-INF"),
              "log10: SING error\n" + std::string(kNotFiniteWarning), 0);
    // A finite ERP beyond the range of the rounding shows as INF.
    const CliRun huge = RunPolemerCli({"field", "--gain", "1e300"});
    EXPECT_EQ(huge.out, ResultText("54", "INF", "INF", "INF"));
    EXPECT_EQ(huge.err, kNotFiniteWarning);
    EXPECT_EQ(huge.status, 0);
}

// A band text that names none of the five bands computes as in the window,
// with band I's frequency and without a location correction, and says so.
TEST(Band, UnnamedBandComputesWithAWarning) {
    const std::string warning =
        " names none of the bands I, II, III, IV and V; it is computed as "
        "a band typed by hand, at 54.5 MHz\n";
    const Args inputs = {"--distance", "30", "--locations", "95", "--rx-height", "30"};
    const auto field = [&](const std::string& band) {
        Args args = {"field", "--band", band};
        args.insert(args.end(), inputs.begin(), inputs.end());
        return RunPolemerCli(args);
    };
    const CliRun named = field("IV");
    EXPECT_NE(named.out.find("Eреальн. = 30.7 дБмкВ/м"), std::string::npos) << named.out;
    EXPECT_EQ(named.err, "");
    for (const char* band : {"iv", "4", "IV ", " IV", "", "VI"}) {
        const CliRun run = field(band);
        EXPECT_NE(run.out.find("Eреальн. = 43.7 дБмкВ/м"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "warning: --band '" + std::string(band) + "'" + warning);
        EXPECT_EQ(run.status, 0);
    }
    // The feeder loss of such a band is that of band I's frequency.
    ExpectRun(RunPolemerCli({"feeder", "--band", "i", "--length", "50"}),
              RunPolemerCli({"feeder", "--band", "I", "--length", "50"}).out,
              "warning: --band 'i'" + warning, 0);
    // A band text with a line break is still one line of warning.
    EXPECT_EQ(RunPolemerCli({"feeder", "--band", "I\nI"}).err, "warning: --band 'I\\nI'" + warning);
    // Once for a whole sweep or coverage.
    EXPECT_EQ(RunPolemerCli({"sweep", "--band", "x", "--to", "3"}).err,
              "warning: --band 'x'" + warning);
    EXPECT_EQ(RunPolemerCli({"coverage", "--band", "x", "--threshold", "60"}).err,
              "warning: --band 'x'" + warning);
}

// A percentage outside the 1-99 % of the formulas' laws keeps its result,
// which is that of the percentage the table takes instead, with a warning.
TEST(Percentages, OutsideTheLawsComputeWithAWarningNamingThePercentageTaken) {
    const std::string warning =
        " lies outside the 1-99 % that the formulas' percentage laws hold for; it is computed as ";
    const struct {
        const char* option;
        const char* text;
        const char* takenAs;
    } cases[] = {
        {"--time", "100", "99"},   {"--time", "101", "50"},        {"--time", "0.5", "1"},
        {"--time", "-50", "1"},    {"--locations", "100.9", "99"}, {"--locations", "1e9", "50"},
        {"--locations", "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.text);
        const CliRun run = RunPolemerCli({"field", "--distance", "30", c.option, c.text});
        EXPECT_EQ(run.out, RunPolemerCli({"field", "--distance", "30", c.option, c.takenAs}).out);
        EXPECT_EQ(run.err, "warning: " + std::string(c.option) + " '" + c.text + "'" + warning +
                               c.takenAs + " %\n");
        EXPECT_EQ(run.status, 0);
    }
    // Within the laws, no word; once for a whole sweep or coverage.
    for (const char* inside : {"1", "99", "99.9", "50"})
        EXPECT_EQ(RunPolemerCli({"field", "--time", inside}).err, "") << inside;
    EXPECT_EQ(RunPolemerCli({"sweep", "--time", "101", "--to", "3"}).err,
              "warning: --time '101'" + warning + "50 %\n");
    EXPECT_EQ(RunPolemerCli({"coverage", "--time", "101", "--threshold", "60"}).err,
              "warning: --time '101'" + warning + "50 %\n");
}

TEST(Separator, OnlyPunctuationThatNoNumberOrCellHolds) {
    // Accepted: the result texts carry it where the point would be.
    for (const char* separator : {".", ",", ";", "'", "_", "/", "·", "٫"}) {
        const CliRun run = RunPolemerCli({"field", "--separator", separator});
        EXPECT_EQ(run.out, ResultText("54", "-10", std::string("63") + separator + "1",
                                      std::string("76") + separator + "9"))
            << separator;
        EXPECT_EQ(run.status, 0) << separator;
    }
    // Refused: a digit, a sign, the exponent's letter, a blank or a control
    // character, any other letter, invisible or look-alike characters of
    // other scripts, and anything but one character.
    const char* const refused[] = {
        "0", "9", "+",      "-",      "e",      "E",      " ",      "\t", "\n", "\r",   "\x7F",
        "a", "x", "\u00A0", "\u2212", "\u0660", "\u200B", "\uFF10", "",   ",,", "\xD9",
    };
    const std::string rule =
        "polemer-cli: the separator must be one ASCII punctuation mark other than '+' and '-' "
        "(such as '.' or ','), or '·' or '٫'\n";
    for (const char* separator : refused) {
        for (const Args& command :
             {Args{"field"}, Args{"feeder"}, Args{"sweep"}, Args{"coverage", "--threshold", "1"}}) {
            Args args = command;
            args.insert(args.end(), {"--separator", separator});
            SCOPED_TRACE(command[0] + " '" + separator + "'");
            ExpectRun(RunPolemerCli(args), "", rule + kSeeHelp, 2);
        }
    }
}

TEST(Usage, HelpGoesToStdout) {
    const std::string help = RunPolemerCli({"--help"}).out;
    // Alone, the whole help; after a command, that command's (EachCommandsHelpIsItsOwn).
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"field", "--help"},
                             Args{"coverage", "-h"}, Args{"sweep", "--step", "0", "--help"}}) {
        const CliRun run = RunPolemerCli(args);
        EXPECT_TRUE(run.out.starts_with("Usage:\n")) << args[0];
        if (args.size() == 1) {
            EXPECT_EQ(run.out, help) << args[0];
        } else {
            EXPECT_TRUE(run.out.starts_with("Usage:\n  polemer-cli " + args[0] + " ")) << args[0];
        }
        EXPECT_EQ(run.err, "") << args[0];
        EXPECT_EQ(run.status, 0) << args[0];
    }
    // What the manual page says of the commands' limits and statuses.
    for (const char* said : {"a header row", "at most 1,000,000\nrows", "(sweep: in every row;",
                             "--to 600", "1 a message of the calculation", "2 a usage error",
                             "3 an arithmetic failure", "4 the output could not be written",
                             "\n  polemer-cli --version\n", "\n-h, --help ", "\n--version "}) {
        EXPECT_NE(help.find(said), std::string::npos) << said;
    }
    // A value is never the help, even "-h".
    ExpectRun(RunPolemerCli({"field", "--distance", "-h"}), kInvalidInput, "", 1);
}

TEST(Usage, VersionIsTheOneOfTheProject) {
    // PROJECT_VERSION comes straight from project() in the top-level CMakeLists.txt.
    ExpectRun(RunPolemerCli({"--version"}), "polemer-cli " POLEMER_PROJECT_VERSION "\n", "", 0);
}

struct UsageCase {
    Args args;
    const char* message;  // the line on stderr before the pointer to the help
};

TEST(Usage, ErrorsSayWhatAndPointToTheHelp) {
    const UsageCase cases[] = {
        {{}, "polemer-cli: no command given"},
        {{"fields"}, "polemer-cli: unknown command 'fields'"},
        {{"-x"}, "polemer-cli: unknown command '-x'"},
        {{"field", "--bogus", "1"}, "polemer-cli: unknown option '--bogus' for field"},
        {{"field", "--distance=20"}, "polemer-cli: unknown option '--distance=20' for field"},
        {{"field", "--version"}, "polemer-cli: unknown option '--version' for field"},
        {{"field", "20"}, "polemer-cli: unexpected argument '20'"},
        {{"field", "2\n0"}, "polemer-cli: unexpected argument '2\\n0'"},  // still one line
        {{"field", "--distance"}, "polemer-cli: missing value for --distance"},
        {{"feeder", "--distance", "5"}, "polemer-cli: unknown option '--distance' for feeder"},
    };
    for (const UsageCase& c : cases) {
        const CliRun run = RunPolemerCli(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        ExpectRun(run, "", std::string(c.message) + "\n" + kSeeHelp, 2);
    }
}

TEST(Usage, OnlyTheLastSeparatorCounts) {
    ExpectRun(RunPolemerCli({"field", "--separator", "ab", "--separator", ","}),
              ResultText("54", "-10", "63,1", "76,9"), "", 0);
}

// Output that cannot be written is a failure of its own, for every command,
// whatever the command found: one line on stderr and exit status 4.
TEST(Output, WriteErrorExitsWithFour) {
    const Args commands[] = {
        {"field"},
        {"field", "--power", "0"},  // a message
        {"feeder", "--length", "50"},
        {"sweep"},
        {"sweep", "--to", "100000", "--step", "0.1"},  // far beyond one buffer
        {"coverage", "--threshold", "60"},
        {"p1546", "--distance", "10", "--tx-mast-height", "50"},
        {"p1546", "--threshold", "45", "--tx-mast-height", "50"},
        {"--help"},
        {"-h"},
        {"field", "--help"},
        {"--version"},
    };
    for (const BrokenStdout broken : {BrokenStdout::Closed, BrokenStdout::Full}) {
        for (const Args& args : commands) {
            const CliRun run = RunPolemerCli(args, broken);
            const std::string described =
                args[0] +
                (broken == BrokenStdout::Closed ? " to a closed stdout" : " to a full one");
            EXPECT_EQ(run.err, "polemer-cli: cannot write to standard output\n") << described;
            EXPECT_EQ(run.status, 4) << described;
        }
    }
    // A usage error writes nothing to stdout: its status stands.
    const CliRun usage = RunPolemerCli({"field", "--bogus"}, BrokenStdout::Full);
    EXPECT_EQ(usage.status, 2);
}

}  // namespace
