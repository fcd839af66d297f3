/*
 * Parses a command's arguments into a map from option name to text and reads typed values back out
 * of it. ParseOptions decides through Accepts which names a command takes, but leaves the values
 * unchecked; they are judged when Find, ReadNumber or FieldInputs fetch them. SetSeparator belongs
 * between parsing and the command's run.
 */
#include "options.h"

#include <algorithm>
#include <iterator>

#include "checkedarith.h"
#include "numbertext.h"

namespace {

// Accepts, FieldInputs and FieldOptions all work from this table, so a new row makes an option
// accepted and stored in its member at once.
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
    // Own options are looked up before the flags, which lets feeder take --band although it has no
    // field options.
    if (std::find(command.ownOptions.begin(), command.ownOptions.end(), option) !=
        command.ownOptions.end()) {
        return true;
    }
    if (!command.fieldOptions || (option == "--distance" && !command.distance)) return false;
    return std::any_of(std::begin(kFieldOptions), std::end(kFieldOptions),
                       [&](const FieldOption& field) { return field.name == option; });
}

}  // namespace

bool IsSeparatorCharacter(std::string_view text) {
    // These take more than one byte in UTF-8 and would fail the length test below.
    if (text == "·" || text == "٫") return true;
    if (text.size() != 1) return false;
    const char c = text[0];
    const bool printable = c >= '!' && c <= '~';
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Digits, letters and signs are refused because they can be part of a number themselves.
    return printable && !digit && !letter && c != '+' && c != '-';
}

bool IsFiniteText(std::string_view text) {
    // Compares with exactly these spellings; other text, even an empty one, counts as finite.
    return text != "INF" && text != "-INF" && text != "NAN";
}

std::optional<std::string_view> Find(const Options& options, std::string_view name) {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    // A view into the map's own string, valid until that entry changes or the options are
    // destroyed.
    return it->second;
}

std::vector<std::string> FindAll(const Options& options, std::string_view name) {
    std::vector<std::string> values;
    const auto text = Find(options, name);
    if (!text) return values;
    // The values are kept apart by a NUL, which no argument can hold.
    std::string_view rest = *text;
    // Cuts at each NUL and leaves the last value for after the loop. An option given once with an
    // empty text yields one empty value, while an absent option yields none.
    for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos;) {
        values.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    values.emplace_back(rest);
    return values;
}

std::optional<double> ReadNumber(const Options& options, std::string_view name) {
    const auto text = Find(options, name);
    if (!text) return std::nullopt;
    try {
        return TextToReal(*text);
    } catch (const EFailure&) {
        throw UsageError{std::string(name) + " needs a number, not " + Quoted(*text)};
    }
}

double ReadNumber(const Options& options, std::string_view name, double fallback) {
    // The fallback covers an absent option only; text that is not a number still throws.
    return ReadNumber(options, name).value_or(fallback);
}

std::span<const FieldOption> FieldOptions() {
    return kFieldOptions;
}

FieldStrengthInputs FieldInputs(const Options& options) {
    FieldStrengthInputs in;
    for (const FieldOption& option : kFieldOptions) {
        // Overwrites the default even with an empty text, and does not check the value.
        if (const auto value = Find(options, option.name)) in.*option.member = *value;
    }
    return in;
}

void WarnOfUnnamedBand(const Options& options, std::ostream& err) {
    const auto band = Find(options, "--band");
    if (!band || ParseBand(*band) != Band::Unnamed) return;
    err << "warning: --band " << Quoted(*band)
        << " names none of the bands I, II, III, IV and V; it is computed as a band typed by "
           "hand, at "
        << RealToText(BandFrequency(Band::Unnamed)) << " MHz\n";
}

void WarnOfPercentages(const Options& options, std::ostream& err) {
    for (const char* option : {"--locations", "--time"}) {
        const auto text = Find(options, option);
        if (!text) continue;
        std::optional<int> takenAs;
        try {
            // Whole percentages, as the formulas take them.
            takenAs = PercentageTakenAs(TruncToInt(TextToReal(*text)));
        } catch (const EFailure&) {
            continue;  // not a number: the calculation says so
        }
        if (takenAs) {
            err << "warning: " << option << " " << Quoted(*text)
                << " lies outside the 1-99 % that the formulas' percentage laws hold for; it "
                   "is computed as "
                << *takenAs << " %\n";
        }
    }
}

std::optional<Options> ParseOptions(const Command& command, const std::vector<std::string>& args) {
    Options options;
    // Starts at 1, as args[0] is the command's name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Seen only where an option may stand: in "--power --help" the second word is the value of
        // --power.
        if (arg == "--help" || arg == "-h") return std::nullopt;
        if (!Accepts(command, arg)) {
            if (arg.starts_with("-")) {
                throw UsageError{"unknown option " + Quoted(arg) + " for " +
                                 std::string(command.name)};
            }
            throw UsageError{"unexpected argument " + Quoted(arg)};
        }
        if (std::find(std::begin(kFlagOptions), std::end(kFlagOptions), arg) !=
            std::end(kFlagOptions)) {
            // A flag takes no value; its presence in the map is what counts.
            options[arg] = "";
            continue;
        }
        // The value is the next argument whatever it looks like: a field may
        // hold "-5", an empty text or blanks.
        if (i + 1 == args.size()) throw UsageError{"missing value for " + arg};
        const bool addsUp = std::find(std::begin(kRepeatedOptions), std::end(kRepeatedOptions),
                                      arg) != std::end(kRepeatedOptions);
        // The first value goes through the other branch, and later ones are appended behind a NUL
        // for FindAll to split. For options that do not add up the last one wins: "--power 1
        // --power 2" leaves "2".
        if (addsUp && options.contains(arg)) {
            options[arg] += '\0' + args[++i];
        } else {
            options[arg] = args[++i];
        }
    }
    return options;
}

void SetSeparator(const Options& options, const EnvironmentLookup& getenv) {
    // The option takes precedence, and the environment is then not consulted at all.
    if (const auto separator = Find(options, "--separator")) {
        if (!IsSeparatorCharacter(*separator)) throw UsageError{kSeparatorRule};
        SetDecimalSeparator(*separator);
    } else {
        SetDecimalSeparator(DecimalSeparatorFromEnvironment(getenv));
    }
}
