#include "application.h"

#include <QApplication>
#include <QEvent>
#include <QFont>

#include "about.h"
#include "attfid.h"
#include "bldns.h"
#include "extfunc.h"
#include "mainform.h"
#include "reports.h"

namespace {

// Linux never announces a change of the regional settings itself, but a desktop
// or a test may send the application a LocaleChange; the separator follows it.
class LocaleWatcher : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
            ApplySystemDecimalSeparator();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

static void InitResources() {
    Q_INIT_RESOURCE(polemer);
}

void InitApplication(QApplication& app) {
    InitResources();
    QApplication::setApplicationDisplayName(QStringLiteral("Полемер"));
    // Ties the windows to the installed desktop entry (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.polemer.Polemer"));
    // A compact sans at 8 points keeps every caption inside the stored positions.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
    QApplication::setWindowIcon(ProgramIcon());
    ApplySystemDecimalSeparator();
    SetMathErrorReport(ReportMathError);
    app.installEventFilter(new LocaleWatcher(&app));
}

std::string DecimalSeparatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    if (point.isEmpty()) return ".";
    // One character, even outside the 16-bit range.
    const qsizetype length = point.at(0).isHighSurrogate() && point.size() > 1 ? 2 : 1;
    return point.left(length).toStdString();
}

void ApplySystemDecimalSeparator() {
    SetDecimalSeparator(DecimalSeparatorOf(QLocale::system()));
}

void CreateWindows() {
    GenForm = new TGenForm;
    BlDnsForm = new TBlDnsForm(GenForm);
    AttFidForm = new TAttFidForm(GenForm);
    AboutBox = new TAboutBox(GenForm);
}

void DestroyWindows() {
    // The dialogs are children of the main window and go with it.
    delete GenForm;
    GenForm = nullptr;
    BlDnsForm = nullptr;
    AttFidForm = nullptr;
    AboutBox = nullptr;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/polemer-%1.png").arg(size), QSize(size, size));
    return icon;
}
