// The map window as the main window knows it. The window, the terrain library
// and GDAL live in a module of their own, polemer-map.so, loaded at the first
// "&Карта": start-up loads nothing of them.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

// What the map takes of the main window, as its panel stands: the
// transmitter's radio side. The place and the terrain are the map's own inputs.
struct MapStation {
    // The panel's message when the main window has no results (its two lines
    // joined); empty when the values below hold.
    std::string note;
    double f = 0;    // the band's centre frequency [MHz]
    double erp = 0;  // effective radiated power [dBkW], in tenths as the panel shows it
    double ha = 0;   // the transmitting antenna's height, taken as the mast's above ground [m]
    double h2 = 0;   // the receiving antenna's height above ground [m]
    double pL = 0;   // percentage of locations [%], as typed
    double pT = 0;   // percentage of time [%], as typed
};

// What the map window needs of the program.
struct MapHost {
    QWidget* mainWindow = nullptr;        // the parent, placed beside
    std::function<MapStation()> station;  // the main window's station as it stands
};

// The window, as the module makes it.
class MapWindow {
  public:
    virtual ~MapWindow() = default;
    virtual QWidget* Widget() = 0;
    // The main window's inputs changed. The window takes the new station at
    // once and computes the map in the background; this returns at once.
    virtual void StationChanged() = 0;
};

// Makes the window, hidden; it is a child of host.mainWindow and goes with it.
using MapFactory = MapWindow* (*)(const MapHost& host);

// The name under which the module exports its MapFactory.
inline constexpr const char* kMapFactorySymbol = "PolemerCreateMap";

// A program that links the map window in (the tests, the benchmarks) gives its
// factory here before its main window exists; the program itself loads the module.
void SetMapFactory(MapFactory factory);

// The main window's hold on the map window: it makes the window at the first
// Show() and tells it of every change. The window is a child of the main
// window; the loader never deletes it.
class MapLoader {
  public:
    explicit MapLoader(MapHost host);
    ~MapLoader();
    MapLoader(const MapLoader&) = delete;
    MapLoader& operator=(const MapLoader&) = delete;

    // Opens the window, creating it beside the main window on first use; a
    // second call brings the same window to the front. Fails with a message
    // when the module cannot be loaded.
    void Show();
    // Tells the window, if there is one, that the main window's inputs changed.
    void StationChanged();
    // The window while it lives, else null.
    MapWindow* Window() const;

  private:
    struct Held;
    MapHost host_;
    std::unique_ptr<Held> held_;
};
