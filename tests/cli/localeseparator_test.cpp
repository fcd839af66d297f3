#include "localeseparator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct LocaleCase {
    const char* name;
    const char* separator;
};

// Names as they stand in LANG and LC_*; the separators are those that the
// desktop program's toolkit picks for the same names.
constexpr LocaleCase kLocaleCases[] = {
    {"ru_RU.UTF-8", ","},
    {"ru_RU", ","},
    {"ru", ","},
    {"uk_UA.UTF-8", ","},
    {"de_DE@euro", ","},
    {"de_CH.UTF-8", "."},  // Switzerland writes a point in German and Italian
    {"it_CH", "."},
    {"fr_CH", ","},
    {"en_US.UTF-8", "."},
    {"en_GB", "."},
    {"en_ZA.UTF-8", ","},
    {"es_ES", ","},
    {"es_MX.UTF-8", "."},
    {"pt_BR", ","},
    {"sr_RS@latin", ","},
    {"nb_NO.UTF-8", ","},
    {"no_NO", ","},  // the older code of Norwegian Bokmål
    {"ja_JP.UTF-8", "."},
    {"zh_CN.UTF-8", "."},
    {"ar_EG.UTF-8", "\xD9\xAB"},  // ARABIC DECIMAL SEPARATOR
    {"ar_MA", ","},
    {"ff_SN", ","},
    {"ff_Adlm_GN", "."},  // a script that writes otherwise than the language's usual one
    {"ks_Deva_IN", "."},
    {"ru-RU", ","},
    {"RU_ru", ","},
    {"C", "."},
    {"POSIX", "."},
    {"C.UTF-8", "."},
    {"", "."},
    {"xx_YY", "."},
    {"_RU", "."},
    {"ru_RU.UTF-8@x_y", ","},
};

TEST(DecimalSeparatorForLocale, FollowsLanguageAndTerritory) {
    for (const LocaleCase& c : kLocaleCases) {
        EXPECT_EQ(DecimalSeparatorForLocale(c.name), c.separator) << c.name;
    }
}

struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    const char* separator;
};

TEST(DecimalSeparatorFromEnvironment, TakesLcAllThenLcNumericThenLang) {
    const EnvironmentCase cases[] = {
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_NUMERIC", "en_US.UTF-8"}, {"LANG", "en_US"}}, ","},
        {{{"LC_ALL", "C"}, {"LC_NUMERIC", "ru_RU.UTF-8"}, {"LANG", "ru_RU"}}, "."},
        {{{"LC_NUMERIC", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, ","},
        {{{"LC_ALL", ""}, {"LC_NUMERIC", ""}, {"LANG", "pt_BR.UTF-8"}}, ","},
        {{{"LC_ALL", ""}, {"LC_NUMERIC", "en_US"}, {"LANG", "ru_RU"}}, "."},
        {{{"LC_MESSAGES", "ru_RU"}, {"LC_CTYPE", "ru_RU"}}, "."},
        {{}, "."},
    };
    for (const EnvironmentCase& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.variables.find(name);
            return it == c.variables.end() ? nullptr : it->second.c_str();
        };
        std::string described;
        for (const auto& [name, value] : c.variables) described += name + "=" + value + " ";
        EXPECT_EQ(DecimalSeparatorFromEnvironment(lookup), c.separator) << described;
    }
}

}  // namespace
