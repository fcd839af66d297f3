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
    EXPECT_EQ(run.err, "log10: SING error\n");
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
              "sqrt: DOMAIN error\n", 0);
    ExpectRun(RunPolemerCli({"feeder", "--at-frequency", "0"}), "",
              "Floating point division by zero\n", 3);
    ExpectRun(RunPolemerCli({"feeder", "--length", "1e300", "--attenuation", "1e300"}), "",
              "Floating point overflow\n", 3);
}

TEST(Usage, HelpGoesToStdout) {
    for (const Args& args : {Args{"--help"}, Args{"field", "--help"}, Args{"coverage", "--help"},
                             Args{"sweep", "--step", "0", "--help"}}) {
        const CliRun run = RunPolemerCli(args);
        EXPECT_TRUE(run.out.starts_with("Usage:\n")) << args[0];
        EXPECT_NE(run.out.find("polemer-cli coverage --threshold E"), std::string::npos);
        EXPECT_EQ(run.err, "") << args[0];
        EXPECT_EQ(run.status, 0) << args[0];
    }
}

TEST(Usage, VersionIsTheOneOfTheProject) {
    // PROJECT_VERSION comes straight from project() in the top-level CMakeLists.txt.
    ExpectRun(RunPolemerCli({"--version"}), "polemer-cli " POLEMER_PROJECT_VERSION "\n", "", 0);
    EXPECT_NE(RunPolemerCli({"--help"}).out.find("\n  polemer-cli --version\n"), std::string::npos);
}

struct UsageCase {
    Args args;
    const char* message;  // the first line on stderr
};

TEST(Usage, ErrorsExitWithTwoAndShowTheUsage) {
    const UsageCase cases[] = {
        {{}, "polemer-cli: no command given"},
        {{"fields"}, "polemer-cli: unknown command 'fields'"},
        {{"field", "--bogus", "1"}, "polemer-cli: unknown option '--bogus' for field"},
        {{"field", "--distance=20"}, "polemer-cli: unknown option '--distance=20' for field"},
        {{"field", "20"}, "polemer-cli: unexpected argument '20'"},
        {{"field", "--distance"}, "polemer-cli: missing value for --distance"},
        {{"field", "--separator", ""},
         "polemer-cli: the separator must be exactly one character, not ''"},
        {{"field", "--separator", ",,"},
         "polemer-cli: the separator must be exactly one character, not ',,'"},
        {{"feeder", "--distance", "5"}, "polemer-cli: unknown option '--distance' for feeder"},
        {{"feeder", "--separator", "\xD9"},
         "polemer-cli: the separator must be exactly one character, not '\xD9'"},
    };
    for (const UsageCase& c : cases) {
        const CliRun run = RunPolemerCli(c.args);
        const std::string described = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(run.out, "") << described;
        ASSERT_FALSE(Lines(run.err).empty()) << described;
        EXPECT_EQ(Lines(run.err)[0], c.message) << described;
        EXPECT_NE(run.err.find("\nUsage:\n"), std::string::npos) << described;
        EXPECT_EQ(run.status, 2) << described;
    }
}

TEST(Usage, OnlyTheLastSeparatorCounts) {
    ExpectRun(RunPolemerCli({"field", "--separator", "ab", "--separator", ","}),
              ResultText("54", "-10", "63,1", "76,9"), "", 0);
}

}  // namespace
