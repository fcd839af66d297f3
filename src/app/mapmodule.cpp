// The entry of the module polemer-map.so: the program resolves this one name
// when the map window is first opened.
#include <QtGlobal>

#include "mapform.h"

extern "C" Q_DECL_EXPORT MapWindow* PolemerCreateMap(const MapHost& host) {
    return CreateMapWindow(host);
}
