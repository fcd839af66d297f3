/*
 * Finds a factory for the chart window on demand, keeps one window open across calls and works out
 * its place on the screen. Show() runs the whole path: it takes the factory set beforehand or
 * resolves it from the module, builds the window, places it, then raises it. The factory is shared
 * by all loaders, while each loader tracks its own window.
 */
#include "chartloader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace {

// Stays null when LoadModule() throws, so the next Show() tries to load again.
ChartFactory factory = nullptr;

// The module beside the program in the build tree, or where it is installed
// relative to the program.
ChartFactory LoadModule() {
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList errors;
    for (const QString& path : {folder + QStringLiteral("/polemer-chart.so"),
                                folder + QStringLiteral("/" POLEMER_CHART_MODULE_FROM_BINDIR)}) {
        // Loaded once for the whole run, never unloaded.
        QLibrary module(path);
        // resolve() loads the library itself and gives null if either the load or the symbol
        // lookup fails; the error is kept so that the exception names both attempts.
        if (const auto made = reinterpret_cast<ChartFactory>(module.resolve(kChartFactorySymbol)))
            return made;
        errors << module.errorString();
    }
    throw std::runtime_error("The chart window cannot be loaded: " +
                             errors.join(QStringLiteral("; ")).toStdString());
}

}  // namespace

void SetChartFactory(ChartFactory made) {
    factory = made;
}

ChartLoader::ChartLoader(ChartHost host) : host_(std::move(host)) {}

ChartWindow* ChartLoader::Window() const {
    // Qt clears widget_ when the widget is destroyed, but window_ keeps its old address, so it may
    // be used only after this test.
    return widget_ ? window_ : nullptr;
}

void ChartLoader::Show() {
    if (!widget_) {
        // The module is loaded once for the whole run.
        if (!factory) factory = LoadModule();
        window_ = factory(host_);
        widget_ = window_->Widget();
        PlaceBesideMainWindow(*widget_, *host_.mainWindow);
    }
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
}

void ChartLoader::InputsChanged() {
    if (ChartWindow* window = Window()) window->InputsChanged();
}

void PlaceBesideMainWindow(QWidget& window, const QWidget& mainWindow) {
    const QRect frame = mainWindow.frameGeometry();
    const QRect client = mainWindow.geometry();
    // The new window has not been shown and has no frame to measure yet, so the main window's
    // frame stands in for it.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect screen = mainWindow.screen()->availableGeometry();
    // The screen bound comes last and so wins over the minimum size hint.
    const QSize size = window.size()
                           .expandedTo(window.minimumSizeHint())
                           .boundedTo(QSize(screen.width() - margins.left() - margins.right(),
                                            screen.height() - margins.top() - margins.bottom()));
    window.resize(size);
    window.move(PlaceBeside(frame, size, margins, screen));
}

QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, const QMargins& frame,
                   const QRect& screen) {
    const int w = size.width() + frame.left() + frame.right();
    const int h = size.height() + frame.top() + frame.bottom();
    // QRect::right() is the last column inside, so these are counts of free columns. On a screen
    // of columns 0 to 1919 with the main frame at 100 to 1299, there are 620 to the right and 100
    // to the left; a w of 700 fits neither, so x becomes 1220 and the windows overlap by 80
    // columns.
    const int roomRight = screen.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - screen.left();
    int x;
    if (roomRight >= w)
        x = mainFrame.right() + 1;
    else if (roomLeft >= w)
        x = mainFrame.left() - w;
    else
        x = roomRight >= roomLeft ? screen.right() + 1 - w : screen.left();
    // The outer max makes the left edge win when the window is wider than the screen; y treats the
    // top edge alike.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - w));
    const int y = std::max(screen.top(), std::min(mainFrame.top(), screen.bottom() + 1 - h));
    return {x, y};
}
