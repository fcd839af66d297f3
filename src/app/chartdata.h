// What the chart window shows, computed without any toolkit: the field strength
// over distance by the formulas and by ITU-R P.1546-6, the coverage of a
// threshold, and where the formulas step or lose their meaning.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coverage.h"
#include "extfunc.h"
#include "fieldstrength.h"
#include "p1546.h"

// The distances of every curve and of the coverage: 1 km to 1000 km by 0.1 km,
// the grid of `polemer-cli coverage`, so that both give the same radius.
constexpr double kChartFrom = 1;     // km
constexpr double kChartTo = 1000;    // km
constexpr double kChartStep = 0.1;   // km
constexpr size_t kChartRows = 9991;  // the grid's distances

// The text of the grid's i-th distance, as `polemer-cli coverage` writes it
// (RealToText of 1 + i*0.1: "1", "1,1" ... "1000"), made without the general
// conversion, which would take most of an update.
std::string GridDistanceText(size_t i);

// The grid's i-th distance as the calculation takes it [km]: the value of its
// text, 1 + i/10 read as a decimal, without writing it.
double GridDistance(size_t i);

// Where a curve reaches a threshold: the radius is the last distance of the
// first stretch from 1 km that reaches it (none when 1 km does not); every
// later stretch that comes back above it follows.
struct ChartCoverage {
    std::optional<double> radius;                      // km
    std::vector<std::pair<double, double>> stretches;  // first and last distance [km]
};

// A warning of P.1546-6 over the grid, with the first and last distance it
// was raised at [km].
struct ChartP1546Warning {
    p1546::Warning warning;
    double from = 0, to = 0;
};

// The percentages of time [%] at which interference work compares P.1546-6
// curves: the wanted field at 50 %, an interfering one at 10 % and 1 %.
constexpr double kP1546Times[] = {50, 10, 1};

// A P.1546-6 curve at a percentage of time of its own, the other inputs those
// of the main P.1546-6 curve.
struct ChartP1546TimeCurve {
    double t = 0;           // %
    std::vector<double> E;  // in tenths as written, NaN where none [dB(µV/m)]; empty when refused
    std::string note;       // why the method refuses the inputs; empty when it takes them
};

struct ChartCurves {
    // Why there are no curves at all: a message of the calculation that no
    // method can take (an input that is not a number), or the message of an
    // arithmetic failure of every curve at every distance. Empty when some
    // curve stands.
    std::string note;
    // Why the formulas' real field strength has no curve while the others
    // stand: their message about the heights. Empty when it has one.
    std::string realNote;

    double frequencyMHz = 0;  // f of the band [MHz]
    double Rlos = 0;          // line-of-sight distance [km], as the calculation compares it
    double ERP = 0;           // effective radiated power [dBkW], as the panel shows it

    // One value per distance of the grid, as the panel shows it (in tenths);
    // NaN where an arithmetic failure left the calculation.
    std::vector<double> R;      // km
    std::vector<double> Ereal;  // dB(µV/m)
    std::vector<double> Efree;  // dB(µV/m)
    // By P.1546-6 for the same transmitter: empty, with the reason in
    // p1546Note, when the method does not take the inputs.
    std::vector<double> Ep1546;       // dB(µV/m)
    std::vector<double> Ep1546Exact;  // unrounded, which its radius is found on [dB(µV/m)]
    std::string p1546Note;

    // P.1546-6 at each percentage of time of kP1546Times, in that order, when
    // asked for; none otherwise.
    std::vector<ChartP1546TimeCurve> p1546Times;

    // What P.1546-6 warned of along the grid, in the order of p1546::kAllWarnings.
    std::vector<ChartP1546Warning> p1546Warnings;

    // The message of an arithmetic failure of the real field strength at some
    // distances (or all), with the first of them [km].
    std::string failure;
    double failureR = 0;

    // The maths-error reports of the calculation, each text once, in order.
    std::vector<std::string> mathReports;

    // Where the basic curve has no law and the result has no physical meaning:
    // within the line of sight beyond 155 km, beyond it beyond 600 km [km].
    std::vector<std::pair<double, double>> unphysical;
    // The bounds of the basic curve's pieces where the curve steps: 10, 84 and
    // 155 km within the line of sight, Rlos, and 125 and 600 km beyond it [km].
    std::vector<double> bounds;

    bool HasCurves() const { return note.empty(); }
};

// The inputs of P.1546-6 from the main window's: the band's centre frequency,
// h1 as the effective height, h2, the percentages of locations and of time as
// typed (not truncated), the ERP as the panel shows it, a land path, and the
// receiver's surroundings. `results` is the calculation at any distance.
p1546::Inputs P1546InputsOf(const FieldStrengthInputs& in, const FieldStrengthResult& results,
                            p1546::Environment environment);

// The curves for the main window's inputs (their distance is not used) and the
// receiver's surroundings of P.1546-6, with its standard deviation of location
// variability when one is given [dB]; with `p1546Times`, P.1546-6 also at
// each percentage of time of kP1546Times. The maths-error reports of the
// calculation are collected, not shown.
ChartCurves ComputeChartCurves(const FieldStrengthInputs& in, p1546::Environment environment,
                               std::optional<double> sigmaL = std::nullopt,
                               bool p1546Times = false);

// How a distance reaches a threshold (CoverageRule of the core): the formulas
// by their value as the panel shows it, in tenths (the rule of `polemer-cli
// coverage`); P.1546-6 by the field strength itself (that of `polemer-cli
// p1546 --threshold`).
// The coverage of a threshold [dB(µV/m)] by one curve over the grid. A
// distance reaches the threshold when its value, read by the rule, is at
// least the threshold; a distance without a value does not.
ChartCoverage CoverageOf(const std::vector<double>& R, const std::vector<double>& E,
                         double threshold, CoverageRule rule = CoverageRule::AsWritten);

// What the formulas' coverage of a threshold [dB(µV/m)] warns of, stretch by
// stretch, as `polemer-cli coverage` finds it: a stretch beginning at a step
// of the formulas, or reaching where the basic curve has no law. The notes
// count the grid's rows.
std::vector<StretchNote> FormulaCoverageNotes(const ChartCurves& curves, double threshold);

// The grid's indices to draw up to Rmax [km]: about `points` of them, evenly
// spread on a linear or a logarithmic distance axis, and both sides of every
// step of more than 1 dB in any of the curves, so that a step is drawn upright.
std::vector<size_t> PlotIndices(const ChartCurves& curves, double Rmax, bool logarithmic,
                                size_t points);

// The index of the grid's distance nearest to R [km], within the grid.
size_t NearestGridIndex(double R);

// The curves up to Rmax [km] as tab-separated text: each comment as a line
// "# comment", a header line, then one row per distance with one column per
// curve (those of P.1546-6 at the percentages of time last), written with the
// decimal separator in force; a distance without a value has an empty cell.
std::string CurvesTsv(const ChartCurves& curves, double Rmax,
                      const std::vector<std::string>& comments = {});
