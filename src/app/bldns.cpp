/*
 * Lets the user pick one of six radio buttons and turns the choice into a percentage. Each
 * button's handler ends in WriteDensity, which stores the number and emits DensityChosen, so the
 * stored value and the reported one agree. The constructor connects the buttons and then sets the
 * first class, 0 %. Closing the dialog leaves the density as it was.
 */
#include "bldns.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>

#include "formkit.h"

TBlDnsForm::TBlDnsForm(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    MakeFixedDialog(*this);
    for (QLabel* label : {Label1}) FitLabel(*label);
    AlignWithField(*Label1, *RadioButton6);
    move(593, 103);

    // A class is chosen when its button becomes checked, by mouse or keyboard;
    // clicking the checked button again chooses nothing.
    const auto onChecked = [this](QRadioButton* button, void (TBlDnsForm::*handler)()) {
        // The signal also comes from a button being unchecked; without the test on `checked` that
        // button would report its class too.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked) (this->*handler)();
        });
    };
    onChecked(RadioButton6, &TBlDnsForm::RadioButton6Click);
    onChecked(RadioButton1, &TBlDnsForm::RadioButton1Click);
    onChecked(RadioButton2, &TBlDnsForm::RadioButton2Click);
    onChecked(RadioButton3, &TBlDnsForm::RadioButton3Click);
    onChecked(RadioButton4, &TBlDnsForm::RadioButton4Click);
    onChecked(RadioButton5, &TBlDnsForm::RadioButton5Click);
    connect(Button1, &QPushButton::clicked, this, &TBlDnsForm::Button1Click);

    FormCreate();
}

void TBlDnsForm::FormCreate() {
    WriteDensity(0);
}

// N [%] of each class.
void TBlDnsForm::RadioButton6Click() {
    WriteDensity(0);
}
void TBlDnsForm::RadioButton1Click() {
    WriteDensity(5);
}
void TBlDnsForm::RadioButton2Click() {
    WriteDensity(10);
}
void TBlDnsForm::RadioButton3Click() {
    WriteDensity(20);
}
void TBlDnsForm::RadioButton4Click() {
    WriteDensity(30);
}
void TBlDnsForm::RadioButton5Click() {
    WriteDensity(45);
}

void TBlDnsForm::Button1Click() {
    close();
}

void TBlDnsForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) KeepOnScreen(*this);
    QDialog::showEvent(event);
}

void TBlDnsForm::keyPressEvent(QKeyEvent* event) {
    if (!SwallowEscape(event)) QDialog::keyPressEvent(event);
}

void TBlDnsForm::WriteDensity(int32_t N) {
    // The main window takes it at once and recalculates behind the open dialog.
    density_ = N;
    // Stored before the signal, so that a slot calling Density() already reads the new class.
    emit DensityChosen(N);
}
