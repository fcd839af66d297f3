// The panel's text: the results of the calculation with their labels, or the
// message that stands in their place. Every front end that shows the panel's
// words takes them from here.
#pragma once

#include <array>
#include <string>

#include "fieldstrength.h"

extern const char* const kInvalidInputMessage;  // "неправильный\nввод данных"
extern const char* const kLowTxAntennaMessage;  // "мала высота подвеса\nпередающей антенны"

// The four numbers as the panel writes them, each rounded to tenths, in the
// order Rlos, ERP, Ereal, Efree ("54", "-10", "63,1", "76,9").
std::array<std::string, 4> ResultNumberTexts(const FieldStrengthResult& result);

// The panel's text: the four results with their labels, or one of the two messages.
std::string ResultsText(const FieldStrengthResult& result);
