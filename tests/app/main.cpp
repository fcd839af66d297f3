#include <QApplication>

#include <gtest/gtest.h>

#include <iostream>
#include <string_view>

#include "application.h"
#include "chart.h"
#include "mapform.h"
#include "reports.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    InitApplication(app);
    // A run of its own for the tests of the system's languages: the panel's
    // heading in the translation that start-up chose for the environment.
    if (argc == 2 && std::string_view(argv[1]) == "--results-heading") {
        std::cout << QCoreApplication::translate("ResultsText", "Результаты расчета:").toStdString()
                  << "\n";
        return 0;
    }
    // The windows in their own language, Russian, whatever the user's; the
    // tests of the languages install another for their windows.
    LoadProgramTranslations(QLocale(QLocale::Russian, QLocale::Russia));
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
