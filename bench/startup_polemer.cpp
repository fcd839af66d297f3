// The program's start-up, through the very function that main() runs, up to
// the first results on the screen: it quits from the event loop when Label6 is
// first painted with them.
#include <QLabel>

#include "application.h"
#include "firstpaint.h"
#include "mainform.h"

int main(int argc, char* argv[]) {
    QuitOnFirstPaint watcher(
        [] { return GenForm->Label6->text().startsWith(QStringLiteral("Результаты расчета:")); });
    const int status =
        RunProgram(argc, argv, [&watcher] { GenForm->Label6->installEventFilter(&watcher); });
    return status == 0 && watcher.seen ? 0 : 1;
}
