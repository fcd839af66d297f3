// The floor for the exact, checked calculation: the same texts read with
// from_chars, the same formulas on plain doubles without any check, the four
// numbers written with to_chars. Not a calculation to use: it ignores the
// decimal separator, the failures and the rounding rules.
#pragma once

#include <string>

#include "fieldstrength.h"

std::string BaselineFieldStrength(const FieldStrengthInputs& in);
