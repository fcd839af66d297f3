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

// Thrown by the reading of the command line; ends the run with exit status 2.
struct UsageError {
    std::string message;
};

// The options given after the command name, by name; the last of a repeated one.
using Options = std::map<std::string, std::string, std::less<>>;

std::optional<std::string_view> Find(const Options& options, std::string_view name);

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

// A subcommand: its name, what it runs, and the options it takes besides --separator.
struct Command {
    std::string_view name;
    int (*run)(const Options& options, std::ostream& out, std::ostream& err);
    bool fieldOptions;  // takes the main window's inputs
    bool distance;      // ... including --distance
    std::vector<std::string_view> ownOptions;
};

// Reads the options after the command name (args[0]); nullopt when --help is met.
std::optional<Options> ParseOptions(const Command& command, const std::vector<std::string>& args);

// Sets the core's decimal separator from --separator, else from the environment.
void SetSeparator(const Options& options, const EnvironmentLookup& getenv);
