#include <QApplication>

#include <gtest/gtest.h>

#include "application.h"
#include "chart.h"
#include "mapform.h"
#include "reports.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    InitApplication(app);
    // The chart window linked in, in place of the program's module.
    SetChartFactory(CreateChartWindow);
    SetMapFactory(CreateMapWindow);
    // A message box would wait for a click that never comes; a test that
    // expects a report installs its own recorder.
    ShowMessageBox = [](QMessageBox::Icon, const QString& title, const QString& text) {
        ADD_FAILURE() << "unexpected report: " << title.toStdString() << ": " << text.toStdString();
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
