// The chart window itself: its controls, the curves recomputed when the
// inputs change, the coverage of the threshold, and the readout under the
// mouse and the keys. The drawing is in chartscene.cpp, the exports in
// chartexport.cpp, the texts in chartwords.cpp.
#include "chart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "chartwords.h"
#include "coverage.h"
#include "extfunc.h"

namespace {

// The maximum distances the window offers [km], in the order of its list.
constexpr double kMaxDistances[] = {50, 100, 200, 600, 1000};

// The receiver's surroundings of P.1546-6, in the order of the window's list.
constexpr p1546::Environment kEnvironments[] = {
    p1546::Environment::Rural, p1546::Environment::Suburban, p1546::Environment::Urban,
    p1546::Environment::DenseUrban};

}  // namespace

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

TChartForm::TChartForm(const ChartHost& host) : QWidget(host.mainWindow, Qt::Window), host_(host) {
    setupUi(this);
    SetUpExport();
    BuildChart();
    LabelReadout->setText(chartwords::ReadoutHint());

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
    ChartView->viewport()->setMouseTracking(true);
    ChartView->viewport()->installEventFilter(this);
    ChartView->installEventFilter(this);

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
        if (!sigmaRead && curves_.HasCurves()) {
            curves_.Ep1546.clear();
            curves_.Ep1546Exact.clear();
            curves_.p1546Warnings.clear();
            curves_.p1546Note = tr("σ мест — не число").toStdString();
            for (ChartP1546TimeCurve& curve : curves_.p1546Times) {
                curve.E.clear();
                curve.note = curves_.p1546Note;
            }
        }
    } catch (const std::exception& failure) {
        curves_ = ChartCurves{};
        curves_.note = failure.what();
    }
}

void TChartForm::UpdateCoverage() {
    threshold_.reset();
    try {
        threshold_ = TextToReal(EditThreshold->text().toStdString());
    } catch (const EFailure&) {
    }
    coverage_ = ChartCoverage{};
    coverageP1546_ = ChartCoverage{};
    coverageNotes_.clear();
    if (threshold_ && curves_.HasCurves()) {
        coverage_ = CoverageOf(curves_.R, curves_.Ereal, *threshold_);
        coverageP1546_ =
            CoverageOf(curves_.R, curves_.Ep1546Exact, *threshold_, CoverageRule::Itself);
        // What polemer-cli coverage warns of for the same stretches: one that
        // begins at a bound where the formulas step may owe itself to the step,
        // and beyond the basic curve's laws the value has no physical meaning.
        if (curves_.realNote.empty())
            coverageNotes_ =
                chartwords::CoverageNoteTexts(FormulaCoverageNotes(curves_, *threshold_), curves_);
    }
    const QString text = chartwords::RadiusText(threshold_, curves_, coverage_, coverageP1546_);
    LabelRadius->setText(text);
    LabelRadius->setAccessibleDescription(text);  // a result: what a screen reader reads
}

QStringList TChartForm::Notes() const {
    return chartwords::MethodNotes(curves_, host_.readInputs(), coverageNotes_);
}

QString TChartForm::InputsLine() const {
    const QString line =
        chartwords::InputsLine(curves_, host_.readInputs(), ComboEnvironment->currentIndex(),
                               EditSigma->text(), EditThreshold->text());
    // A header wider than the chart (a large scale of the screen, a narrow
    // window) takes a smaller font, down to three quarters, rather than
    // being cut off.
    QFont font = this->font();
    const int room = ChartView->viewport()->width() - 40;
    const int wide = QFontMetrics(font).horizontalAdvance(line);
    if (room > 0 && wide > room)
        font.setPointSizeF(font.pointSizeF() * std::max(0.75, double(room) / wide));
    if (Chart()->titleFont() != font) Chart()->setTitleFont(font);
    return line;
}

void TChartForm::ShowReadout(std::optional<size_t> index) {
    cursor_ = index;
    if (!index || !curves_.HasCurves() || *index >= curves_.R.size() ||
        curves_.R[*index] > MaxDistance() + kChartStep / 2) {
        cursorLine_->hide();
        LabelReadout->setText(curves_.HasCurves() ? chartwords::ReadoutHint() : QString());
        return;
    }
    const size_t i = *index;
    LabelReadout->setText(chartwords::Readout(curves_, i));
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
            const QPointF at =
                chart->mapFromScene(ChartView->mapToScene(mouse->position().toPoint()));
            if (curves_.HasCurves() && chart->plotArea().contains(at))
                ShowReadout(NearestGridIndex(chart->mapToValue(at, real_).x()));
            else
                ShowReadout(std::nullopt);
        } else if (event->type() == QEvent::Leave) {
            ShowReadout(std::nullopt);
        }
    } else if (watched == ChartView && event->type() == QEvent::Resize) {
        // The header's lines follow the chart's width.
        Safely([this] { Redraw(); });
    } else if (watched == ChartView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool fine = key->modifiers() & Qt::ShiftModifier;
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

// The new window belongs to host.mainWindow, its parent, and is deleted with it.
ChartWindow* CreateChartWindow(const ChartHost& host) {
    return new TChartForm(host);
}
