// The results panel's text in the windows' language. The core words it in
// Russian for every front end, and polemer-cli prints it so; the windows
// translate it by its pieces (the heading, each result's label and unit, the
// two messages whole), so that the numbers stay the core's, written with the
// locale's decimal separator.
#pragma once

#include <QString>

#include <string>

#include "fieldstrength.h"

// ResultsText(result) in the windows' language.
QString ResultsWords(const FieldStrengthResult& result);

// A text of ResultsText in the windows' language: a message whole; otherwise
// line by line, a line "label = number unit" by its label and its unit, any
// other line whole. With no translation the text comes back as it is.
QString TranslateResultsText(const std::string& text);
