// The floor for the program's start-up: a Qt window with one label, which
// quits from the event loop when its label is first painted.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

namespace {

class FirstPaint : public QObject {
  public:
    using QObject::QObject;
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Результаты расчета:"), &window);
    window.setCentralWidget(label);
    FirstPaint watcher;
    label->installEventFilter(&watcher);
    window.show();
    QApplication::exec();
    return watcher.seen ? 0 : 1;
}
