#include "mainform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <array>
#include <exception>

#include "about.h"
#include "attfid.h"
#include "bldns.h"
#include "chartloader.h"
#include "extfunc.h"
#include "fieldstrength.h"
#include "formkit.h"
#include "maploader.h"
#include "mathfunc.h"
#include "reports.h"
#include "resultswords.h"

namespace {

// The panel's text: lime while it shows the results of the inputs in the
// window, grey while a failed calculation has left earlier results standing.
const QColor kCurrentResults(0x00, 0xFF, 0x00);
const QColor kEarlierResults(0x80, 0x80, 0x80);

QString TextOf(const QWidget* field) {
    if (const auto* box = qobject_cast<const QComboBox*>(field)) return box->currentText();
    return static_cast<const QLineEdit*>(field)->text();
}

// The eleven inputs in the window's reading order, down the left column and
// then the right: the field of each and its text in the record.
struct InputField {
    const QWidget* field;
    std::string FieldStrengthInputs::*text;
};

std::array<InputField, 11> InputFields(const TGenForm& form) {
    return {{
        {form.Edit1, &FieldStrengthInputs::distance},
        {form.Edit4, &FieldStrengthInputs::density},
        {form.Edit8, &FieldStrengthInputs::terrain},
        {form.ComboBox1, &FieldStrengthInputs::txHeight},
        {form.ComboBox2, &FieldStrengthInputs::rxHeight},
        {form.ComboBox5, &FieldStrengthInputs::locations},
        {form.ComboBox6, &FieldStrengthInputs::time},
        {form.ComboBox4, &FieldStrengthInputs::band},
        {form.Edit5, &FieldStrengthInputs::power},
        {form.Edit7, &FieldStrengthInputs::gain},
        {form.Edit6, &FieldStrengthInputs::feederLoss},
    }};
}

// A locked field takes the window's colour, so that it reads as not editable; an
// open one the colour of an edit box.
void SetFieldEnabled(QLineEdit* edit, bool enabled) {
    edit->setEnabled(enabled);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(enabled ? QPalette::Base : QPalette::Window));
    edit->setPalette(palette);
}

}  // namespace

TGenForm::TGenForm(QWidget* parent) : QMainWindow(parent) {
    setupUi(this);
    // The .ui geometry of a top-level window gives only its size. The controls
    // have fixed places, so the window has a fixed size: smaller would hide
    // the results, larger would only add empty space.
    move(233, 83);
    setFixedSize(361, 401 + menuBar()->sizeHint().height());

    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6}) {
        // Completion would finish "1" as "10" while the user types; the lists are
        // only suggestions and the text stays as typed.
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    // The transmitting height "37,5" is written for the separator in force, so
    // that it can be read whatever the user's settings.
    ComboBox1->setItemText(1, QString::fromStdString(RealToText(37.5)));

    for (QLabel* label :
         {Label1, Label2, Label3, Label4, Label5, Label8, Label11, Label12, Label14})
        FitLabel(*label);
    const std::pair<QLabel*, QWidget*> besideFields[] = {
        {Label1, Edit1},     {Label2, ComboBox1}, {Label3, ComboBox2}, {Label4, ComboBox5},
        {Label5, ComboBox6}, {Label8, ComboBox4}, {Label11, Edit5},    {Label14, Edit7},
    };
    for (const auto& [label, field] : besideFields) AlignWithField(*label, *field);

    SetFieldEnabled(Edit4, false);
    SetFieldEnabled(Edit8, false);

    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, Qt::black);
    panel.setColor(QPalette::WindowText, kCurrentResults);
    Panel1->setPalette(panel);
    Label6->setPalette(panel);

    // The results can be selected, by mouse and by keyboard, and copied. The
    // panel becomes selectable when it takes the focus, by a click or by Tab
    // (see ShowResults).
    Label6->setFocusPolicy(Qt::StrongFocus);
    Label6->installEventFilter(this);
    actCopy = new QAction(tr("Копировать"), this);
    actCopy->setShortcut(QKeySequence::Copy);
    addAction(actCopy);
    for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Label6}) {
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
        w->addAction(actCopy);
    }
    // An edit box takes Ctrl+C for itself even when nothing in it is selected;
    // the key then copies the results instead.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);
    for (QComboBox* box : findChildren<QComboBox*>()) box->installEventFilter(this);

    connect(Edit1, &QLineEdit::textChanged, this, &TGenForm::Edit1Change);
    connect(Edit4, &QLineEdit::textChanged, this, &TGenForm::Edit4Change);
    connect(Edit5, &QLineEdit::textChanged, this, &TGenForm::Edit5Change);
    connect(Edit6, &QLineEdit::textChanged, this, &TGenForm::Edit6Change);
    connect(Edit7, &QLineEdit::textChanged, this, &TGenForm::Edit7Change);
    connect(Edit8, &QLineEdit::textChanged, this, &TGenForm::Edit8Change);
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TGenForm::ComboBox1Change);
    connect(ComboBox2, &QComboBox::editTextChanged, this, &TGenForm::ComboBox2Change);
    connect(ComboBox3, &QComboBox::editTextChanged, this, &TGenForm::ComboBox3Change);
    connect(ComboBox4, &QComboBox::editTextChanged, this, &TGenForm::ComboBox4Change);
    connect(ComboBox5, &QComboBox::editTextChanged, this, &TGenForm::ComboBox5Change);
    connect(ComboBox6, &QComboBox::editTextChanged, this, &TGenForm::ComboBox6Change);
    connect(Button1, &QPushButton::clicked, this, &TGenForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TGenForm::Button2Click);
    connect(mnuChart, &QAction::triggered, this, &TGenForm::mnuChartClick);
    connect(mnuMap, &QAction::triggered, this, &TGenForm::mnuMapClick);
    connect(mnuAbout, &QAction::triggered, this, &TGenForm::mnuAboutClick);
    connect(actCopy, &QAction::triggered, this, &TGenForm::CopyResults);

    ChartHost chartHost;
    chartHost.mainWindow = this;
    chartHost.readInputs = [this] { return InputsOf(*this); };
    chart_ = std::make_unique<ChartLoader>(std::move(chartHost));
    MapHost mapHost;
    mapHost.mainWindow = this;
    mapHost.station = [this] { return StationOf(*this); };
    map_ = std::make_unique<MapLoader>(std::move(mapHost));

    // The density dialog has chosen its first class as it is made; the window
    // takes it once connected.
    density_ = new TBlDnsForm(this);
    connect(density_, &TBlDnsForm::DensityChosen, this, &TGenForm::DensityChosen);
    DensityChosen(density_->Density());
    feeder_ = new TAttFidForm(this, [this] { return FrequencyMHz; });
    connect(feeder_, &TAttFidForm::FeederLossComputed, this, &TGenForm::FeederLossComputed);
    about_ = new TAboutBox(this);

    Edit1->setFocus();
}

// The dialogs, the chart and the map window are children and go with the
// window; the loaders only hold them.
TGenForm::~TGenForm() = default;

bool TGenForm::event(QEvent* event) {
    const bool shown = event->type() == QEvent::Show && !event->spontaneous();
    if (shown) KeepOnScreen(*this);
    // The first showing stands in for an activation that does not come: without
    // a window manager the window is shown but never activated.
    if (event->type() == QEvent::WindowActivate || shown) Form1Activate();
    return QMainWindow::event(event);
}

bool TGenForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label6 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The selection stays while the panel's menu is open or another window
        // is in front, and goes when another control takes the focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (event->type() == QEvent::FocusIn ||
            (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)) {
            Label6->setTextInteractionFlags(event->type() == QEvent::FocusIn
                                                ? Qt::TextSelectableByMouse |
                                                      Qt::TextSelectableByKeyboard
                                                : Qt::NoTextInteraction);
            // The flags set a focus policy of their own.
            Label6->setFocusPolicy(Qt::StrongFocus);
        }
    }
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // A combo box hands the key to its own edit box directly.
        const auto* box = qobject_cast<QComboBox*>(watched);
        const auto* edit = box != nullptr ? box->lineEdit() : qobject_cast<QLineEdit*>(watched);
        if (edit != nullptr && !edit->hasSelectedText()) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TGenForm::Form1Activate() {
    // Only the first activation recalculates. Every closing of a dialog or
    // message box activates the window again; with inputs that raise a report,
    // recalculating there would bring the report back at every close, without end.
    // Nothing is lost: every change of an input recalculates by itself.
    if (activatedOnce_) return;
    activatedOnce_ = true;
    Recalculate();
}

void TGenForm::Edit1Change() {
    Recalculate();
}
void TGenForm::Edit4Change() {
    Recalculate();
}
void TGenForm::Edit5Change() {
    Recalculate();
}
void TGenForm::Edit6Change() {
    Recalculate();
}
void TGenForm::Edit7Change() {
    Recalculate();
}
void TGenForm::Edit8Change() {
    Recalculate();
}
void TGenForm::ComboBox1Change() {
    Recalculate();
}
void TGenForm::ComboBox2Change() {
    Recalculate();
}
void TGenForm::ComboBox4Change() {
    Recalculate();
}
void TGenForm::ComboBox5Change() {
    Recalculate();
}
void TGenForm::ComboBox6Change() {
    Recalculate();
}

void TGenForm::ComboBox3Change() {
    Guarded([this] {
        SetFieldEnabled(Edit8, false);
        // dh [m] of each category of terrain, in the order of the list; the
        // last item is the exact value, typed in. A text typed into the box
        // counts when it is an item's, letter for letter.
        static constexpr double kCategoryDh[] = {15, 50, 110, 275};
        const int category = ComboBox3->findText(ComboBox3->currentText());
        if (category >= 0 && category < static_cast<int>(std::size(kCategoryDh))) {
            // Writing recalculates through Edit8Change, unless the value stays.
            Edit8->setText(QString::fromStdString(RealToText(kCategoryDh[category])));
            return;
        }
        if (category == static_cast<int>(std::size(kCategoryDh))) {
            Edit8->setText(QStringLiteral("50"));
            SetFieldEnabled(Edit8, true);
            Edit8->setFocus();
        }
    });
}

void TGenForm::Button1Click() {
    Guarded([this] { density_->exec(); });
}

void TGenForm::Button2Click() {
    Guarded([this] { feeder_->exec(); });
}

void TGenForm::mnuChartClick() {
    Guarded([this] {
        chart_->Show();
        LinkThresholds();
    });
}

void TGenForm::mnuMapClick() {
    Guarded([this] {
        map_->Show();
        LinkThresholds();
    });
}

void TGenForm::LinkThresholds() {
    const auto field = [](QWidget* window) {
        return window ? window->findChild<QLineEdit*>(QStringLiteral("EditThreshold")) : nullptr;
    };
    const struct {
        QPointer<QLineEdit>& edit;
        QLineEdit* now;
    } windows[] = {
        {chartThreshold_, field(chart_->Window() ? chart_->Window()->Widget() : nullptr)},
        {mapThreshold_, field(map_->Window() ? map_->Window()->Widget() : nullptr)},
    };
    for (const auto& w : windows) {
        if (w.now == nullptr || w.edit == w.now) continue;
        w.edit = w.now;
        // A window opened later takes the threshold of the one already open.
        if (threshold_.isNull())
            threshold_ = w.now->text();
        else
            w.now->setText(threshold_);
        connect(w.now, &QLineEdit::textChanged, this, [this](const QString& text) {
            threshold_ = text;
            // A write of the same text emits nothing: the two do not echo.
            for (QLineEdit* edit : {chartThreshold_.data(), mapThreshold_.data()})
                if (edit != nullptr && edit->text() != text) edit->setText(text);
        });
    }
}

void TGenForm::mnuAboutClick() {
    Guarded([this] { about_->exec(); });
}

void TGenForm::DensityChosen(int32_t N) {
    // The write recalculates at once, behind the open dialog.
    Guarded([this, N] { Edit4->setText(QString::fromStdString(IntToText(N))); });
}

void TGenForm::FeederLossComputed(const QString& loss) {
    Edit6->setText(loss);
}

void TGenForm::CopyResults() {
    // The selection's lines come as paragraph separators.
    const QString text = Label6->hasSelectedText() ? Label6->selectedText()
                                                         .replace(QChar::ParagraphSeparator, u'\n')
                                                         .replace(QChar::LineSeparator, u'\n')
                                                   : ResultsReport();
    QApplication::clipboard()->setText(text);
}

QString TGenForm::ResultsReport() const {
    QString report;
    for (const InputField& input : InputFields(*this))
        report += input.field->accessibleName() + QStringLiteral(": ") +
                  QString::fromStdString(resultsInputs_.*input.text) + u'\n';
    // The panel's text: blank lines part the results; a message runs over two
    // lines, which join into one.
    for (QString paragraph : Label6->text().split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        report += paragraph.replace(u'\n', u' ') + u'\n';
    return report;
}

void TGenForm::Recalculate() {
    Guarded([this] {
        try {
            ShowResults(CalculateFieldStrength(*this));
        } catch (...) {
            // A failure leaves the previous results standing, dimmed until a
            // calculation succeeds again.
            SetResultsCurrent(false);
            throw;
        }
        resultsInputs_ = InputsOf(*this);
        SetResultsCurrent(true);
    });
    // The chart and the map follow every change, whatever the panel shows.
    chart_->InputsChanged();
    Guarded([this] { map_->StationChanged(); });
}

void TGenForm::ShowResults(const std::string& text) {
    // A label that can be selected or take the focus holds its text as a
    // document, whose layout costs four times a keystroke's whole recalculation.
    // The panel needs one only while it has the focus; otherwise its text is
    // written as plain text.
    const bool focused = Label6->hasFocus();
    if (!focused) Label6->setFocusPolicy(Qt::NoFocus);
    Label6->setText(QString::fromStdString(text));
    Label6->adjustSize();
    if (!focused) Label6->setFocusPolicy(Qt::StrongFocus);
}

void TGenForm::SetResultsCurrent(bool current) {
    if (current == resultsCurrent_) return;
    resultsCurrent_ = current;
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, current ? kCurrentResults : kEarlierResults);
    Label6->setPalette(palette);
    const QString note = current ? QString() : tr("результаты для прежних данных");
    Label6->setAccessibleDescription(note);
    Label6->setToolTip(note);
}

FieldStrengthInputs InputsOf(const TGenForm& form) {
    FieldStrengthInputs in;
    for (const InputField& input : InputFields(form))
        in.*input.text = TextOf(input.field).toStdString();
    return in;
}

MapStation StationOf(const TGenForm& form) {
    MapStation station;
    const FieldStrengthInputs in = InputsOf(form);
    // The main window has reported this calculation's maths errors already.
    const ThreadMathErrorReport quiet([](const char*, const char*) {});
    FieldStrengthResult result;
    try {
        result = CalculateFieldStrengthResult(in);
    } catch (const std::exception& failure) {
        station.note = failure.what();
        return station;
    }
    station.f = result.frequencyMHz;
    if (result.outcome != Outcome::Results) {
        station.note = ResultsWords(result).toStdString();
        std::replace(station.note.begin(), station.note.end(), '\n', ' ');
        return station;
    }
    station.erp = RoundToTenth(result.ERP);
    // The results stand, so every number text among them reads.
    station.ha = TextToReal(in.txHeight);
    station.h2 = TextToReal(in.rxHeight);
    station.pL = TextToReal(in.locations);
    station.pT = TextToReal(in.time);
    return station;
}

std::string CalculateFieldStrength(TGenForm& form) {
    const FieldStrengthInputs in = InputsOf(form);
    // The feeder dialog takes the band's frequency even when the calculation fails.
    form.FrequencyMHz = BandFrequency(ParseBand(in.band));
    return ResultsWords(CalculateFieldStrengthResult(in)).toStdString();
}
