// The program's start-up, through the very function that main() runs, up to
// the first results on the screen: it quits from the event loop when Label6 is
// first painted with them.
#include <QLabel>

#include "application.h"
#include "firstpaint.h"
#include "mainform.h"

int main(int argc, char* argv[]) {
    QLabel* results = nullptr;  // the main window's Label6, once it exists
    QuitOnFirstPaint watcher(
        [&results] { return results->text().startsWith(QStringLiteral("Результаты расчета:")); });
    const int status = RunProgram(argc, argv, [&](TGenForm& mainWindow) {
        results = mainWindow.Label6;
        results->installEventFilter(&watcher);
    });
    return status == 0 && watcher.seen ? 0 : 1;
}
