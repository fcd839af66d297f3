#include "mainform.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include "about.h"
#include "attfid.h"
#include "bldns.h"
#include "chart.h"
#include "extfunc.h"
#include "fieldstrength.h"
#include "formkit.h"
#include "reports.h"

TGenForm* GenForm = nullptr;

namespace {

std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}
std::string TextOf(const QComboBox* box) {
    return box->currentText().toStdString();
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
    // The .ui geometry of a top-level window gives only its size.
    move(233, 83);
    resize(361, 401 + menuBar()->sizeHint().height());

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

    SetFieldEnabled(Edit4, false);
    SetFieldEnabled(Edit8, false);

    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, Qt::black);
    panel.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    Panel1->setPalette(panel);
    Label6->setPalette(panel);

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
    connect(mnuAbout, &QAction::triggered, this, &TGenForm::mnuAboutClick);

    Edit1->setFocus();
}

bool TGenForm::event(QEvent* event) {
    // The first showing stands in for an activation that does not come: without
    // a window manager the window is shown but never activated.
    if (event->type() == QEvent::WindowActivate ||
        (event->type() == QEvent::Show && !event->spontaneous()))
        Form1Activate();
    return QMainWindow::event(event);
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
        const QString category = ComboBox3->currentText();
        // dh [m] of each category of terrain.
        static const struct {
            const char* name;
            double dh;
        } kCategories[] = {
            {"равнинный", 15},
            {"среднепересеченный", 50},
            {"сильнопересеченный", 110},
            {"гористый", 275},
        };
        for (const auto& c : kCategories) {
            if (category == QString::fromUtf8(c.name)) {
                // Writing recalculates through Edit8Change, unless the value stays.
                Edit8->setText(QString::fromStdString(RealToText(c.dh)));
                return;
            }
        }
        if (category == QStringLiteral("точное значение")) {
            Edit8->setText(QStringLiteral("50"));
            SetFieldEnabled(Edit8, true);
            Edit8->setFocus();
        }
    });
}

void TGenForm::Button1Click() {
    Guarded([] { BlDnsForm->exec(); });
}

void TGenForm::Button2Click() {
    Guarded([] { AttFidForm->exec(); });
}

void TGenForm::mnuChartClick() {
    Guarded([] { ShowChart(); });
}

void TGenForm::mnuAboutClick() {
    Guarded([] { AboutBox->exec(); });
}

void TGenForm::Recalculate() {
    // A failure leaves the previous results standing.
    Guarded([this] { ShowResults(CalculateFieldStrength(*this)); });
    // The chart follows every change, whatever the panel shows.
    if (ChartForm) ChartForm->InputsChanged();
}

void TGenForm::ShowResults(const std::string& text) {
    Label6->setText(QString::fromStdString(text));
    Label6->adjustSize();
}

FieldStrengthInputs InputsOf(const TGenForm& form) {
    FieldStrengthInputs in;
    in.band = TextOf(form.ComboBox4);
    in.power = TextOf(form.Edit5);
    in.feederLoss = TextOf(form.Edit6);
    in.gain = TextOf(form.Edit7);
    in.terrain = TextOf(form.Edit8);
    in.txHeight = TextOf(form.ComboBox1);
    in.rxHeight = TextOf(form.ComboBox2);
    in.distance = TextOf(form.Edit1);
    in.locations = TextOf(form.ComboBox5);
    in.time = TextOf(form.ComboBox6);
    in.density = TextOf(form.Edit4);
    return in;
}

std::string CalculateFieldStrength(TGenForm& form) {
    return CalculateFieldStrength(InputsOf(form), form.FrequencyMHz);
}
