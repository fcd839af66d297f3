#include "about.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>

#include "formkit.h"
#include "polemer_version.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    // The version of project(), the one that polemer-cli --version shows.
    Version->setText(QStringLiteral("Version: " POLEMER_VERSION));
    MakeFixedDialog(*this);
    for (QLabel* label : {ProductName, Version, Credit, Contact, Comments}) FitLabel(*label);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::OKButtonClick() {
    accept();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen at the first showing, wherever the main window
    // stands; an explicit position from then on keeps the box where the user
    // left it, instead of centring it over its parent at every showing.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        const QScreen* display = parentWidget() != nullptr ? parentWidget()->screen() : screen();
        move(display->availableGeometry().center() - rect().center());
    }
    if (!event->spontaneous()) KeepOnScreen(*this);
    QDialog::showEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (!SwallowEscape(event)) QDialog::keyPressEvent(event);
}
