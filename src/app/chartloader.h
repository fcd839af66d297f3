// The chart window as the main window knows it. The window and Qt Charts live
// in a module of their own, polemer-chart.so, loaded at the first "&График":
// start-up loads no chart library and builds no chart.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>

#include "fieldstrength.h"

class QWidget;

// What the chart window needs of the program.
struct ChartHost {
    QWidget* mainWindow = nullptr;                    // the parent, placed beside
    std::function<FieldStrengthInputs()> readInputs;  // the main window's eleven texts
    std::function<std::string()> separator;           // the decimal separator in force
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

// Opens the chart window, creating it beside the main window on first use; a
// second call brings the same window to the front. Fails with a message when
// the module cannot be loaded.
void ShowChart();

// Tells the chart window, if there is one, that the main window's inputs changed.
void ChartInputsChanged();

// Where a window of the given size goes beside a main window's frame: to its
// right, else to its left, else as near as the screen allows; always inside the
// screen's available area. frame is the margin a window manager adds around it.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, const QMargins& frame,
                   const QRect& screen);
