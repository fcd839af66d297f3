#include "localeseparator.h"

#include <algorithm>
#include <array>

namespace {

// Languages whose usual territory writes a decimal comma (ISO 639 codes, as
// the desktop toolkit's locale data has them). "no" and "in" are the older
// codes of Norwegian Bokmål and Indonesian, still met in locale names.
constexpr std::array<std::string_view, 101> kCommaLanguages = {
    "af",  "agq", "ast", "az",  "bas", "be",  "bg",  "br",  "bs",  "ca",  "cs",  "da", "de",
    "dsb", "dua", "dyo", "el",  "eo",  "es",  "et",  "eu",  "ewo", "ff",  "fi",  "fo", "fr",
    "fur", "fy",  "gl",  "hr",  "hsb", "hu",  "hy",  "ia",  "id",  "in",  "is",  "it", "jgo",
    "jv",  "ka",  "kab", "kea", "kgp", "kk",  "kkj", "kl",  "km",  "ksf", "ksh", "ku", "ky",
    "lb",  "ln",  "lo",  "lt",  "lu",  "lv",  "mgh", "mk",  "mua", "nb",  "nds", "nl", "nmg",
    "nn",  "nnh", "no",  "os",  "pl",  "pt",  "rn",  "ro",  "ru",  "rw",  "sah", "sc", "se",
    "seh", "sg",  "shi", "sk",  "sl",  "smn", "sq",  "sr",  "su",  "sv",  "tg",  "tk", "tr",
    "tt",  "tzm", "uk",  "uz",  "vi",  "wae", "wo",  "yav", "yrl", "zgh",
};

// "٫", U+066B ARABIC DECIMAL SEPARATOR.
constexpr std::string_view kArabicSeparator = "\xD9\xAB";

// Languages written with Arabic-Indic digits and their own decimal separator.
constexpr std::array<std::string_view, 8> kArabicSeparatorLanguages = {
    "ar", "ckb", "fa", "ks", "lrc", "mzn", "ps", "sd",
};

// Territories that write numbers otherwise than the language's usual territory.
struct TerritoryException {
    std::string_view language;
    std::string_view territory;
    std::string_view separator;
};
constexpr TerritoryException kTerritoryExceptions[] = {
    {"ar", "AE", "."},
    {"ar", "DZ", ","},
    {"ar", "EH", "."},
    {"ar", "LY", ","},
    {"ar", "MA", ","},
    {"ar", "TN", ","},
    {"az", "IR", "."},
    {"de", "CH", "."},
    {"de", "LI", "."},
    {"en", "AT", ","},
    {"en", "BE", ","},
    {"en", "DE", ","},
    {"en", "DK", ","},
    {"en", "FI", ","},
    {"en", "NL", ","},
    {"en", "SE", ","},
    {"en", "SI", ","},
    {"en", "ZA", ","},
    {"es", "419", "."},  // Latin America
    {"es", "BR", "."},
    {"es", "BZ", "."},
    {"es", "CU", "."},
    {"es", "DO", "."},
    {"es", "GT", "."},
    {"es", "HN", "."},
    {"es", "MX", "."},
    {"es", "NI", "."},
    {"es", "PA", "."},
    {"es", "PE", "."},
    {"es", "PR", "."},
    {"es", "SV", "."},
    {"es", "US", "."},
    {"it", "CH", "."},
    {"ms", "BN", ","},
    {"ms", "ID", ","},
    {"pa", "PK", kArabicSeparator},
    {"qu", "BO", ","},
    {"sd", "IN", "."},
    {"sw", "CD", ","},
    {"ur", "IN", kArabicSeparator},
    {"uz", "AF", kArabicSeparator},
};

// Scripts that write numbers otherwise than the language's usual script.
struct ScriptException {
    std::string_view language;
    std::string_view script;  // in lower case
    std::string_view separator;
};
constexpr ScriptException kScriptExceptions[] = {
    {"ff", "adlm", "."},  // Fulah in Adlam
    {"ks", "deva", "."},  // Kashmiri in Devanagari
};

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string ToAsciiCase(std::string_view text, bool upper) {
    std::string result(text);
    for (char& c : result) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool AllLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsAsciiLetter);
}

// Splits off the next tag of "language[_Script][_TERRITORY]"; '_' and '-' both
// separate tags.
std::string_view NextTag(std::string_view& rest) {
    const size_t end = rest.find_first_of("_-");
    const std::string_view tag = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return tag;
}

}  // namespace

std::string DecimalSeparatorForLocale(std::string_view localeName) {
    // The codeset (".UTF-8") and the modifier ("@euro", "@latin") say nothing
    // about how numbers are written.
    std::string_view rest = localeName.substr(0, localeName.find_first_of(".@"));

    const std::string language = ToAsciiCase(NextTag(rest), false);
    if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return ".";

    std::string_view tag = NextTag(rest);
    std::string script;
    if (tag.size() == 4 && AllLetters(tag)) {  // a script such as Latn
        script = ToAsciiCase(tag, false);
        tag = NextTag(rest);
    }
    const std::string territory = ToAsciiCase(tag, true);

    for (const TerritoryException& exception : kTerritoryExceptions) {
        if (exception.language == language && exception.territory == territory) {
            return std::string(exception.separator);
        }
    }
    for (const ScriptException& exception : kScriptExceptions) {
        if (exception.language == language && exception.script == script) {
            return std::string(exception.separator);
        }
    }
    if (std::find(kCommaLanguages.begin(), kCommaLanguages.end(), language) !=
        kCommaLanguages.end()) {
        return ",";
    }
    if (std::find(kArabicSeparatorLanguages.begin(), kArabicSeparatorLanguages.end(), language) !=
        kArabicSeparatorLanguages.end()) {
        return std::string(kArabicSeparator);
    }
    return ".";
}

std::string DecimalSeparatorFromEnvironment(const EnvironmentLookup& getenv) {
    // As POSIX orders them: an unset or empty variable passes on to the next.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = getenv(name);
        if (value != nullptr && *value != '\0') return DecimalSeparatorForLocale(value);
    }
    return ".";
}
