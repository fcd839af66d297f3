// The chart's scene: the axes, the curves, the threshold and its radii, the
// shades and bounds beneath, and the marks and texts on top, drawn anew for
// every change.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart.h"
#include "chartwords.h"

namespace {

using chartwords::Number;
using chartwords::Text;

// About this many points make a curve: more than the pixels of a wide window.
constexpr size_t kCurvePoints = 1000;
// One line for each bound where the basic curve may step.
constexpr int kBoundSlots = static_cast<int>(kBasicCurveStepsAtMost);
// The distances [km] labelled on the logarithmic axis between its decades.
constexpr double kLogLabels[] = {2, 5, 20, 50, 200, 500};

const QColor kRealColour(0, 90, 200);
const QColor kP1546Colour(220, 120, 0);
// P.1546-6 at 50 %, 10 % and 1 % of time: one colour, a line style each.
const QColor kP1546TimesColour(150, 60, 150);
constexpr Qt::PenStyle kP1546TimesStyles[] = {Qt::DashLine, Qt::DashDotDotLine, Qt::DotLine};
static_assert(std::size(kP1546TimesStyles) == std::size(kP1546Times));

void HideLegendMarker(QChart* chart, QAbstractSeries* series, bool hidden = true) {
    for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(!hidden);
}

QLineSeries* NewLine(const QString& name, const QPen& pen) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    return series;
}

}  // namespace

EAxis FitEAxis(double lowest, double highest, std::optional<double> threshold) {
    if (!(lowest <= highest)) lowest = 0, highest = 100;
    // Whole tens around the curves, within what a field strength can be.
    auto fit = [](double from, double to) {
        EAxis axis;
        axis.Emin = std::clamp(std::floor(from / 10) * 10, kEAxisFloor, kEAxisCeiling - 20);
        axis.Emax = std::clamp(std::ceil(to / 10) * 10, axis.Emin + 20, kEAxisCeiling);
        return axis;
    };
    EAxis axis = fit(lowest, highest);
    // A threshold near the curves, within half their axis, widens it to show
    // its line among them; a farther one would only squash them.
    if (threshold && std::isfinite(*threshold)) {
        const double margin = (axis.Emax - axis.Emin) / 2;
        if (*threshold >= axis.Emin - margin && *threshold <= axis.Emax + margin)
            axis = fit(std::min(lowest, *threshold), std::max(highest, *threshold));
    }
    return axis;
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

    AddAxes(chart);
    // Under everything: the ranges without physical meaning, then the bounds.
    AddShadesAndBounds(chart);
    AddCurves(chart);
    AddTexts(chart);

    connect(chart, &QChart::plotAreaChanged, this, [this] { PlaceMarks(); });
    // The view releases the chart it was made with rather than deleting it.
    QChart* made = ChartView->chart();
    ChartView->setChart(chart);
    if (made != chart) delete made;
    ChartView->setRenderHint(QPainter::Antialiasing);
}

void TChartForm::AddAxes(QChart* chart) {
    axisLinear_ = new QValueAxis;
    axisLinear_->setTickType(QValueAxis::TicksDynamic);
    axisLinear_->setTickAnchor(0);
    axisLinear_->setMinorTickCount(1);
    axisLog_ = new QLogValueAxis;
    axisLog_->setBase(10);
    axisLog_->setMinorTickCount(8);
    axisE_ = new QValueAxis;
    axisE_->setTickType(QValueAxis::TicksDynamic);
    axisE_->setTickAnchor(0);
    axisE_->setTitleText(tr("E, дБмкВ/м"));
    for (QAbstractAxis* axis :
         std::initializer_list<QAbstractAxis*>{axisLinear_, axisLog_, axisE_}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
    axisLinear_->setLabelFormat(QStringLiteral("%g"));
    axisLog_->setLabelFormat(QStringLiteral("%g"));
    axisE_->setLabelFormat(QStringLiteral("%g"));
    axisLinear_->setTitleText(tr("расстояние, км"));
    axisLog_->setTitleText(tr("расстояние, км"));
    chart->addAxis(axisLinear_, Qt::AlignBottom);
    chart->addAxis(axisLog_, Qt::AlignBottom);
    axisLog_->hide();
    chart->addAxis(axisE_, Qt::AlignLeft);
}

void TChartForm::Attach(QChart* chart, QAbstractSeries* series) {
    chart->addSeries(series);
    series->attachAxis(axisLinear_);
    series->attachAxis(axisE_);
}

void TChartForm::AddShadesAndBounds(QChart* chart) {
    for (int i = 0; i < 2; ++i) {
        // An area series does not own its two boundary lines.
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        auto* area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        area->setName(tr("без физ. смысла"));
        area->setColor(QColor(128, 128, 128, 60));
        area->setBorderColor(Qt::transparent);
        shades_.push_back(area);
        Attach(chart, area);
    }
    QPen boundPen(QColor(110, 110, 110));
    boundPen.setStyle(Qt::DotLine);
    boundPen.setWidthF(1);
    for (int i = 0; i < kBoundSlots; ++i) {
        QLineSeries* line = NewLine(tr("границы участков"), boundPen);
        boundLines_.push_back(line);
        Attach(chart, line);
        auto* label = new QGraphicsSimpleTextItem(chart);
        label->setFont(font());
        label->setBrush(QColor(90, 90, 90));
        label->setRotation(-90);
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
    free_ = NewLine(tr("Eсвоб."), freePen);
    Attach(chart, free_);
    QPen p1546Pen(kP1546Colour);
    p1546Pen.setWidthF(2);
    p1546_ = NewLine(QStringLiteral("P.1546-6"), p1546Pen);
    Attach(chart, p1546_);
    for (const Qt::PenStyle style : kP1546TimesStyles) {
        QPen pen(kP1546TimesColour);
        pen.setStyle(style);
        pen.setWidthF(1.5);
        p1546Times_.push_back(NewLine(QString(), pen));
        Attach(chart, p1546Times_.back());
        p1546Times_.back()->hide();
        HideLegendMarker(chart, p1546Times_.back());
    }
    QPen realPen(kRealColour);
    realPen.setWidthF(2);
    real_ = NewLine(tr("Eреальн."), realPen);
    Attach(chart, real_);
    QPen thresholdPen(QColor(200, 30, 30));
    thresholdPen.setStyle(Qt::DashDotLine);
    thresholdPen.setWidthF(1.5);
    thresholdLine_ = NewLine(tr("порог"), thresholdPen);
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
    HideLegendMarker(chart, radius_);
    HideLegendMarker(chart, radiusP1546_);
}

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
        notes.prepend(tr("P.1546-6 также при t = ") + chartwords::P1546Times() + tr(" % времени"));
    notes.prepend(InputsLine());
    QString title = notes.join(QStringLiteral("<br>"));
    if (Chart()->title() != title) Chart()->setTitle(title);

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
    axisLinear_->setTickInterval(Rmax <= 100 ? 10 : Rmax <= 200 ? 20 : 100);
}

std::vector<QList<QPointF>> TChartForm::CurvePoints(const std::vector<size_t>& indices) const {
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
            if ((k == 1 && !freePoint) || i >= values[k]->size()) continue;
            const double E = (*values[k])[i];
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
    lines.resize(series.size());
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
    const double span = Emax_ - Emin_;
    axisE_->setTickInterval(span <= 120 ? 10 : span <= 240 ? 20 : 50);
    // A value far beyond the axis is drawn at a bounded distance from it: the
    // part of the line inside the plot hardly moves, and the painting never
    // meets coordinates of astronomical size.
    for (QList<QPointF>& points : lines)
        for (QPointF& point : points)
            point.setY(std::clamp(point.y(), Emin_ - 4 * span, Emax_ + 4 * span));
    for (size_t k = 0; k < series.size(); ++k) series[k]->replace(lines[k]);

    p1546_->setName(chartwords::P1546CurveName(curves_, ComboEnvironment->currentIndex()));
    for (QLineSeries* line : {real_, free_, p1546_})
        HideLegendMarker(Chart(), line, !curves_.HasCurves());
    // The curves at 50 %, 10 % and 1 % of time are drawn only while asked for;
    // their entries are short, for the legend gives each the same width.
    for (size_t k = 0; k < p1546Times_.size(); ++k) {
        const bool shown = curves_.HasCurves() && k < curves_.p1546Times.size();
        if (shown) {
            const ChartP1546TimeCurve& curve = curves_.p1546Times[k];
            p1546Times_[k]->setName(chartwords::P1546TimeCurveName(curve));
        }
        // Hidden, not only empty: an empty line still leaves its pen in an SVG.
        p1546Times_[k]->setVisible(shown);
        HideLegendMarker(Chart(), p1546Times_[k], !shown);
    }
    return {lowest, highest};
}

void TChartForm::DrawThreshold(double Rmax, double lowest, double highest) {
    QList<QPointF> threshold, radius, radiusP1546;
    QStringList above, below;  // what lies beyond the axis, told at its edges
    if (curves_.HasCurves() && highest > Emax_)
        above << tr("кривые до ") + Number(highest) + tr(" дБмкВ/м");
    if (curves_.HasCurves() && lowest < Emin_)
        below << tr("кривые до ") + Number(lowest) + tr(" дБмкВ/м");
    if (threshold_ && std::isfinite(*threshold_) && curves_.HasCurves()) {
        const QString name = tr("порог ") + Number(*threshold_);
        thresholdLine_->setName(name);
        if (*threshold_ > Emax_) {
            above << name + tr(" дБмкВ/м");
        } else if (*threshold_ < Emin_) {
            below << name + tr(" дБмкВ/м");
        } else {
            threshold = {QPointF(kChartFrom, *threshold_), QPointF(Rmax, *threshold_)};
            if (coverage_.radius && *coverage_.radius <= Rmax)
                radius.append(QPointF(*coverage_.radius, *threshold_));
            if (coverageP1546_.radius && *coverageP1546_.radius <= Rmax)
                radiusP1546.append(QPointF(*coverageP1546_.radius, *threshold_));
        }
    }
    aboveAxis_->setText(tr("▲ выше шкалы: ") + above.join(QStringLiteral("; ")));
    aboveAxis_->setVisible(!above.isEmpty());
    belowAxis_->setText(tr("▼ ниже шкалы: ") + below.join(QStringLiteral("; ")));
    belowAxis_->setVisible(!below.isEmpty());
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
    HideLegendMarker(Chart(), shades_[0], !anyShade);
}

void TChartForm::DrawBounds(double Rmax) {
    bool anyBound = false;
    for (size_t k = 0; k < boundLines_.size(); ++k) {
        QList<QPointF> line;
        if (curves_.HasCurves() && k < curves_.bounds.size() && curves_.bounds[k] <= Rmax) {
            const double R = curves_.bounds[k];
            line = {QPointF(R, Emin_), QPointF(R, Emax_)};
            boundLabels_[k]->setText(R == curves_.Rlos ? tr("Rпрям.вид. ") + Number(RoundToTenth(R))
                                                       : Number(R));
            anyBound = true;
        }
        boundLines_[k]->replace(line);
        boundLabels_[k]->setVisible(!line.isEmpty());
    }
    HideLegendMarker(Chart(), boundLines_[0], !anyBound);
}

void TChartForm::PlaceMarks() {
    QChart* chart = Chart();
    const QRectF plot = chart->plotArea();
    // The legend lays its entries out again when one is hidden or shown.
    chart->legend()->layout()->invalidate();
    for (size_t k = 0; k < boundLabels_.size(); ++k) {
        QGraphicsSimpleTextItem* label = boundLabels_[k];
        if (!label->isVisible() || k >= curves_.bounds.size()) continue;
        const QPointF at = chart->mapToPosition(QPointF(curves_.bounds[k], Emax_), real_);
        const QRectF box = label->boundingRect();
        // Upright along the left of its line, from the top of the plot.
        label->setPos(at.x() - box.height(), plot.top() + box.width() + 4);
    }
    const bool logarithmic = Logarithmic();
    for (size_t k = 0; k < logLabels_.size(); ++k) {
        QGraphicsSimpleTextItem* label = logLabels_[k];
        label->setVisible(logarithmic && kLogLabels[k] <= MaxDistance());
        if (!label->isVisible()) continue;
        const double x = chart->mapToPosition(QPointF(kLogLabels[k], Emin_), real_).x();
        label->setPos(x - label->boundingRect().width() / 2, plot.bottom() + 6);
    }
    // The radius on the distance axis: a mark above it with its figure.
    const std::optional<double> radii[] = {coverage_.radius, coverageP1546_.radius};
    for (size_t k = 0; k < radiusMarks_.size(); ++k) {
        QGraphicsSimpleTextItem* mark = radiusMarks_[k];
        const bool shown = curves_.HasCurves() && threshold_ && radii[k] &&
                           *radii[k] <= MaxDistance() && (k == 1 || curves_.realNote.empty());
        mark->setVisible(shown);
        if (!shown) continue;
        mark->setText(QStringLiteral("▼") + Number(*radii[k]));
        const double x = chart->mapToPosition(QPointF(*radii[k], Emin_), real_).x();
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
    ShowReadout(cursor_);
}
