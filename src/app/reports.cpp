#include "reports.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "extfunc.h"

MessageBoxShower ShowMessageBox = ShowModalMessageBox;

void ShowModalMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    // Centred over whatever window is in front, a dialog included, and modal for
    // the whole program: the report stops the computation until it is closed.
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) parent = QApplication::activeWindow();
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ReportMathError(const char* function, const char* kind) {
    const QString programFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ShowMessageBox(QMessageBox::Critical, programFile,
                   QString::fromStdString(MathErrorText(function, kind)));
}

void ReportFailure(const std::exception& failure) {
    // The message may quote a text the user typed, which is UTF-8 like every
    // text of the core.
    ShowMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                   QString::fromUtf8(failure.what()));
}
