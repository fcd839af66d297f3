// The program's start-up, as main.cpp runs it, up to the first results on the
// screen: it quits from the event loop when Label6 is first painted with them.
#include <QApplication>
#include <QEvent>
#include <QLabel>

#include <exception>

#include "application.h"
#include "fieldstrength.h"
#include "mainform.h"
#include "reports.h"

namespace {

class FirstResultsPainted : public QObject {
  public:
    using QObject::QObject;
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen &&
            GenForm->Label6->text().startsWith(QStringLiteral("Результаты расчета:"))) {
            seen = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstResultsPainted watcher;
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
