// Ends a start-up measurement: quits the event loop when the watched widget is
// first painted while `ready` holds.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

class QuitOnFirstPaint : public QObject {
  public:
    explicit QuitOnFirstPaint(std::function<bool()> ready = [] { return true; })
        : ready_(std::move(ready)) {}
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen && ready_()) {
            seen = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool()> ready_;
};
