// The chart window's words: every text it makes of the curves, the coverage
// and the inputs, in the window's language. The drawing (chartscene.cpp) and
// the exports take them from here.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chartdata.h"
#include "coverage.h"
#include "fieldstrength.h"
#include "p1546.h"

namespace chartwords {

QString Text(const std::string& text);
// A number as the program writes it, with the decimal separator in force.
QString Number(double x);

// What the readout says while no distance is chosen.
QString ReadoutHint();
// The readout of the grid's i-th distance: each curve's value there.
QString Readout(const ChartCurves& curves, size_t i);

// The receiver's surroundings of P.1546-6 by the window's list: "город".
QString EnvironmentName(int index);
// A warning of P.1546-6.
QString P1546WarningText(p1546::Warning warning);
// The percentages of time of the P.1546-6 curves drawn together: "50, 10 и 1".
QString P1546Times();
// The legend's entries of the P.1546-6 curve and of one at a percentage of time.
QString P1546CurveName(const ChartCurves& curves, int environment);
QString P1546TimeCurveName(const ChartP1546TimeCurve& curve);

// The radius line under the chart: each method's radius and the farther
// stretches above the threshold, or why there is none.
QString RadiusText(const std::optional<double>& threshold, const ChartCurves& curves,
                   const ChartCoverage& formulas, const ChartCoverage& p1546);
// The notes on the formulas' covered stretches.
QStringList CoverageNoteTexts(const std::vector<StretchNote>& notes, const ChartCurves& curves);

// The notes of each method, as polemer-cli tells them for the same inputs,
// the coverage notes last.
QStringList MethodNotes(const ChartCurves& curves, const FieldStrengthInputs& in,
                        const QStringList& coverageNotes);
// The inputs in force, as the chart's first line and the export's head.
QString InputsLine(const ChartCurves& curves, const FieldStrengthInputs& in, int environment,
                   const QString& sigma, const QString& threshold);

}  // namespace chartwords
