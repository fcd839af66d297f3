// The chart window: the field strength over distance for the main window's
// inputs, the threshold and the coverage radius. Created on first use; it
// follows every change of the main window and never changes it. The program
// loads it from the module polemer-chart.so (see chartloader.h).
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "chartdata.h"
#include "chartloader.h"
#include "ui_chart.h"

class QAbstractSeries;
class QAreaSeries;
class QChart;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QLogValueAxis;
class QPainter;
class QScatterSeries;
class QValueAxis;

// The field strength axis [dB(µV/m)] never leaves what a field strength can
// be: beyond, a curve or a threshold is told at the edge, not drawn to scale.
constexpr double kEAxisFloor = -200;
constexpr double kEAxisCeiling = 300;

struct EAxis {
    double Emin = 0, Emax = 100;  // dB(µV/m)
};
// The axis for curves from lowest to highest (none when lowest > highest) and
// a threshold: whole tens, at least 20 dB, within the floor and the ceiling.
EAxis FitEAxis(double lowest, double highest, std::optional<double> threshold);

class TChartForm : public QWidget, public Ui::TChartForm, public ChartWindow {
    Q_OBJECT

  public:
    explicit TChartForm(const ChartHost& host);
    ~TChartForm() override;

    QWidget* Widget() override;
    // The main window's inputs changed: the curves, the radius and the drawing
    // follow at once.
    void InputsChanged() override;

    // The formats of an export, by the file name's extension.
    enum class ExportFormat { Png, Svg, Tsv };
    // The width of a PNG export [pixels]: by default, and the bounds one may ask for.
    static constexpr int kExportWidth = 1600, kExportWidthMin = 400, kExportWidthMax = 8000;
    // Writes the chart (PNG, SVG) or its curves (TSV) into a file, through a
    // temporary file beside it that takes the name only when complete. The
    // chart is drawn with the radius line under it, a PNG `width` pixels wide;
    // the TSV begins with the inputs in force and the notes as "# " lines.
    // Returns the error, empty on success; the window shows either.
    QString Export(const QString& fileName, ExportFormat format, int width = kExportWidth);
    // Asks for a file name and a format, then (for a PNG) the width, then
    // exports; tests replace the questions.
    std::function<QString(QWidget* parent, ExportFormat& format)> AskExportFile;
    std::function<std::optional<int>(QWidget* parent)> AskExportWidth;

    const ChartCurves& Curves() const { return curves_; }
    QChart* Chart() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    template <class Work>
    void Safely(Work work) noexcept;
    // The chart's parts, made once: the axes, the shades and bounds beneath,
    // the curves with the threshold, and the texts and the cursor on top.
    void BuildChart();
    void AddAxes(QChart* chart);
    void Attach(QChart* chart, QAbstractSeries* series);
    void AddShadesAndBounds(QChart* chart);
    void AddCurves(QChart* chart);
    void AddTexts(QChart* chart);
    void Recompute();
    void UpdateCoverage();
    // Draws everything anew for the axis end Rmax [km], step by step.
    void Redraw();
    void ShowDistanceAxis(double Rmax);
    // Draws the curves and fits the E axis to them; returns their lowest and
    // highest value [dB(µV/m)] (infinities without curves).
    std::pair<double, double> DrawCurves(double Rmax);
    // The points of each curve at the grid's indices, in the order Eреальн.,
    // Eсвоб., P.1546-6, then P.1546-6 at each percentage of time; a distance
    // without a value has none.
    std::vector<QList<QPointF>> CurvePoints(const std::vector<size_t>& indices) const;
    // The threshold's line and radii, or what lies beyond the E axis at its edges.
    void DrawThreshold(double Rmax, double lowest, double highest);
    void DrawShades(double Rmax);
    void DrawBounds(double Rmax);
    // The notes of each method under the inputs line of the title.
    QStringList Notes() const;
    void PlaceMarks();
    // The inputs in force, as the chart's first line and the export's head.
    QString InputsLine() const;
    void ShowReadout(std::optional<size_t> index);
    void MoveCursorBy(int steps, bool fine);
    // The questions of an export, asked of the user until a test replaces them.
    void SetUpExport();
    void SaveClick();
    QSizeF ExportSize() const;
    void PaintExport(QPainter& painter);
    double MaxDistance() const;
    bool Logarithmic() const;
    p1546::Environment Environment() const;

    ChartHost host_;
    bool stale_ = true;  // the inputs changed while the window was hidden
    ChartCurves curves_;
    std::optional<double> threshold_;
    ChartCoverage coverage_;        // by the formulas
    ChartCoverage coverageP1546_;   // by P.1546-6
    QStringList coverageNotes_;     // what the formulas' coverage warns of
    std::optional<size_t> cursor_;  // grid index under the mouse or the keys
    QString exportFolder_;
    int exportWidth_ = kExportWidth;

    QValueAxis* axisLinear_ = nullptr;
    QLogValueAxis* axisLog_ = nullptr;
    QValueAxis* axisE_ = nullptr;
    QLineSeries* real_ = nullptr;
    QLineSeries* free_ = nullptr;
    QLineSeries* p1546_ = nullptr;
    std::vector<QLineSeries*> p1546Times_;  // at each percentage of time of kP1546Times
    QLineSeries* thresholdLine_ = nullptr;
    QScatterSeries* radius_ = nullptr;
    QScatterSeries* radiusP1546_ = nullptr;
    std::vector<QAreaSeries*> shades_;
    std::vector<QLineSeries*> boundLines_;
    std::vector<QGraphicsSimpleTextItem*> boundLabels_;
    std::vector<QGraphicsSimpleTextItem*> logLabels_;    // 2, 5, 20 ... km
    std::vector<QGraphicsSimpleTextItem*> radiusMarks_;  // formulas, P.1546-6
    QGraphicsSimpleTextItem* note_ = nullptr;
    QGraphicsSimpleTextItem* aboveAxis_ = nullptr;  // what lies above the E axis
    QGraphicsSimpleTextItem* belowAxis_ = nullptr;  // and below it
    QGraphicsLineItem* cursorLine_ = nullptr;
    double Emin_ = 0, Emax_ = 100;  // the E axis [dB(µV/m)]
};

// The window of this build, while one lives: what the tests and the
// benchmarks look at. None of the program's windows uses it.
TChartForm* LiveChartForm();

// The ChartFactory of this window.
ChartWindow* CreateChartWindow(const ChartHost& host);
