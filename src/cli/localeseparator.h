// The decimal separator that the user's locale writes, worked out from the
// locale's name alone: a fresh system has no locales generated besides C, so
// asking the C library would answer "." for everyone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The separator for a locale name such as "ru_RU.UTF-8", "de_CH" or "C":
// "," or "." (or the Arabic decimal separator), as the desktop program's
// toolkit would choose it for that name; "." for a name it does not know.
std::string DecimalSeparatorForLocale(std::string_view localeName);

// Looks up an environment variable; nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The separator of the locale in force for numbers: LC_ALL, then LC_NUMERIC,
// then LANG, the first that is set and not empty; "." when none is.
std::string DecimalSeparatorFromEnvironment(const EnvironmentLookup& getenv);
