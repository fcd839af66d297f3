#include "maploader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

#include "chartloader.h"

namespace {

MapFactory linkedFactory = nullptr;

// The module beside the program in the build tree, or where it is installed
// relative to the program.
MapFactory LoadModule() {
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList errors;
    for (const QString& path : {folder + QStringLiteral("/polemer-map.so"),
                                folder + QStringLiteral("/" POLEMER_MAP_MODULE_FROM_BINDIR)}) {
        // Loaded once for the whole run, never unloaded.
        QLibrary module(path);
        if (const auto made = reinterpret_cast<MapFactory>(module.resolve(kMapFactorySymbol)))
            return made;
        errors << module.errorString();
    }
    throw std::runtime_error("The map window cannot be loaded: " +
                             errors.join(QStringLiteral("; ")).toStdString());
}

}  // namespace

struct MapLoader::Held {
    MapWindow* window = nullptr;
    QPointer<QWidget> widget;  // null once the main window took the window away
};

void SetMapFactory(MapFactory factory) {
    linkedFactory = factory;
}

MapLoader::MapLoader(MapHost host) : host_(std::move(host)), held_(std::make_unique<Held>()) {}

MapLoader::~MapLoader() = default;

MapWindow* MapLoader::Window() const {
    return held_->widget ? held_->window : nullptr;
}

void MapLoader::Show() {
    if (!held_->widget) {
        const MapFactory factory = linkedFactory ? linkedFactory : LoadModule();
        held_->window = factory(host_);
        held_->widget = held_->window->Widget();
        PlaceBesideMainWindow(*held_->widget, *host_.mainWindow);
    }
    held_->widget->show();
    held_->widget->raise();
    held_->widget->activateWindow();
}

void MapLoader::StationChanged() {
    if (MapWindow* window = Window()) window->StationChanged();
}
