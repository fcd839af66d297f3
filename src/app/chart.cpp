/*
 * Draws field strength against distance for the inputs of the host window, marks the coverage
 * radius for a threshold, and saves the picture or its numbers. Recompute fills curves_,
 * UpdateCoverage derives the threshold and the radii from it, Redraw turns both into series,
 * labels and title, and PlaceMarks positions the loose text items. These steps run in that order,
 * and a changed field starts the chain at the earliest step it affects. Handlers of the fields run
 * through Safely, which turns a failure into a note on the chart. The readout and the export work
 * from the same stored state.
 */
#include "chart.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImageWriter>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "coverage.h"
#include "extfunc.h"

namespace {

// The maximum distances the window offers [km], in the order of its list.
constexpr double kMaxDistances[] = {50, 100, 200, 600, 1000};
// About this many points make a curve: more than the pixels of a wide window.
constexpr size_t kCurvePoints = 1000;
// One line for each bound where the basic curve may step.
constexpr int kBoundSlots = static_cast<int>(kBasicCurveStepsAtMost);
// The distances [km] labelled on the logarithmic axis between its decades.
constexpr double kLogLabels[] = {2, 5, 20, 50, 200, 500};

// The receiver's surroundings of P.1546-6, in the order of the window's list.
constexpr p1546::Environment kEnvironments[] = {
    p1546::Environment::Rural, p1546::Environment::Suburban, p1546::Environment::Urban,
    p1546::Environment::DenseUrban};

// A method's curve, the point where it meets the threshold and its figure on the distance axis
// share one colour.
const QColor kRealColour(0, 90, 200);
const QColor kP1546Colour(220, 120, 0);
// P.1546-6 at 50 %, 10 % and 1 % of time: one colour, a line style each.
const QColor kP1546TimesColour(150, 60, 150);
constexpr Qt::PenStyle kP1546TimesStyles[] = {Qt::DashLine, Qt::DashDotDotLine, Qt::DotLine};
// AddCurves makes one series for each style, and DrawCurves pairs them with the computed time
// curves by index, so a percentage without a style would never be drawn.
static_assert(std::size(kP1546TimesStyles) == std::size(kP1546Times));

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}
QString Number(double x) {
    return Text(RealToText(x));
}

QString ReadoutHint() {
    return QStringLiteral(
               "Наведите указатель на график или выберите его и нажимайте ← → (Shift: по ") +
           Number(0.1) + QStringLiteral(" км).");
}

// The legend has an entry for a series only once the series is on the chart, so this works after
// Attach and does nothing before it.
void HideLegendMarker(QChart* chart, QAbstractSeries* series, bool hidden = true) {
    for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(!hidden);
}

// A warning of P.1546-6 in the window's words.
QString P1546WarningText(p1546::Warning warning) {
    // Without a default case a compiler can point at an enumerator that has no wording here; such
    // a value gives an empty text.
    switch (warning) {
        case p1546::Warning::FrequencyOutOfRange:
            return QStringLiteral("частота вне 30–4000 МГц: кривые экстраполированы");
        case p1546::Warning::H1Limited:
            return QStringLiteral("h1 выше 3000 м: кривые взяты для h1 = 3000 м");
        case p1546::Warning::SeaH1Raised:
            return QStringLiteral("h1 ниже 3 м на морской трассе: взято 3 м");
        case p1546::Warning::H1FromHeff:
            return QStringLiteral("без высоты подвеса над землей на трассе короче 15 км h1 = hэфф");
        case p1546::Warning::ClutterHeightRaised:
            return QStringLiteral("приведенная высота застройки ниже 1 м: взят 1 м");
    }
    return QString();
}

// The percentages of time of the P.1546-6 curves drawn together: "50, 10 и 1".
QString P1546Times() {
    QStringList times;
    for (const double t : kP1546Times) times << Number(t);
    // takeLast needs a list that is not empty, so kP1546Times must hold at least one percentage.
    const QString last = times.takeLast();
    return times.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
}

// The series has no owner until Attach adds it to the chart, which then deletes it.
QLineSeries* NewLine(const QString& name, const QPen& pen) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    return series;
}

}  // namespace

EAxis FitEAxis(double lowest, double highest, std::optional<double> threshold) {
    // The negated comparison catches NaN as well as the reversed infinities that DrawCurves passes
    // when no point is drawn; the axis is then fitted to 0 and 100.
    if (!(lowest <= highest)) lowest = 0, highest = 100;
    // Whole tens around the curves, within what a field strength can be.
    auto fit = [](double from, double to) {
        EAxis axis;
        // Emin stays at least 20 below the ceiling, so the lower limit of the next clamp never
        // exceeds its upper one. The axis is at least 20 high: a flat curve at 40 gives 40 to 60.
        axis.Emin = std::clamp(std::floor(from / 10) * 10, kEAxisFloor, kEAxisCeiling - 20);
        axis.Emax = std::clamp(std::ceil(to / 10) * 10, axis.Emin + 20, kEAxisCeiling);
        return axis;
    };
    EAxis axis = fit(lowest, highest);
    // A threshold near the curves, within half their axis, widens it to show
    // its line among them; a farther one would only squash them.
    if (threshold && std::isfinite(*threshold)) {
        // Curves from 12 to 87 give an axis of 10 to 90 and a margin of 40. A threshold of 120
        // lies below 130 and widens the axis to 120; one of 140 leaves it alone, and DrawThreshold
        // then names it at the edge. This holds as long as the floor and the ceiling do not cut
        // in.
        const double margin = (axis.Emax - axis.Emin) / 2;
        if (*threshold >= axis.Emin - margin && *threshold <= axis.Emax + margin)
            axis = fit(std::min(lowest, *threshold), std::max(highest, *threshold));
    }
    return axis;
}

// Runs a handler's work; if it throws, the results are replaced by an empty set carrying the
// failure's text, and the coverage and the drawing are brought in line with that.
template <class Work>
void TChartForm::Safely(Work work) noexcept {
    // Nothing may leave a handler for Qt's event loop, and the chart opens no
    // message box: a failure stands on the chart in place of the curves.
    try {
        work();
        return;
    } catch (const std::exception& failure) {
        curves_ = ChartCurves{};
        curves_.note = failure.what();
    } catch (...) {
        curves_ = ChartCurves{};
        curves_.note = "Unknown failure";
    }
    // The failure may have come from the drawing itself and may come again here. An exception
    // leaving a noexcept function would end the program, hence the second try.
    try {
        UpdateCoverage();
        Redraw();
    } catch (...) {
        // Nothing more can be shown.
    }
}

// With the main window as parent and the Window flag, this is a window of its own that Qt still
// deletes together with the main window. BuildChart has to run before InputsChanged, because the
// drawing uses the series and the axes made there.
TChartForm::TChartForm(const ChartHost& host) : QWidget(host.mainWindow, Qt::Window), host_(host) {
    setupUi(this);
    exportFolder_ = QDir::homePath();
    // An empty name means that the user cancelled, and SaveClick then stops; `format` is written
    // only when a name was chosen.
    AskExportFile = [this](QWidget* parent, ExportFormat& format) {
        QString filter;
        QString name = QFileDialog::getSaveFileName(
            parent, QStringLiteral("Сохранить график"),
            exportFolder_ + QStringLiteral("/график.png"),
            QStringLiteral("PNG (*.png);;SVG (*.svg);;TSV (*.tsv)"), &filter);
        if (name.isEmpty()) return name;
        // A known extension in the name wins over the chosen filter: "a.svg" under the PNG filter
        // is saved as SVG. An unknown one is kept as part of the name: "a.v2" under the TSV filter
        // becomes "a.v2.tsv".
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("svg") ||
            suffix == QLatin1String("tsv")) {
            format = suffix == QLatin1String("png")   ? ExportFormat::Png
                     : suffix == QLatin1String("svg") ? ExportFormat::Svg
                                                      : ExportFormat::Tsv;
        } else {
            // A name without a known extension takes that of the chosen filter.
            format = filter.startsWith(QLatin1String("SVG"))   ? ExportFormat::Svg
                     : filter.startsWith(QLatin1String("TSV")) ? ExportFormat::Tsv
                                                               : ExportFormat::Png;
            name += format == ExportFormat::Png   ? QStringLiteral(".png")
                    : format == ExportFormat::Svg ? QStringLiteral(".svg")
                                                  : QStringLiteral(".tsv");
        }
        return name;
    };

    AskExportWidth = [this](QWidget* parent) -> std::optional<int> {
        bool ok = false;
        // The number alone cannot tell Cancel from an accepted default, so `ok` decides.
        const int width = QInputDialog::getInt(
            parent, QStringLiteral("Сохранить график"), QStringLiteral("Ширина рисунка, пикселей:"),
            exportWidth_, kExportWidthMin, kExportWidthMax, 100, &ok);
        return ok ? std::optional<int>(width) : std::nullopt;
    };

    BuildChart();
    LabelReadout->setText(ReadoutHint());

    // The range and the scale change only how the finished curves are drawn, so these two handlers
    // skip the computation. The environment, σ and the time curves change the results and go
    // through InputsChanged; the threshold needs the coverage again but not the curves.
    connect(ComboMaxDistance, &QComboBox::currentIndexChanged, this,
            [this] { Safely([this] { Redraw(); }); });
    connect(CheckLogarithmic, &QCheckBox::toggled, this, [this] { Safely([this] { Redraw(); }); });
    connect(ComboEnvironment, &QComboBox::currentIndexChanged, this, [this] { InputsChanged(); });
    connect(EditSigma, &QLineEdit::textChanged, this, [this] { InputsChanged(); });
    connect(CheckP1546Times, &QCheckBox::toggled, this, [this] { InputsChanged(); });
    connect(EditThreshold, &QLineEdit::textChanged, this, [this] {
        Safely([this] {
            UpdateCoverage();
            Redraw();
        });
    });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { Safely([this] { SaveClick(); }); });
    // Without tracking, move events would arrive only while a mouse button is held. The mouse
    // events go to the view's viewport and the key events to the view itself, so the filter is
    // installed on both.
    ChartView->viewport()->setMouseTracking(true);
    ChartView->viewport()->installEventFilter(this);
    ChartView->installEventFilter(this);

    // The window is not shown yet, so this only sets stale_; the first showEvent does the
    // computing.
    InputsChanged();
}

TChartForm::~TChartForm() = default;

// Finds the chart window by its type among the application's top-level widgets, hidden ones
// included; null when there is none.
TChartForm* LiveChartForm() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* chart = qobject_cast<TChartForm*>(window)) return chart;
    return nullptr;
}

QChart* TChartForm::Chart() const {
    return ChartView->chart();
}

double TChartForm::MaxDistance() const {
    // currentIndex is -1 while nothing is selected; the clamp then gives the first entry, 50 km.
    // The 4 is the last index of kMaxDistances and has to follow its length.
    const int i = std::clamp(ComboMaxDistance->currentIndex(), 0, 4);
    return kMaxDistances[i];
}

bool TChartForm::Logarithmic() const {
    return CheckLogarithmic->isChecked();
}

p1546::Environment TChartForm::Environment() const {
    // No selection reads as Rural, the first entry; the 3 is the last index of kEnvironments.
    return kEnvironments[std::clamp(ComboEnvironment->currentIndex(), 0, 3)];
}

void TChartForm::BuildChart() {
    auto* chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each entry drawn as its line is: solid, dashed or dotted.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->legend()->setFont(font());
    chart->setTitleFont(font());

    // The axes come first, because Attach ties each series to them and AddTexts takes the label
    // brush from the logarithmic one. Series added later are drawn over earlier ones.
    AddAxes(chart);
    // Under everything: the ranges without physical meaning, then the bounds.
    AddShadesAndBounds(chart);
    AddCurves(chart);
    AddTexts(chart);

    // The bound labels, radius figures and edge texts are plain items that the chart's layout does
    // not move, so each change of the plot area has to place them again.
    connect(chart, &QChart::plotAreaChanged, this, [this] { PlaceMarks(); });
    // The view releases the chart it was made with rather than deleting it.
    QChart* made = ChartView->chart();
    ChartView->setChart(chart);
    if (made != chart) delete made;
    ChartView->setRenderHint(QPainter::Antialiasing);
}

void TChartForm::AddAxes(QChart* chart) {
    // Dynamic ticks anchored at 0 fall on multiples of the interval, such as 10, 20 and 30, and
    // are not counted from the start of the range.
    axisLinear_ = new QValueAxis;
    axisLinear_->setTickType(QValueAxis::TicksDynamic);
    axisLinear_->setTickAnchor(0);
    axisLinear_->setMinorTickCount(1);
    axisLog_ = new QLogValueAxis;
    axisLog_->setBase(10);
    // Eight minor ticks in a decade stand at 2 to 9 times its start.
    axisLog_->setMinorTickCount(8);
    axisE_ = new QValueAxis;
    axisE_->setTickType(QValueAxis::TicksDynamic);
    axisE_->setTickAnchor(0);
    axisE_->setTitleText(QStringLiteral("E, дБмкВ/м"));
    for (QAbstractAxis* axis :
         std::initializer_list<QAbstractAxis*>{axisLinear_, axisLog_, axisE_}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
    axisLinear_->setLabelFormat(QStringLiteral("%g"));
    axisLog_->setLabelFormat(QStringLiteral("%g"));
    axisE_->setLabelFormat(QStringLiteral("%g"));
    axisLinear_->setTitleText(QStringLiteral("расстояние, км"));
    axisLog_->setTitleText(QStringLiteral("расстояние, км"));
    chart->addAxis(axisLinear_, Qt::AlignBottom);
    chart->addAxis(axisLog_, Qt::AlignBottom);
    // The series start on the linear axis. ShowDistanceAxis tells from the visibility which axis
    // they hang on, so the hidden one must be the one without series.
    axisLog_->hide();
    chart->addAxis(axisE_, Qt::AlignLeft);
}

// The series has to be on the chart before an axis can be attached to it. Attaching to the linear
// axis is right only while that is the one shown, as it is during building.
void TChartForm::Attach(QChart* chart, QAbstractSeries* series) {
    chart->addSeries(series);
    series->attachAxis(axisLinear_);
    series->attachAxis(axisE_);
}

void TChartForm::AddShadesAndBounds(QChart* chart) {
    // The two areas and the kBoundSlots lines are made once and afterwards only filled or emptied.
    // DrawShades and DrawBounds pass over any range or bound beyond these numbers.
    for (int i = 0; i < 2; ++i) {
        // An area series does not own its two boundary lines.
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        auto* area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        area->setName(QStringLiteral("без физ. смысла"));
        area->setColor(QColor(128, 128, 128, 60));
        area->setBorderColor(Qt::transparent);
        shades_.push_back(area);
        Attach(chart, area);
    }
    QPen boundPen(QColor(110, 110, 110));
    boundPen.setStyle(Qt::DotLine);
    boundPen.setWidthF(1);
    for (int i = 0; i < kBoundSlots; ++i) {
        QLineSeries* line = NewLine(QStringLiteral("границы участков"), boundPen);
        boundLines_.push_back(line);
        Attach(chart, line);
        auto* label = new QGraphicsSimpleTextItem(chart);
        label->setFont(font());
        label->setBrush(QColor(90, 90, 90));
        label->setRotation(-90);
        // The stacking of the loose items: bound labels at 5, the cursor line at 6, radius figures
        // and edge texts at 7, and the failure note at 10 over them.
        label->setZValue(5);
        label->hide();
        boundLabels_.push_back(label);
    }
    // One entry in the legend for each kind.
    HideLegendMarker(chart, shades_[1]);
    for (int i = 1; i < kBoundSlots; ++i) HideLegendMarker(chart, boundLines_[i]);
}

void TChartForm::AddCurves(QChart* chart) {
    QPen freePen(QColor(120, 120, 120));
    freePen.setStyle(Qt::DashLine);
    freePen.setWidthF(1.5);
    free_ = NewLine(QStringLiteral("Eсвоб."), freePen);
    Attach(chart, free_);
    QPen p1546Pen(kP1546Colour);
    p1546Pen.setWidthF(2);
    p1546_ = NewLine(QStringLiteral("P.1546-6"), p1546Pen);
    Attach(chart, p1546_);
    for (const Qt::PenStyle style : kP1546TimesStyles) {
        QPen pen(kP1546TimesColour);
        pen.setStyle(style);
        pen.setWidthF(1.5);
        // The time curves stay unnamed and hidden until DrawCurves finds a computed curve with the
        // same index.
        p1546Times_.push_back(NewLine(QString(), pen));
        Attach(chart, p1546Times_.back());
        p1546Times_.back()->hide();
        HideLegendMarker(chart, p1546Times_.back());
    }
    QPen realPen(kRealColour);
    realPen.setWidthF(2);
    real_ = NewLine(QStringLiteral("Eреальн."), realPen);
    Attach(chart, real_);
    QPen thresholdPen(QColor(200, 30, 30));
    thresholdPen.setStyle(Qt::DashDotLine);
    thresholdPen.setWidthF(1.5);
    thresholdLine_ = NewLine(QStringLiteral("порог"), thresholdPen);
    Attach(chart, thresholdLine_);
    // The radius of each method where its curve meets the threshold.
    for (auto [marker, colour] :
         {std::pair{&radius_, kRealColour}, {&radiusP1546_, kP1546Colour}}) {
        *marker = new QScatterSeries;
        (*marker)->setMarkerSize(9);
        (*marker)->setColor(colour);
        (*marker)->setBorderColor(Qt::white);
        Attach(chart, *marker);
    }
    // No later step shows these two entries again; a point is recognised by the colour of its
    // curve.
    HideLegendMarker(chart, radius_);
    HideLegendMarker(chart, radiusP1546_);
}

// The items made here are children of the chart, which deletes them. Each starts hidden until a
// drawing step has a text or a place for it.
void TChartForm::AddTexts(QChart* chart) {
    note_ = new QGraphicsSimpleTextItem(chart);
    QFont noteFont = font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 1.5);
    noteFont.setBold(true);
    note_->setFont(noteFont);
    note_->setBrush(QColor(170, 0, 0));
    note_->setZValue(10);
    note_->hide();
    // The decades between those the logarithmic axis labels itself.
    for (const double R : kLogLabels) {
        auto* label = new QGraphicsSimpleTextItem(Number(R), chart);
        label->setFont(font());
        label->setBrush(axisLog_->labelsBrush());
        label->hide();
        logLabels_.push_back(label);
    }
    // Each method's radius, marked on the distance axis in its colour.
    for (const QColor& colour : {kRealColour, kP1546Colour}) {
        auto* mark = new QGraphicsSimpleTextItem(chart);
        mark->setFont(font());
        mark->setBrush(colour);
        mark->setZValue(7);
        mark->hide();
        // The index matters: PlaceMarks takes the radius for mark 0 from the formulas and for mark
        // 1 from P.1546-6.
        radiusMarks_.push_back(mark);
    }
    for (QGraphicsSimpleTextItem** edge : {&aboveAxis_, &belowAxis_}) {
        *edge = new QGraphicsSimpleTextItem(chart);
        (*edge)->setFont(font());
        (*edge)->setBrush(QColor(200, 30, 30));
        (*edge)->setZValue(7);
        (*edge)->hide();
    }
    cursorLine_ = new QGraphicsLineItem(chart);
    cursorLine_->setPen(QPen(QColor(0, 0, 0, 140), 1));
    cursorLine_->setZValue(6);
    cursorLine_->hide();
}

QWidget* TChartForm::Widget() {
    return this;
}

// Runs the whole chain from the inputs to the picture. While the window is hidden, any number of
// changes costs one flag and leads to a single computation at the next showing.
void TChartForm::InputsChanged() {
    Safely([this] {
        // A closed window waits until it is shown again.
        stale_ = !isVisible();
        if (stale_) return;
        Recompute();
        UpdateCoverage();
        Redraw();
    });
}

void TChartForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt marks a widget visible before it sends this event, so InputsChanged passes its visibility
    // test and computes.
    if (stale_) {
        stale_ = false;
        InputsChanged();
    }
}

void TChartForm::Recompute() {
    // The chart shows every failure on itself: nothing leaves for a report.
    try {
        // An empty σ is the method's own; a text that is no number says so.
        std::optional<double> sigmaL;
        const std::string sigma = EditSigma->text().trimmed().toStdString();
        // Three cases are kept apart: an empty text leaves sigmaL unset, a number fills it, and
        // anything else leaves it unset but clears this flag, so that the default is not passed
        // off as the user's value.
        bool sigmaRead = true;
        if (!sigma.empty()) {
            try {
                sigmaL = TextToReal(sigma);
            } catch (const EFailure&) {
                sigmaRead = false;
            }
        }
        curves_ = ComputeChartCurves(host_.readInputs(), Environment(), sigmaL,
                                     CheckP1546Times->isChecked());
        // The computation ran without the typed σ, so its P.1546-6 part is taken out again and
        // replaced by the reason, while the formulas' curves stay. The time curves are emptied but
        // not removed, so the legend still lists each with the reason.
        if (!sigmaRead && curves_.HasCurves()) {
            curves_.Ep1546.clear();
            // Has to go together with Ep1546: the radius is taken from the exact values, while the
            // drawing and the readout use the others.
            curves_.Ep1546Exact.clear();
            curves_.p1546Warnings.clear();
            curves_.p1546Note = "σ мест — не число";
            for (ChartP1546TimeCurve& curve : curves_.p1546Times) {
                curve.E.clear();
                curve.note = curves_.p1546Note;
            }
        }
    } catch (const std::exception& failure) {
        // The curves of the previous inputs must not stay on the chart under the new ones, so the
        // whole result is replaced.
        curves_ = ChartCurves{};
        curves_.note = failure.what();
    }
}

// Reads the threshold, finds where each method's field reaches it, and writes the radius line and
// the warnings about it. Without a readable threshold or without curves both coverages stay empty,
// so the later steps find no radius to mark.
void TChartForm::UpdateCoverage() {
    // Reset before the reading, so that an unreadable text cannot leave the previous threshold in
    // force.
    threshold_.reset();
    try {
        threshold_ = TextToReal(EditThreshold->text().toStdString());
    } catch (const EFailure&) {
    }
    coverage_ = ChartCoverage{};
    coverageP1546_ = ChartCoverage{};
    QString text = QStringLiteral("Радиус зоны: ");
    if (!threshold_) {
        text += QStringLiteral("порог — не число");
    } else if (!curves_.HasCurves()) {
        text += QStringLiteral("нет кривых");
    } else {
        coverage_ = CoverageOf(curves_.R, curves_.Ereal, *threshold_);
        coverageP1546_ =
            CoverageOf(curves_.R, curves_.Ep1546Exact, *threshold_, CoverageRule::Itself);
        // As polemer-cli writes a radius: 0 when 1 km is not covered.
        auto radius = [](const ChartCoverage& c) {
            return (c.radius ? Number(*c.radius) : QStringLiteral("0")) + QStringLiteral(" км");
        };
        auto stretches = [](const ChartCoverage& c) {
            QStringList list;
            for (const auto& [from, to] : c.stretches)
                list << Number(from) + QStringLiteral("–") + Number(to) + QStringLiteral(" км");
            return list.join(QStringLiteral(", "));
        };
        const bool p1546 = !curves_.Ep1546.empty();
        // Each method gives either its radius or the reason why it has none, for example "23 км
        // (формулы), 25 км (P.1546)". Line breaks in the formulas' reason become spaces to keep
        // the text running.
        text += (curves_.realNote.empty()
                     ? radius(coverage_) + QStringLiteral(" (формулы), ")
                     : QStringLiteral("нет (формулы: ") +
                           Text(curves_.realNote).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                           QStringLiteral("), ")) +
                (p1546 ? radius(coverageP1546_) + QStringLiteral(" (P.1546)")
                       : QStringLiteral("нет (P.1546: ") + Text(curves_.p1546Note) +
                             QStringLiteral(")"));
        // Parts above the threshold beyond the radius follow in the same line, for example ";
        // снова выше порога: 40–45 км (формулы)".
        QStringList farther;
        if (!coverage_.stretches.empty())
            farther << stretches(coverage_) + QStringLiteral(" (формулы)");
        if (!coverageP1546_.stretches.empty())
            farther << stretches(coverageP1546_) + QStringLiteral(" (P.1546)");
        if (!farther.isEmpty())
            text += QStringLiteral("; снова выше порога: ") + farther.join(QStringLiteral("; "));
    }
    LabelRadius->setText(text);
    LabelRadius->setAccessibleDescription(text);  // a result: what a screen reader reads

    // What polemer-cli coverage warns of for the same stretches: one that
    // begins at a bound where the formulas step may owe itself to the step,
    // and beyond the basic curve's laws the value has no physical meaning.
    coverageNotes_.clear();
    // The list is already empty here, so formulas without a result leave no warnings of earlier
    // curves behind.
    if (!curves_.realNote.empty()) return;
    // The radius is treated as one more stretch, starting at kChartFrom and put in front, so that
    // the loop checks it by the same rules. Without a threshold or curves the list is empty and
    // the loop does nothing.
    std::vector<std::pair<double, double>> covered = coverage_.stretches;
    if (coverage_.radius) covered.insert(covered.begin(), {kChartFrom, *coverage_.radius});
    for (const auto& [from, to] : covered) {
        const size_t first = NearestGridIndex(from), last = NearestGridIndex(to);
        // Index 0 is the start of the grid, so a stretch beginning there is worded as the radius
        // and any other with both its ends.
        const QString stretch = first == 0
                                    ? QStringLiteral("радиус ") + Number(to) + QStringLiteral(" км")
                                    : QStringLiteral("участок ") + Number(from) +
                                          QStringLiteral("–") + Number(to) + QStringLiteral(" км");
        // The first grid point of the stretch for which the basic curve has no law; it stays unset
        // when the whole stretch is covered by laws.
        std::optional<size_t> noLaw;
        for (size_t i = first; i <= last && i < curves_.R.size(); ++i) {
            if (!BasicCurveHasLaw(GridDistance(i), curves_.Rlos)) {
                noLaw = i;
                break;
            }
        }
        // The radius has no point before it to step from. A stretch that begins where no law holds
        // gets only the warning below. For the others the bound is looked for between the last
        // grid point outside the stretch and the first one inside.
        if (first > 0 && noLaw != first) {
            const std::optional<double> bound =
                LawBoundBetween(GridDistance(first - 1), GridDistance(first), curves_.Rlos);
            if (bound) {
                coverageNotes_ << QStringLiteral("формулы: ") + stretch +
                                      QStringLiteral(" начинается на скачке формул, на ") +
                                      (*bound == curves_.Rlos
                                           ? QStringLiteral("расстоянии прямой видимости ") +
                                                 Number(RoundToTenth(*bound))
                                           : Number(*bound)) +
                                      QStringLiteral(" км");
            }
        }
        if (noLaw) {
            coverageNotes_ << QStringLiteral("формулы: ") + stretch +
                                  QStringLiteral(" доходит до ") + Text(GridDistanceText(*noLaw)) +
                                  QStringLiteral(" км, где значения без физ. смысла");
        }
    }
}

// The order matters. ShowDistanceAxis empties the old lines and sets the range; DrawCurves then
// fixes Emin_ and Emax_, which the threshold, the shades and the bounds need for their heights and
// for what lies beyond the axis.
void TChartForm::Redraw() {
    const double Rmax = MaxDistance();
    ShowDistanceAxis(Rmax);
    const std::pair<double, double> range = DrawCurves(Rmax);
    DrawThreshold(Rmax, range.first, range.second);
    DrawShades(Rmax);
    DrawBounds(Rmax);

    if (curves_.HasCurves()) {
        note_->hide();
    } else {
        note_->setText(Text(curves_.note).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        note_->show();
    }
    QStringList notes = Notes();
    // The curves at the percentages of time are inputs in force too, on a
    // line of their own: the first is long enough.
    if (CheckP1546Times->isChecked())
        notes.prepend(QStringLiteral("P.1546-6 также при t = ") + P1546Times() +
                      QStringLiteral(" % времени"));
    // Prepended last and therefore the first line of the title, above the percentages of time and
    // the notes. The "<br>" between the lines is also where PaintExport and the TSV export split
    // the title again, so the three places must agree.
    notes.prepend(InputsLine());
    QString title = notes.join(QStringLiteral("<br>"));
    // An unchanged title is left alone, because setting it can make the chart lay itself out
    // again.
    if (Chart()->title() != title) Chart()->setTitle(title);

    // Called here as well as on plotAreaChanged: new curves or a new range move the marks even
    // when the plot area keeps its size.
    PlaceMarks();
    ShowReadout(cursor_);
}

void TChartForm::ShowDistanceAxis(double Rmax) {
    const bool logarithmic = Logarithmic();
    QAbstractAxis* axisR = logarithmic ? static_cast<QAbstractAxis*>(axisLog_) : axisLinear_;
    QAbstractAxis* other = logarithmic ? static_cast<QAbstractAxis*>(axisLinear_) : axisLog_;
    // Both axes stay on the chart (one removed leaves its labels drawn); the
    // lines follow the one shown.
    if (!axisR->isVisible()) {
        // Empty series move too. PlaceMarks and the readout convert distances through real_, which
        // therefore has to hang on the axis shown.
        for (QAbstractSeries* series : Chart()->series()) {
            series->detachAxis(other);
            series->attachAxis(axisR);
        }
        other->hide();
        axisR->show();
    }
    // Every change of an axis lays out every line drawn against it again, each
    // with the outline of its thousand points: the old lines go first, so that
    // the new ones are laid out once, against the new axes.
    const QList<QPointF> none;
    for (QLineSeries* line : {real_, free_, p1546_}) line->replace(none);
    for (QLineSeries* line : p1546Times_) line->replace(none);
    axisR->setRange(kChartFrom, Rmax);
    // The interval keeps the labels few: 10 km up to 50 or 100 km, 20 km up to 200 km, and 100 km
    // up to 600 or 1000 km, which is between five and ten labels. The logarithmic axis needs no
    // interval.
    axisLinear_->setTickInterval(Rmax <= 100 ? 10 : Rmax <= 200 ? 20 : 100);
}

std::vector<QList<QPointF>> TChartForm::CurvePoints(const std::vector<size_t>& indices) const {
    // The order here, formulas, free space, P.1546-6 and then the time curves, has to match that
    // of the series in DrawCurves, since the two are paired by index.
    std::vector<const std::vector<double>*> values = {&curves_.Ereal, &curves_.Efree,
                                                      &curves_.Ep1546};
    for (const ChartP1546TimeCurve& curve : curves_.p1546Times) values.push_back(&curve.E);
    std::vector<QList<QPointF>> lines(values.size());
    for (QList<QPointF>& points : lines) points.reserve(static_cast<qsizetype>(indices.size()));
    size_t n = 0;
    for (const size_t i : indices) {
        // The free-space field has no step: a quarter of the points draw it.
        const bool freePoint = ++n % 4 == 1 || i == indices.back();
        for (size_t k = 0; k < values.size(); ++k) {
            // A curve shorter than the grid just ends early, and an empty one gives no points.
            if ((k == 1 && !freePoint) || i >= values[k]->size()) continue;
            const double E = (*values[k])[i];
            // A value that is not finite gets no point, so the line runs straight between its
            // neighbours.
            if (std::isfinite(E)) lines[k].append(QPointF(curves_.R[i], E));
        }
    }
    return lines;
}

std::pair<double, double> TChartForm::DrawCurves(double Rmax) {
    std::vector<QLineSeries*> series = {real_, free_, p1546_};
    series.insert(series.end(), p1546Times_.begin(), p1546Times_.end());
    std::vector<QList<QPointF>> lines;
    if (curves_.HasCurves())
        lines = CurvePoints(PlotIndices(curves_, Rmax, Logarithmic(), kCurvePoints));
    // Fills up with empty lists, one for each series without points. The replacement below then
    // clears those series, and without curves it clears them all.
    lines.resize(series.size());
    // The extremes are taken before the points are bounded further down, so that DrawThreshold can
    // tell how far the curves really go. With no points they stay infinite and reversed, which
    // FitEAxis recognises.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const QList<QPointF>& points : lines) {
        for (const QPointF& point : points) {
            lowest = std::min(lowest, point.y());
            highest = std::max(highest, point.y());
        }
    }
    const EAxis axis = FitEAxis(lowest, highest, threshold_);
    Emin_ = axis.Emin;
    Emax_ = axis.Emax;
    axisE_->setRange(Emin_, Emax_);
    // With an axis from 10 to 90 the span is 80: the labels stand every 10, and the points are
    // kept between -310 and 410, four spans beyond either end.
    const double span = Emax_ - Emin_;
    axisE_->setTickInterval(span <= 120 ? 10 : span <= 240 ? 20 : 50);
    // A value far beyond the axis is drawn at a bounded distance from it: the
    // part of the line inside the plot hardly moves, and the painting never
    // meets coordinates of astronomical size.
    for (QList<QPointF>& points : lines)
        for (QPointF& point : points)
            point.setY(std::clamp(point.y(), Emin_ - 4 * span, Emax_ + 4 * span));
    for (size_t k = 0; k < series.size(); ++k) series[k]->replace(lines[k]);

    static const char* const kEnvironmentNames[] = {"открытая местность", "пригород", "город",
                                                    "плотная застройка"};
    // The entry names the environment the curve was made for or, when there is no curve, the
    // reason.
    p1546_->setName(
        curves_.p1546Note.empty()
            ? QStringLiteral("P.1546-6 (") +
                  QString::fromUtf8(
                      kEnvironmentNames[std::clamp(ComboEnvironment->currentIndex(), 0, 3)]) +
                  QStringLiteral(")")
            : QStringLiteral("P.1546-6: ") + Text(curves_.p1546Note));
    for (QLineSeries* line : {real_, free_, p1546_})
        HideLegendMarker(Chart(), line, !curves_.HasCurves());
    // The curves at 50 %, 10 % and 1 % of time are drawn only while asked for;
    // their entries are short, for the legend gives each the same width.
    for (size_t k = 0; k < p1546Times_.size(); ++k) {
        const bool shown = curves_.HasCurves() && k < curves_.p1546Times.size();
        if (shown) {
            const ChartP1546TimeCurve& curve = curves_.p1546Times[k];
            p1546Times_[k]->setName(
                QStringLiteral("t = ") + Number(curve.t) + QStringLiteral(" %") +
                (curve.note.empty() ? QString() : QStringLiteral(": ") + Text(curve.note)));
        }
        // Hidden, not only empty: an empty line still leaves its pen in an SVG.
        p1546Times_[k]->setVisible(shown);
        HideLegendMarker(Chart(), p1546Times_[k], !shown);
    }
    return {lowest, highest};
}

// Draws the threshold as a line with the radius points on it when it lies within the axis. A
// threshold or curves beyond the axis are named in a text at that edge: with an axis of 10 to 90,
// a threshold of 140 draws no line and gives "▲ выше шкалы: порог 140 дБмкВ/м".
void TChartForm::DrawThreshold(double Rmax, double lowest, double highest) {
    QList<QPointF> threshold, radius, radiusP1546;
    QStringList above, below;  // what lies beyond the axis, told at its edges
    if (curves_.HasCurves() && highest > Emax_)
        above << QStringLiteral("кривые до ") + Number(highest) + QStringLiteral(" дБмкВ/м");
    if (curves_.HasCurves() && lowest < Emin_)
        below << QStringLiteral("кривые до ") + Number(lowest) + QStringLiteral(" дБмкВ/м");
    if (threshold_ && std::isfinite(*threshold_) && curves_.HasCurves()) {
        const QString name = QStringLiteral("порог ") + Number(*threshold_);
        thresholdLine_->setName(name);
        if (*threshold_ > Emax_) {
            above << name + QStringLiteral(" дБмкВ/м");
        } else if (*threshold_ < Emin_) {
            below << name + QStringLiteral(" дБмкВ/м");
        } else {
            threshold = {QPointF(kChartFrom, *threshold_), QPointF(Rmax, *threshold_)};
            // A radius beyond the chosen range gets no point here, though the radius line under
            // the chart still gives it.
            if (coverage_.radius && *coverage_.radius <= Rmax)
                radius.append(QPointF(*coverage_.radius, *threshold_));
            if (coverageP1546_.radius && *coverageP1546_.radius <= Rmax)
                radiusP1546.append(QPointF(*coverageP1546_.radius, *threshold_));
        }
    }
    aboveAxis_->setText(QStringLiteral("▲ выше шкалы: ") + above.join(QStringLiteral("; ")));
    aboveAxis_->setVisible(!above.isEmpty());
    belowAxis_->setText(QStringLiteral("▼ ниже шкалы: ") + below.join(QStringLiteral("; ")));
    belowAxis_->setVisible(!below.isEmpty());
    // Carried out in every case: an empty list wipes what the previous drawing left.
    thresholdLine_->replace(threshold);
    HideLegendMarker(Chart(), thresholdLine_, threshold.isEmpty());
    radius_->replace(radius);
    radiusP1546_->replace(radiusP1546);
}

void TChartForm::DrawShades(double Rmax) {
    // The ranges without physical meaning, cut to the axis.
    bool anyShade = false;
    for (size_t k = 0; k < shades_.size(); ++k) {
        QList<QPointF> upper, lower;
        if (curves_.HasCurves() && k < curves_.unphysical.size()) {
            // A range from 100 to 1000 km is drawn from 100 to 200 on a 200 km axis. On a 50 km
            // axis its start lies beyond its end, and nothing is drawn.
            const double from = std::max(curves_.unphysical[k].first, kChartFrom);
            const double to = std::min(curves_.unphysical[k].second, Rmax);
            if (from < to) {
                upper = {QPointF(from, Emax_), QPointF(to, Emax_)};
                lower = {QPointF(from, Emin_), QPointF(to, Emin_)};
                anyShade = true;
            }
        }
        shades_[k]->upperSeries()->replace(upper);
        shades_[k]->lowerSeries()->replace(lower);
    }
    // The first area's entry stands for both, so it is shown even when only the second one has a
    // range in view.
    HideLegendMarker(Chart(), shades_[0], !anyShade);
}

void TChartForm::DrawBounds(double Rmax) {
    bool anyBound = false;
    for (size_t k = 0; k < boundLines_.size(); ++k) {
        QList<QPointF> line;
        if (curves_.HasCurves() && k < curves_.bounds.size() && curves_.bounds[k] <= Rmax) {
            const double R = curves_.bounds[k];
            line = {QPointF(R, Emin_), QPointF(R, Emax_)};
            // The exact comparison picks out the bound whose value is Rlos itself; that one is
            // named and rounded to tenths, the others are written as they are.
            boundLabels_[k]->setText(R == curves_.Rlos
                                         ? QStringLiteral("Rпрям.вид. ") + Number(RoundToTenth(R))
                                         : Number(R));
            anyBound = true;
        }
        boundLines_[k]->replace(line);
        // PlaceMarks skips hidden labels, so the visibility has to be settled before it runs.
        boundLabels_[k]->setVisible(!line.isEmpty());
    }
    HideLegendMarker(Chart(), boundLines_[0], !anyBound);
}

QStringList TChartForm::Notes() const {
    // The notes of each method, as polemer-cli tells them for the same inputs.
    QStringList notes;
    // Reports of mathematical functions are told even without curves, where they may explain the
    // failure; the notes further down need curves.
    if (!curves_.mathReports.empty()) {
        QString reports = QStringLiteral("Ошибки математических функций:");
        for (const std::string& report : curves_.mathReports)
            reports += QLatin1Char(' ') + Text(report);
        notes << reports;
    }
    if (curves_.HasCurves()) {
        if (!curves_.failure.empty())
            notes << QStringLiteral("формулы: ") + Text(curves_.failure) + QStringLiteral(" от ") +
                         Number(curves_.failureR) + QStringLiteral(" км: там нет кривой Eреальн.");
        if (!curves_.realNote.empty())
            notes << QStringLiteral("формулы: ") +
                         Text(curves_.realNote).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // A warning that holds at a single distance is written with it alone, as "(5 км)", and one
        // over a range as "(3–14 км)".
        for (const ChartP1546Warning& w : curves_.p1546Warnings)
            notes << QStringLiteral("P.1546: ") + P1546WarningText(w.warning) +
                         QStringLiteral(" (") + Number(w.from) +
                         (w.to > w.from ? QStringLiteral("–") + Number(w.to) : QString()) +
                         QStringLiteral(" км)");
        // The formulas' percentage laws hold from 1 % to 99 %.
        const FieldStrengthInputs in = host_.readInputs();
        // The texts are read from the host again. They are cut to whole numbers before the test,
        // and a text that is no number gets no note here.
        for (const auto& [text, what] : {std::pair{in.locations, "мест"}, {in.time, "времени"}}) {
            std::optional<int> takenAs;
            try {
                takenAs = PercentageTakenAs(TruncToInt(TextToReal(text)));
            } catch (const EFailure&) {
            }
            if (takenAs)
                notes << QStringLiteral("формулы: % ") + QString::fromUtf8(what) +
                             QLatin1Char(' ') + Text(text) +
                             QStringLiteral(" вне 1–99 %, где законы формул: взято ") +
                             QString::number(*takenAs) + QStringLiteral(" %");
        }
        // These were collected by UpdateCoverage, which therefore has to run before the title is
        // built.
        notes << coverageNotes_;
    }
    return notes;
}

QString TChartForm::InputsLine() const {
    const FieldStrengthInputs in = host_.readInputs();
    static const char* const kNames[] = {"открытая местность", "пригород", "город",
                                         "плотная застройка"};
    // When no frequency was computed, the one belonging to the selected band is shown. Heights and
    // percentages appear as typed, and the power becomes a dash without curves.
    const double f =
        curves_.frequencyMHz > 0 ? curves_.frequencyMHz : BandFrequency(ParseBand(in.band));
    return QStringLiteral("f = ") + Number(f) + QStringLiteral(" МГц, Pэфф. = ") +
           (curves_.HasCurves() ? Number(curves_.ERP) : QStringLiteral("—")) +
           QStringLiteral(" дБкВт, h1 = ") + Text(in.txHeight) + QStringLiteral(" м, h2 = ") +
           Text(in.rxHeight) + QStringLiteral(" м, места ") + Text(in.locations) +
           QStringLiteral(" %, время ") + Text(in.time) + QStringLiteral(" %, ") +
           QString::fromUtf8(kNames[std::clamp(ComboEnvironment->currentIndex(), 0, 3)]) +
           (EditSigma->text().trimmed().isEmpty()
                ? QString()
                : QStringLiteral(", σ мест ") + EditSigma->text() + QStringLiteral(" дБ")) +
           QStringLiteral(", порог ") + EditThreshold->text() + QStringLiteral(" дБмкВ/м");
}

// Positions the loose items for the current axes and plot area. They are children of the chart, so
// what mapToPosition returns can be used as their position directly.
void TChartForm::PlaceMarks() {
    QChart* chart = Chart();
    const QRectF plot = chart->plotArea();
    // The legend lays its entries out again when one is hidden or shown.
    chart->legend()->layout()->invalidate();
    for (size_t k = 0; k < boundLabels_.size(); ++k) {
        QGraphicsSimpleTextItem* label = boundLabels_[k];
        // The size is checked because a change of an axis can bring a call here between new curves
        // and DrawBounds, while the labels still belong to the old ones.
        if (!label->isVisible() || k >= curves_.bounds.size()) continue;
        const QPointF at = chart->mapToPosition(QPointF(curves_.bounds[k], Emax_), real_);
        // Turned by -90 degrees, the text runs upwards from its position and its height extends to
        // the right. A label 60 wide and 14 high is put 14 left of its line and 64 below the top
        // of the plot, so its upper end stays 4 below the top.
        const QRectF box = label->boundingRect();
        // Upright along the left of its line, from the top of the plot.
        label->setPos(at.x() - box.height(), plot.top() + box.width() + 4);
    }
    const bool logarithmic = Logarithmic();
    for (size_t k = 0; k < logLabels_.size(); ++k) {
        QGraphicsSimpleTextItem* label = logLabels_[k];
        // Only the distances within the range are labelled: at 200 km these are 2, 5, 20, 50 and
        // 200, and 500 stays hidden.
        label->setVisible(logarithmic && kLogLabels[k] <= MaxDistance());
        if (!label->isVisible()) continue;
        const double x = chart->mapToPosition(QPointF(kLogLabels[k], Emin_), real_).x();
        label->setPos(x - label->boundingRect().width() / 2, plot.bottom() + 6);
    }
    // The radius on the distance axis: a mark above it with its figure.
    const std::optional<double> radii[] = {coverage_.radius, coverageP1546_.radius};
    for (size_t k = 0; k < radiusMarks_.size(); ++k) {
        QGraphicsSimpleTextItem* mark = radiusMarks_[k];
        // Mark 1 belongs to P.1546-6, so a failure of the formulas hides mark 0 alone. A radius
        // beyond the range has no place on the axis and gets no mark.
        const bool shown = curves_.HasCurves() && threshold_ && radii[k] &&
                           *radii[k] <= MaxDistance() && (k == 1 || curves_.realNote.empty());
        mark->setVisible(shown);
        if (!shown) continue;
        mark->setText(QStringLiteral("▼") + Number(*radii[k]));
        const double x = chart->mapToPosition(QPointF(*radii[k], Emin_), real_).x();
        // The text is shifted left by about a third of its height, so that the leading arrow, not
        // the middle of the text, stands at the radius.
        const QRectF box = mark->boundingRect();
        // The second mark stands above the first, so that near radii stay legible.
        mark->setPos(x - box.height() * 0.35, plot.bottom() - box.height() * (k + 1) - 1);
    }
    // Inside the plot, at the right end of the edge that they lie beyond.
    if (aboveAxis_->isVisible())
        aboveAxis_->setPos(plot.right() - aboveAxis_->boundingRect().width() - 4, plot.top() + 2);
    if (belowAxis_->isVisible())
        belowAxis_->setPos(plot.right() - belowAxis_->boundingRect().width() - 4,
                           plot.bottom() - belowAxis_->boundingRect().height() - 2);
    if (note_->isVisible()) {
        const QRectF box = note_->boundingRect();
        note_->setPos(plot.center() - box.center());
    }
    // The cursor line is a loose item too and has to follow the plot.
    ShowReadout(cursor_);
}

// Shows the values at a grid index and the vertical line there, or the hint when there is nothing
// to show. The index is kept even when it cannot be shown, so a cursor at 80 km disappears on a 50
// km axis and returns on a 100 km one.
void TChartForm::ShowReadout(std::optional<size_t> index) {
    cursor_ = index;
    // The half step of tolerance keeps the last grid point of the range, whose distance may differ
    // from the maximum by rounding.
    if (!index || !curves_.HasCurves() || *index >= curves_.R.size() ||
        curves_.R[*index] > MaxDistance() + kChartStep / 2) {
        cursorLine_->hide();
        LabelReadout->setText(curves_.HasCurves() ? ReadoutHint() : QString());
        return;
    }
    const size_t i = *index;
    // Every value in tenths with its decimal, so that the columns read alike;
    // under a comma separator the values are parted by semicolons.
    auto value = [](double E) {
        // A value without a curve reads "нет". A finite one whose text has no separator gets one
        // and a zero, so 54 becomes "54.0" under a point; an infinite one is left as it is
        // written.
        if (std::isnan(E)) return QStringLiteral("нет");
        QString text = Number(RoundToTenth(E));
        if (std::isfinite(E) && !text.contains(Text(DecimalSeparator())))
            text += Text(DecimalSeparator()) + QLatin1Char('0');
        return text;
    };
    const QString between =
        (DecimalSeparator() == "," ? QStringLiteral(";") : QStringLiteral(",")) +
        QStringLiteral("   ");
    // The start of a range is not part of it and the end is: for 100 to 200 km the readout at 100
    // carries no remark and the one at 200 does.
    bool unphysical = false;
    for (const auto& [from, to] : curves_.unphysical)
        unphysical = unphysical || (curves_.R[i] > from && curves_.R[i] <= to);
    // The index was checked against R alone, so Ereal, Efree and an Ep1546 that is not empty have
    // to be as long as R.
    LabelReadout->setText(
        QStringLiteral("R = ") + Text(GridDistanceText(i)) + QStringLiteral(" км:   Eреальн. = ") +
        value(curves_.Ereal[i]) + between + QStringLiteral("Eсвоб. = ") + value(curves_.Efree[i]) +
        (curves_.Ep1546.empty()
             ? QString()
             : between + QStringLiteral("P.1546-6 = ") + value(curves_.Ep1546[i])) +
        QStringLiteral(" дБмкВ/м") +
        (unphysical ? QStringLiteral("   (Eреальн. здесь без физ. смысла)") : QString()));
    const QRectF plot = Chart()->plotArea();
    const double x = Chart()->mapToPosition(QPointF(curves_.R[i], Emax_), real_).x();
    cursorLine_->setLine(x, plot.top(), x, plot.bottom());
    cursorLine_->show();
}

// Moves the readout along the grid: by single grid steps when `fine`, otherwise by hundredths of
// the axis, about 1 km on a linear axis to 100 km. Without a cursor it starts from the first grid
// point.
void TChartForm::MoveCursorBy(int steps, bool fine) {
    // Signed numbers, so that a step left of index 0 gives -1, which the clamp at the end turns
    // back into 0; an unsigned index would wrap round to a huge one.
    const long last = static_cast<long>(NearestGridIndex(MaxDistance()));
    const long i = static_cast<long>(cursor_.value_or(0));
    long next = i + steps;
    if (!fine) {
        // A hundredth of the axis, as it lies on the screen.
        const double R = kChartFrom + static_cast<double>(i) * kChartStep;
        // Equal steps on the screen are equal factors of distance on a logarithmic axis and equal
        // differences on a linear one.
        const double to = Logarithmic() ? R * std::pow(MaxDistance() / kChartFrom, 0.01 * steps)
                                        : R + (MaxDistance() - kChartFrom) * 0.01 * steps;
        next = static_cast<long>(NearestGridIndex(to));
        // Near the left end of a logarithmic axis a hundredth can be less than half a grid step
        // and round back to the same index; the cursor would then stick there, so it moves by at
        // least one point.
        if (next == i) next = i + steps;
    }
    ShowReadout(static_cast<size_t>(std::clamp(next, 0L, last)));
}

bool TChartForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ChartView->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QChart* chart = Chart();
            // The pointer's position goes from the viewport to the scene and on to the chart,
            // whose coordinates both plotArea and mapToValue use.
            const QPointF at =
                chart->mapFromScene(ChartView->mapToScene(mouse->position().toPoint()));
            // Over the title, the legend or the axis labels the pointer is still in the viewport
            // but at no distance, so the readout is cleared there as well.
            if (curves_.HasCurves() && chart->plotArea().contains(at))
                ShowReadout(NearestGridIndex(chart->mapToValue(at, real_).x()));
            else
                ShowReadout(std::nullopt);
        } else if (event->type() == QEvent::Leave) {
            ShowReadout(std::nullopt);
        }
    } else if (watched == ChartView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool fine = key->modifiers() & Qt::ShiftModifier;
        // A handled key returns true and goes no further; the view would otherwise act on the
        // arrows itself. Other keys, like the mouse events above, go on to their usual handling.
        switch (key->key()) {
            case Qt::Key_Left:
                MoveCursorBy(-1, fine);
                return true;
            case Qt::Key_Right:
                MoveCursorBy(1, fine);
                return true;
            case Qt::Key_Home:
                ShowReadout(0);
                return true;
            case Qt::Key_End:
                ShowReadout(NearestGridIndex(MaxDistance()));
                return true;
            case Qt::Key_Escape:
                ShowReadout(std::nullopt);
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The size of the exported picture in the window's units. The large height lets the radius line
// wrap freely at the given width. The 12 is a margin of 6 on each side, the same that PaintExport
// uses: a view of 800 by 500 with 32 of text gives 800 by 544.
QSizeF TChartForm::ExportSize() const {
    // The chart as the window shows it, and under it the radius line.
    const QRect text = LabelRadius->fontMetrics().boundingRect(
        QRect(0, 0, ChartView->width() - 12, 100000), Qt::TextWordWrap, LabelRadius->text());
    return QSizeF(ChartView->width(), ChartView->height() + text.height() + 12);
}

// Paints in the window's units, and the caller sets any scale: first the view with its title made
// transparent, then the title line by line, and last the radius line under the chart.
void TChartForm::PaintExport(QPainter& painter) {
    const QSizeF size = ExportSize();
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    // The title's lines are written as text of their own: drawn through the
    // chart's rich-text item they would reach an SVG as nothing.
    // The title is the rich-text item above the plot; those of the axes lie
    // beside it and under it.
    QGraphicsTextItem* title = nullptr;
    const double plotTop = Chart()->mapToScene(Chart()->plotArea().topLeft()).y();
    // The marks added by this window are QGraphicsSimpleTextItem, a different type that the cast
    // passes over. If nothing matches, the title is neither hidden nor written again.
    for (QGraphicsItem* item : Chart()->childItems())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text && text->isVisible() && text->sceneBoundingRect().bottom() <= plotTop)
            title = text;
    QPointF titleAt;
    const QBrush titleBrush = Chart()->titleBrush();
    // Hidden by its colour alone: hiding the item would lay the chart out anew.
    if (title) {
        // The 4 is the default margin of a text document, so the lines written by hand start where
        // the item's own text did.
        titleAt = ChartView->mapFromScene(title->scenePos()) + QPointF(4, 4);
        Chart()->setTitleBrush(Qt::transparent);
    }
    ChartView->render(&painter, QRectF(QPointF(0, 0), QSizeF(ChartView->size())),
                      ChartView->rect());
    if (title) {
        // Has to be restored, or the title would stay invisible in the window after the export.
        Chart()->setTitleBrush(titleBrush);
        painter.setFont(Chart()->titleFont());
        painter.setPen(Qt::black);
        const double line = QFontMetricsF(Chart()->titleFont()).lineSpacing();
        const QStringList lines = Chart()->title().split(QStringLiteral("<br>"));
        // drawText takes the baseline, not the top of the line: with a line spacing of 16 the
        // baselines lie 13, 29 and 45 below the start.
        for (qsizetype k = 0; k < lines.size(); ++k)
            painter.drawText(titleAt + QPointF(0, line * static_cast<double>(k + 1) - 3), lines[k]);
    }
    painter.setFont(LabelRadius->font());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(6, ChartView->height() + 6, ChartView->width() - 12,
                            size.height() - ChartView->height()),
                     Qt::TextWordWrap, LabelRadius->text());
}

// Writes the chart to a file and reports the outcome in LabelStatus. Returns an empty text on
// success and the reason otherwise. `width` counts for PNG alone; the other two formats do not use
// it.
QString TChartForm::Export(const QString& fileName, ExportFormat format, int width) {
    QString error;
    try {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else {
            switch (format) {
                case ExportFormat::Png: {
                    // Drawn again at the width asked for, not enlarged from the screen's pixels.
                    const QSizeF size = ExportSize();
                    // With a window 800 wide and a width of 1600 the scale is 2, and the height
                    // grows in the same proportion. Limiting the width here as well covers callers
                    // that did not ask through the dialog.
                    const double scale =
                        std::clamp(width, kExportWidthMin, kExportWidthMax) / size.width();
                    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setRenderHint(QPainter::TextAntialiasing);
                    painter.scale(scale, scale);
                    PaintExport(painter);
                    // The painter has to finish with the image before the image is written.
                    painter.end();
                    QImageWriter writer(&file, "png");
                    if (!writer.write(image)) error = writer.errorString();
                    break;
                }
                case ExportFormat::Svg: {
                    QSvgGenerator svg;
                    svg.setOutputDevice(&file);
                    svg.setSize(ExportSize().toSize());
                    // The view box has the units that PaintExport draws in, so its coordinates
                    // need no scaling.
                    svg.setViewBox(QRectF(QPointF(0, 0), ExportSize()));
                    svg.setTitle(windowTitle());
                    QPainter painter;
                    if (!painter.begin(&svg)) {
                        error = QStringLiteral("SVG не создан");
                    } else {
                        PaintExport(painter);
                        // The generator completes the document when the painting ends, so this has
                        // to come before the file is committed.
                        painter.end();
                    }
                    break;
                }
                case ExportFormat::Tsv: {
                    // What the chart's title and the radius line say, as comments.
                    QStringList lines = Chart()->title().split(QStringLiteral("<br>"));
                    lines << LabelRadius->text();
                    std::vector<std::string> comments;
                    for (const QString& line : lines) comments.push_back(line.toStdString());
                    const std::string text = CurvesTsv(curves_, MaxDistance(), comments);
                    // Fewer bytes written than given counts as a failure; otherwise a cut-off
                    // table would be committed.
                    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
                        static_cast<qint64>(text.size()))
                        error = file.errorString();
                    break;
                }
            }
            // The chosen name shows a complete file or none: the temporary
            // file is renamed only when everything was written.
            if (error.isEmpty() && !file.commit()) error = file.errorString();
            if (!error.isEmpty()) file.cancelWriting();
        }
    } catch (const std::exception& failure) {
        // The QSaveFile has been destroyed without a commit by now, so its temporary file is
        // discarded and a file already under that name stays as it was.
        error = QString::fromUtf8(failure.what());
    }

    QPalette palette = LabelStatus->palette();
    if (error.isEmpty()) {
        LabelStatus->setText(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(fileName));
        // The colour is set on success too, because a failed export before this one may have left
        // the label red.
        palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    } else {
        LabelStatus->setText(QStringLiteral("Не удалось сохранить ") +
                             QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + error);
        palette.setColor(QPalette::WindowText, QColor(180, 0, 0));
    }
    LabelStatus->setPalette(palette);
    return error;
}

void TChartForm::SaveClick() {
    ExportFormat format = ExportFormat::Png;
    // A missing question counts as a cancelled one.
    const QString name = AskExportFile ? AskExportFile(this, format) : QString();
    if (name.isEmpty()) return;
    // Remembered as soon as a name is chosen, so the next dialog opens in this folder even if the
    // width is then cancelled.
    exportFolder_ = QFileInfo(name).absolutePath();
    if (format == ExportFormat::Png) {
        const std::optional<int> width = AskExportWidth ? AskExportWidth(this) : kExportWidth;
        if (!width) return;
        // Offered as the starting value the next time the width is asked for.
        exportWidth_ = *width;
    }
    // The returned error needs no handling here, since Export has already shown it in the window.
    Export(name, format, exportWidth_);
}

// The new window belongs to host.mainWindow, its parent, and is deleted with it.
ChartWindow* CreateChartWindow(const ChartHost& host) {
    return new TChartForm(host);
}
