// Start-up: the application, its four windows, the main window shown.
#include <QApplication>

#include <exception>

#include "application.h"
#include "mainform.h"
#include "reports.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    try {
        InitApplication(app);
        CreateWindows();
        GenForm->show();
        QApplication::exec();
        DestroyWindows();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
    return 0;
}
