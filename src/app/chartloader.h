// The chart window as the main window knows it. The window and Qt Charts live
// in a module of their own, polemer-chart.so, loaded at the first "&График":
// start-up loads no chart library and builds no chart.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string>

#include "fieldstrength.h"

// What the chart window needs of the program.
struct ChartHost {
    QWidget* mainWindow = nullptr;                    // the parent, placed beside
    std::function<FieldStrengthInputs()> readInputs;  // the main window's eleven texts
};

// The window, as the module makes it.
class ChartWindow {
  public:
    virtual ~ChartWindow() = default;
    virtual QWidget* Widget() = 0;
    // The main window's inputs changed: the window follows before this returns.
    virtual void InputsChanged() = 0;
};

// Makes the window, hidden; it is a child of host.mainWindow and goes with it.
using ChartFactory = ChartWindow* (*)(const ChartHost& host);

// The name under which the module exports its ChartFactory.
inline constexpr const char* kChartFactorySymbol = "PolemerCreateChart";

// A program that links the chart window in (the tests, the benchmarks) gives
// its factory here; the program itself loads the module.
void SetChartFactory(ChartFactory factory);

// The main window's hold on the chart window: it makes the window at the
// first Show() and tells it of every change. The window is a child of the main
// window; the loader never deletes it.
class ChartLoader {
  public:
    explicit ChartLoader(ChartHost host);
    ChartLoader(const ChartLoader&) = delete;
    ChartLoader& operator=(const ChartLoader&) = delete;

    // Opens the window, creating it beside the main window on first use; a
    // second call brings the same window to the front. Fails with a message
    // when the module cannot be loaded.
    void Show();
    // Tells the window, if there is one, that the main window's inputs changed.
    void InputsChanged();
    // The window while it lives, else null.
    ChartWindow* Window() const;

  private:
    ChartHost host_;
    ChartWindow* window_ = nullptr;
    QPointer<QWidget> widget_;  // null once the main window took the window away
};

// Sizes a window that the main window opens beside itself to fit the screen
// and places it with PlaceBeside.
void PlaceBesideMainWindow(QWidget& window, const QWidget& mainWindow);

// Where a window of the given size goes beside a main window's frame: to its
// right, else to its left, else as near as the screen allows; always inside the
// screen's available area. frame is the margin a window manager adds around it.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, const QMargins& frame,
                   const QRect& screen);
