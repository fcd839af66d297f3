// Runs the built polemer-cli as a separate process and captures what it says.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CliRun {
    std::string out;  // stdout
    std::string err;  // stderr
    int status = -1;  // exit status; -1 when the process did not exit normally
};

// Runs polemer-cli with args and with environment as its whole environment
// ("NAME=value" entries), so that the machine's locale never leaks in.
CliRun RunPolemerCli(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {});

// Where the standard output of a run that cannot write it goes.
enum class BrokenStdout {
    Closed,  // no file descriptor 1 at all
    Full,    // the device that is always full
};

// Runs polemer-cli with a standard output that fails every write; out stays empty.
CliRun RunPolemerCli(const std::vector<std::string>& args, BrokenStdout stdoutKind);

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// The cells of a tab-separated line.
std::vector<std::string> Cells(const std::string& line);

// A command of a documented example and the output shown under it: the lines
// that begin with "warning: " are those of stderr, the others of stdout.
struct Example {
    std::vector<std::string> args;  // the words after "$ polemer-cli "
    std::string out;
    std::string err;
};

// Tells, for a line of a document, whether it opens (true) or closes (false) a
// block of examples; nothing for any other line.
using BlockMarker = std::function<std::optional<bool>(const std::string& line)>;

// Each "$ polemer-cli ..." line inside a block, with the lines after it up to
// the next command or the end of the block.
std::vector<Example> CommandExamples(const std::string& text, const BlockMarker& marker);

// Runs each example and expects its output, its warnings and exit status 0.
void ExpectExamplesGiveTheirOutput(const std::vector<Example>& examples);

// The lines of coverage's output that rows of a grid from 1 km imply: the
// distance of the row before the first one not covered (the radius, "0" when the
// first row is not covered), then each later run of covered rows as
// "FIRST<tab>LAST". An independent reading of the rule, for the tests.
std::vector<std::string> CoverageLines(const std::vector<std::string>& distances,
                                       const std::vector<bool>& covered);

// The whole text of a file.
std::string FileText(const std::string& path);
