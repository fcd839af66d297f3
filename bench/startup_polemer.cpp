// The program's start-up, as main.cpp runs it, up to the first results on the
// screen: it quits from the event loop when Label6 is first painted with them.
#include <QApplication>
#include <QLabel>

#include <exception>

#include "application.h"
#include "fieldstrength.h"
#include "firstpaint.h"
#include "mainform.h"
#include "reports.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuitOnFirstPaint watcher(
        [] { return GenForm->Label6->text().startsWith(QStringLiteral("Результаты расчета:")); });
    try {
        InitApplication(app);
        CreateWindows();
        GenForm->Label6->installEventFilter(&watcher);
        GenForm->show();
        QApplication::exec();
        DestroyWindows();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
    return watcher.seen ? 0 : 1;
}
