// The floor for the program's start-up: a Qt window with one label, which
// quits from the event loop when its label is first painted.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "firstpaint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Результаты расчета:"), &window);
    window.setCentralWidget(label);
    QuitOnFirstPaint watcher;
    label->installEventFilter(&watcher);
    window.show();
    QApplication::exec();
    return watcher.seen ? 0 : 1;
}
