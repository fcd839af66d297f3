// What the subcommands of polemer-cli share: the command line as read, its
// usage errors, and the main window's eleven inputs as options.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fieldstrength.h"
#include "localeseparator.h"
#include "quoted.h"

// Thrown by the reading of the command line; ends the run with exit status 2.
struct UsageError {
    std::string message;  // one line
};

// Whether a --separator text may be the decimal separator. It must neither
// read as part of a number (a digit, a sign, the "e" of an exponent) nor
// vanish from sight or split a line or a cell of the tab-separated output (a
// blank, an invisible or a control character). Rather than list every such
// character of every script, the rule lists the separators: the ASCII
// punctuation marks other than the signs, the middle dot and the Arabic
// decimal separator.
bool IsSeparatorCharacter(std::string_view text);
inline constexpr const char* kSeparatorRule =
    "the separator must be one ASCII punctuation mark other than '+' and '-' "
    "(such as '.' or ','), or '·' or '٫'";

// The options given after the command name, by name; the last of a repeated
// one, except for the options of kRepeatedOptions, whose values add up.
using Options = std::map<std::string, std::string, std::less<>>;

std::optional<std::string_view> Find(const Options& options, std::string_view name);

// The options whose repeats add up rather than replace: --dem, --clutter.
inline constexpr std::string_view kRepeatedOptions[] = {"--dem", "--clutter"};
// The options that take no value: given, they read as an empty text.
inline constexpr std::string_view kFlagOptions[] = {"--explain", "--exact"};
// Every value of such an option, in the order given; none when it is not given.
std::vector<std::string> FindAll(const Options& options, std::string_view name);

// Whether a number as RealToText writes it is finite: not "INF", "-INF" or
// "NAN". Such a result stands, with a warning that the inputs lie beyond the
// range of the formulas.
bool IsFiniteText(std::string_view text);

// A number option, read as the field texts are read; a text that is not a
// number is a usage error.
std::optional<double> ReadNumber(const Options& options, std::string_view name);
double ReadNumber(const Options& options, std::string_view name, double fallback);

// The command-line option of one of the main window's eleven inputs.
struct FieldOption {
    std::string_view name;
    std::string FieldStrengthInputs::*member;
};
std::span<const FieldOption> FieldOptions();

// The field inputs at their window defaults, overridden by the options given.
FieldStrengthInputs FieldInputs(const Options& options);

// Warns of a --band text that names none of the five bands I to V: it is
// computed all the same, as the window computes it, with band I's frequency.
void WarnOfUnnamedBand(const Options& options, std::ostream& err);
// Warns of a percentage of locations or of time outside the 1-99 % that the
// formulas' laws hold for, naming the percentage they take instead.
void WarnOfPercentages(const Options& options, std::ostream& err);

// A subcommand: its name, what it runs, and the options it takes besides --separator.
struct Command {
    std::string_view name;
    int (*run)(const Options& options, std::ostream& out, std::ostream& err);
    bool fieldOptions;  // takes the main window's inputs
    bool distance;      // ... including --distance
    std::vector<std::string_view> ownOptions;
};

// Reads the options after the command name (args[0]); nullopt when --help or -h is met.
std::optional<Options> ParseOptions(const Command& command, const std::vector<std::string>& args);

// Sets the core's decimal separator from --separator, else from the environment.
void SetSeparator(const Options& options, const EnvironmentLookup& getenv);
