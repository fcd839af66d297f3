// The map window's words for what the libraries report in their own terms:
// the faults of a job, the places they name.
#pragma once

#include <QString>

#include "mapengine.h"

// A place as the window writes one: "55,75° с.ш., 37,62° в.д.".
QString PlaceText(double lat, double lon);

// The note for a job that cannot be computed, in the window's words.
QString FaultText(const mapengine::JobFault& fault, const mapengine::MapJob& job);
