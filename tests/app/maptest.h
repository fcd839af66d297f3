// The map window's tests share: an engine that the test holds, and the
// window opened through the main window's menu.
#pragma once

#include <QAccessible>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "apptest.h"
#include "mapform.h"
#include "maploader.h"

// An engine that the test holds: it records every job, makes a small map of
// the job's ERP and waits, while `hold` is set, until the window cancels it.
struct HeldEngine {
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    std::vector<mapengine::MapJob> jobs;
    int cancelled = 0;

    TMapForm::Engine Engine() {
        return [this](const mapengine::MapJob& job,
                      const mapengine::Progress& progress) -> std::optional<mapengine::MapPicture> {
            {
                std::unique_lock lock(mutex);
                jobs.push_back(job);
                changed.notify_all();
            }
            for (;;) {
                std::unique_lock lock(mutex);
                if (!progress(0.5)) {
                    ++cancelled;
                    changed.notify_all();
                    return std::nullopt;
                }
                if (!hold) break;
                changed.wait_for(lock, std::chrono::milliseconds(5));
            }
            mapengine::MapPicture picture;
            for (terrain::Raster* r : {&picture.field, &picture.ground}) {
                r->width = r->height = 21;
                r->transform = {job.lon - 0.105, job.lat + 0.105, 0.01, 0.01};
                r->values.assign(21 * 21, 100.0f);
            }
            // Strongest at the transmitter, 1 dB less per pixel outwards.
            for (size_t row = 0; row < 21; ++row)
                for (size_t c = 0; c < 21; ++c)
                    picture.field.At(row, c) = static_cast<float>(
                        job.erp + 80 - std::max(std::abs(int(row) - 10), std::abs(int(c) - 10)));
            return picture;
        };
    }
    size_t Jobs() {
        std::lock_guard lock(mutex);
        return jobs.size();
    }
    mapengine::MapJob Last() {
        std::lock_guard lock(mutex);
        return jobs.back();
    }
    void Release() {
        std::lock_guard lock(mutex);
        hold = false;
    }
};

class MapWindowTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
    }

    static TMapForm* Map() {
        MapWindow* window = GenForm->Map().Window();
        return window ? dynamic_cast<TMapForm*>(window) : nullptr;
    }

    // Opens the window with the engine held by the test and a terrain file
    // that only the test's engine reads.
    TMapForm* OpenHeld() {
        GenForm->mnuMap->trigger();
        TMapForm* map = Map();
        map->engine = engine.Engine();
        map->settleMs = 30;
        map->coarseFirst = false;
        map->SetTerrainFiles({QStringLiteral("рельеф.tif")});
        return map;
    }

    // Waits for the window to settle with a map of the inputs as they stand.
    static bool WaitForCurrentMap(TMapForm* map, int ms = 60000) {
        return QTest::qWaitFor([map] { return !map->Busy() && map->MapCurrent(); }, ms);
    }

    static QString Description(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    }
    static QString Name(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }

    HeldEngine engine;
};
