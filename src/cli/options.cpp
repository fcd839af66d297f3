#include "options.h"

#include <algorithm>
#include <iterator>

#include "checkedarith.h"
#include "numbertext.h"

namespace {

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

}  // namespace

std::optional<std::string_view> Find(const Options& options, std::string_view name) {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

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

std::span<const FieldOption> FieldOptions() {
    return kFieldOptions;
}

FieldStrengthInputs FieldInputs(const Options& options) {
    FieldStrengthInputs in;
    for (const FieldOption& option : kFieldOptions) {
        if (const auto value = Find(options, option.name)) in.*option.member = *value;
    }
    return in;
}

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
