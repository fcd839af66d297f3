#include "attfid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>

#include "extfunc.h"
#include "feederloss.h"
#include "formkit.h"
#include "reports.h"

TAttFidForm::TAttFidForm(QWidget* parent, std::function<double()> frequencyMHz)
    : QDialog(parent), frequencyMHz_(std::move(frequencyMHz)) {
    setupUi(this);
    MakeFixedDialog(*this);
    for (QLabel* label : {Label2, Label3, Label4, Label5}) FitLabel(*label);
    AlignWithField(*Label3, *Edit3);
    AlignWithField(*Label4, *Edit4);
    AlignWithField(*Label2, *Edit2);
    move(343, 263);
    // The attenuation "0,01" is written for the separator in force: written for
    // a comma only, it could not be read under a point and the dialog would
    // answer "ошибка" the moment it opens.
    Edit3->setText(QString::fromStdString(DefaultAttenuationText()));

    connect(Edit2, &QLineEdit::textChanged, this, &TAttFidForm::Edit2Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TAttFidForm::Edit3Change);
    connect(Edit4, &QLineEdit::textChanged, this, &TAttFidForm::Edit4Change);
    connect(Button1, &QPushButton::clicked, this, &TAttFidForm::Button1Click);
}

void TAttFidForm::Edit2Change() {
    WriteFeederLoss();
}
void TAttFidForm::Edit3Change() {
    WriteFeederLoss();
}
void TAttFidForm::Edit4Change() {
    WriteFeederLoss();
}
void TAttFidForm::AttFidFormActivate() {
    WriteFeederLoss();
}

void TAttFidForm::Button1Click() {
    close();
}

void TAttFidForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) KeepOnScreen(*this);
    QDialog::showEvent(event);
    // Computed when shown, for the band of the main window's latest
    // calculation; not when the dialog gets the focus back from a message box,
    // which would raise a failing computation's report again at every close.
    if (!event->spontaneous()) AttFidFormActivate();
}

void TAttFidForm::keyPressEvent(QKeyEvent* event) {
    if (!SwallowEscape(event)) QDialog::keyPressEvent(event);
}

void TAttFidForm::WriteFeederLoss() {
    // A failure reports nothing to the main window: its Edit6 keeps its text.
    Guarded([this] {
        emit FeederLossComputed(
            QString::fromStdString(CalculateFeederLoss(*this, frequencyMHz_())));
    });
}

std::string CalculateFeederLoss(const TAttFidForm& dialog, double frequencyMHz) {
    FeederLossInputs in;
    in.length = dialog.Edit2->text().toStdString();
    in.attenuation = dialog.Edit3->text().toStdString();
    in.atFrequency = dialog.Edit4->text().toStdString();
    return CalculateFeederLoss(in, frequencyMHz);
}
