#include "application.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "extfunc.h"
#include "mainform.h"
#include "polemer_version.h"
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

constexpr std::string_view kHelp =
    "Usage: polemer [--help] [--version]\n"
    "\n"
    "The field strength of a VHF/UHF broadcast transmitter (bands I to V) at a\n"
    "reception point, in a window; the interface is in Russian, or in English\n"
    "when the system's language (LANGUAGE, LANG) is English. polemer-cli\n"
    "computes the same without a window.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version of polemer\n"
    "\n"
    "Qt's own options, such as -platform and -style, are taken as well.\n"
    "Exit status: 0, or 1 when no display can be opened.\n";

// Qt aborts the process when no display can be opened, after a few lines
// about its platform plugins. While the application is being created, its
// messages are held back: the fatal one becomes one readable line and status
// 1; when the display opens, the others go out as usual.
struct HeldMessage {
    QtMsgType type;
    QString message;
    const char* category;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

std::string WhyNoWindow() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return "the window system \"" + platform.toStdString() + "\" did not start";
    if (!display.isEmpty()) return "no display at DISPLAY=" + display.toStdString();
    if (!wayland.isEmpty()) return "no display at WAYLAND_DISPLAY=" + wayland.toStdString();
    return "no display (DISPLAY is not set)";
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(("polemer: cannot open a window: " + WhyNoWindow() +
                    "; polemer-cli computes without one\n")
                       .c_str(),
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, message, context.category});
}

void ReleaseMessages() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category);
        previousHandler(held.type, context, held.message);
    }
    heldMessages.clear();
}

#if defined(__x86_64__)
__attribute__((target("avx"))) void ZeroUpperVectorHalves() {
    _mm256_zeroupper();
}
#endif

bool clearVectorState = true;

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
    const bool done = QApplication::notify(receiver, event);
#if defined(__x86_64__)
    if (clearVectorState && __builtin_cpu_supports("avx")) ZeroUpperVectorHalves();
#endif
    return done;
}

void Application::SetClearVectorState(bool clear) {
    clearVectorState = clear;
}

std::optional<int> AnswerInformationOptions(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version")
            std::cout << "polemer " POLEMER_VERSION "\n";
        else if (arg == "--help" || arg == "-h")
            std::cout << kHelp;
        else
            continue;
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    return std::nullopt;
}

int RunProgram(int& argc, char** argv, const std::function<void(TGenForm&)>& created) {
    if (const std::optional<int> status = AnswerInformationOptions(argc, argv)) return *status;
    // An export that grows past the limit on a file's size (ulimit -f) fails with
    // its error under the button instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    previousHandler = qInstallMessageHandler(HoldMessage);
    Application app(argc, argv);
    ReleaseMessages();
    try {
        InitApplication(app);
        // The dialogs are the main window's children and go with it.
        const auto mainWindow = std::make_unique<TGenForm>();
        if (created) created(*mainWindow);
        mainWindow->show();
        QApplication::exec();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
    return 0;
}

static void InitResources() {
    Q_INIT_RESOURCE(polemer);
    Q_INIT_RESOURCE(polemer_ui_translations);
}

void InitApplication(QApplication& app) {
    InitResources();
    LoadProgramTranslations(QLocale::system());
    QApplication::setApplicationDisplayName(QCoreApplication::translate("Application", "Полемер"));
    // Ties the windows to the installed desktop entry (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.polemer.Polemer"));
    // A compact sans at 8 points keeps every caption inside the stored positions.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
    QApplication::setWindowIcon(ProgramIcon());
    ApplySystemDecimalSeparator();
    LoadQtTranslations(QLocale::system());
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

QTranslator* LoadQtTranslations(const QLocale& locale) {
    // One translator for the run, owned by the application.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QTranslator* LoadProgramTranslations(const QLocale& locale) {
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // The first of the user's languages that the windows speak; Russian, their
    // own, has a translation that changes nothing, so that it wins over an
    // English further down the list. No file "polemer.qm" exists for load()
    // to fall back on: a language without a translation keeps Russian.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("polemer"), QStringLiteral("_"),
                          QStringLiteral(":/translations"))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return translator;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/polemer-%1.png").arg(size), QSize(size, size));
    return icon;
}
