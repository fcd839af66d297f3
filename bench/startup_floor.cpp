// The floor for the program's start-up to its first results: the same main
// window, built from the same stored description with the program's font, and
// shown with results written beforehand; no calculation, no locale work and no
// module lookup. It quits from the event loop when Label6 is first painted.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>

#include "firstpaint.h"
#include "ui_mainform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
    QMainWindow window;
    Ui::TGenForm ui;
    ui.setupUi(&window);
    // The default inputs' results, as the panel writes them.
    ui.Label6->setText(
        QStringLiteral("Результаты расчета:\n\nRпрям.вид. = 54 км\n\nPэфф. = -10 дБкВт\n\n"
                       "Eреальн. = 63,1 дБмкВ/м\n\nEсвоб. = 76,9 дБмкВ/м"));
    ui.Label6->adjustSize();
    // The panel's colours: light text on black.
    QPalette panel = ui.Panel1->palette();
    panel.setColor(QPalette::Window, Qt::black);
    panel.setColor(QPalette::WindowText, QColor(0, 255, 0));
    ui.Panel1->setPalette(panel);
    ui.Label6->setPalette(panel);
    QuitOnFirstPaint watcher;
    ui.Label6->installEventFilter(&watcher);
    window.show();
    QApplication::exec();
    return watcher.seen ? 0 : 1;
}
