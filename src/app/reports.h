// The two reports the program shows: the maths-error report of the numeric
// layer and the application's standard error report of a failure.
#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

// Shows one message box and waits until it is closed. Both reports end here, so
// tests replace it with a recorder and never block on a modal box.
using MessageBoxShower =
    std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;
extern MessageBoxShower ShowMessageBox;

// The modal message box itself, the default of ShowMessageBox.
void ShowModalMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text);

// The maths-error report that the program installs into the numeric layer: the
// text "sqrt: DOMAIN error", the program's file name as title, a stop icon.
void ReportMathError(const char* function, const char* kind);

// The application's standard error report: the failure's message, under the
// application's title.
void ReportFailure(const std::exception& failure);

// Runs one event handler. A failure must never leave a handler: Qt's event loop
// cannot carry an exception, so it is reported here and the handler's remaining
// work is skipped.
template <class Handler>
void Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    } catch (...) {
        ReportFailure(std::runtime_error("Unknown failure"));
    }
}
