// The program polemer run as a process: what it answers without a window.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

#include "clirun.h"

namespace {

// One row per process run. The rows are filled by position, so a new field must go at the end or
// every row has to change. An empty `out` demands an empty stdout, whereas any other value is only
// a prefix.
struct ProgramCase {
    const char* name;
    QStringList args;
    // The environment's window system, display and Wayland display; null
    // leaves the variable out.
    const char* platform;
    const char* display;
    int status;
    QString out;  // how stdout begins
    QString err;  // the whole of stderr
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProgramCase; failures then show the case's name instead of the struct's bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, AnswersWithoutAWindow) {
    const ProgramCase& c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cleared first so that the desktop session running the tests cannot leak in; a case then sees
    // only the variables it sets itself.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    if (c.platform != nullptr) env.insert("QT_QPA_PLATFORM", c.platform);
    if (c.display != nullptr) env.insert("DISPLAY", c.display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(POLEMER_PROGRAM, c.args);
    // False on a timeout of 30 seconds and also when the program could not be started. Either way
    // the test ends here, as the exit status and code below mean something only for a finished
    // process.
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // no abort
    EXPECT_EQ(program.exitCode(), c.status);
    // Every string starts with the empty string, so an empty expectation needs an exact comparison
    // to check anything.
    if (c.out.isEmpty()) {
        EXPECT_EQ(out.toStdString(), "");
    } else {
        EXPECT_TRUE(out.startsWith(c.out)) << out.toStdString();
    }
    EXPECT_EQ(err.toStdString(), c.err.toStdString());
}

// The two halves enclose the reason: "polemer: cannot open a window: " + "no display (DISPLAY is
// not set)" + "; polemer-cli computes without one\n". Since stderr is compared whole, any extra
// warning line fails the case.
const QString kNoWindow = QStringLiteral("polemer: cannot open a window: ");
const QString kCli = QStringLiteral("; polemer-cli computes without one\n");

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramTest,
    ::testing::Values(
        ProgramCase{"Version",
                    {"--version"},
                    nullptr,
                    nullptr,
                    0,
                    "polemer " POLEMER_PROJECT_VERSION "\n",
                    ""},
        ProgramCase{"VersionAfterQtsOptions",
                    {"-style", "Fusion", "--version"},
                    nullptr,
                    nullptr,
                    0,
                    "polemer " POLEMER_PROJECT_VERSION "\n",
                    ""},
        ProgramCase{
            "Help", {"--help"}, nullptr, nullptr, 0, "Usage: polemer [--help] [--version]\n", ""},
        ProgramCase{"ShortHelp", {"-h"}, nullptr, nullptr, 0, "Usage: polemer", ""},
        ProgramCase{"NoDisplay",
                    {},
                    nullptr,
                    nullptr,
                    1,
                    "",
                    kNoWindow + "no display (DISPLAY is not set)" + kCli},
        ProgramCase{"DisplayThatIsNotThere",
                    {},
                    "xcb",
                    ":9999",
                    1,
                    "",
                    kNoWindow + "no display at DISPLAY=:9999" + kCli},
        ProgramCase{"UnknownWindowSystem",
                    {},
                    "nosuchsystem",
                    nullptr,
                    1,
                    "",
                    kNoWindow + "the window system \"nosuchsystem\" did not start" + kCli}),
    [](const auto& info) { return std::string(info.param.name); });

// The README tells a new user where the built programs are.
TEST(ReadmeForANewUser, NamesWhereTheBuiltProgramsAre) {
    const std::string readme = FileText(POLEMER_README);
    const std::string build = POLEMER_BINARY_DIR;
    // The real build directory may have any name, so the path below it is checked here and the
    // README's literal `build/` spelling separately.
    EXPECT_EQ(std::string(POLEMER_PROGRAM), build + "/src/app/polemer");
    EXPECT_EQ(std::string(POLEMER_CLI), build + "/src/cli/polemer-cli");
    EXPECT_NE(readme.find("`build/src/app/polemer`"), std::string::npos);
    EXPECT_NE(readme.find("`build/src/cli/polemer-cli`"), std::string::npos);
}

// "... the real field strength shown rises from A to B dB(µV/m), C dB, ..."
// at 84 km, h1 = 400 m, band IV: the figures are the program's.
TEST(ReadmeForANewUser, StepAt84KmIsTheOneThePanelShows) {
    const std::string readme = FileText(POLEMER_README);
    const std::string lead = "the real field strength shown rises from ";
    // The lead is searched before line breaks are replaced, so it must stand on one line in the
    // README; only the figures after it may wrap.
    const size_t at = readme.find(lead);
    ASSERT_NE(at, std::string::npos);
    std::string figures = readme.substr(at + lead.size(), 60);
    for (char& c : figures)
        if (c == '\n') c = ' ';
    // Returns the text between the label and the next space: "Eреальн. = 12.3 " gives "12.3". The
    // point is requested as separator to match the README's figures.
    const auto shown = [](const char* distance) {
        const CliRun run = RunPolemerCli({"field", "--separator", ".", "--band", "IV",
                                          "--tx-height", "400", "--distance", distance});
        const size_t from = run.out.find("Eреальн. = ") + std::string("Eреальн. = ").size();
        return run.out.substr(from, run.out.find(' ', from) - from);
    };
    // Both field strengths are computed afresh, but 33.9 is a fixed text, to be updated together
    // with the README.
    EXPECT_TRUE(figures.starts_with(shown("84") + " to " + shown("84.1") + " dB(µV/m), 33.9 dB"))
        << figures;
}

}  // namespace
