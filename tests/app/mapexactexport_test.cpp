// The map window's exact export: with "Точная карта" checked, "Сохранить…"
// computes a profile per pixel on a worker, behind the progress bar and the
// cancel button, and writes what the engine writes for the exact job (held
// to `polemer-cli map --exact` byte for byte in mapexport_test.cpp).
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

#include "maptest.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MapWindowTest, TheExactExportComputesOnAWorkerAndCancelLeavesNoFile) {
    TMapForm* map = OpenHeld();
    ASSERT_TRUE(WaitForCurrentMap(map));
    ASSERT_EQ(engine.Jobs(), 1u);
    {
        std::lock_guard lock(engine.mutex);
        engine.hold = true;
    }
    QTemporaryDir folder;
    const QString tif = folder.filePath("точная.tif");
    map->CheckExact->setChecked(true);
    QSignalSpy exported(map, &TMapForm::Exported);
    map->StartExport(tif, TMapForm::ExportFormat::GeoTiff);
    // The event loop runs while the exact map computes: the wait below spins it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Jobs() == 2; }, 10000));
    EXPECT_TRUE(engine.Last().exact);
    {
        std::lock_guard lock(engine.mutex);
        EXPECT_FALSE(engine.jobs.front().exact) << "the shown map is the one along rays";
    }
    EXPECT_TRUE(map->Exporting());
    EXPECT_FALSE(map->Busy()) << "the map of the inputs is not held up by the export";
    EXPECT_TRUE(map->ProgressBar->isVisibleTo(map));
    EXPECT_TRUE(map->ButtonCancel->isVisibleTo(map));
    EXPECT_FALSE(map->ButtonSave->isEnabled());
    EXPECT_EQ(exported.count(), 0);

    map->ButtonCancel->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map->Exporting(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(tif));
    ASSERT_EQ(exported.count(), 1);
    EXPECT_FALSE(exported.front().front().toString().isEmpty());
    EXPECT_TRUE(map->LabelStatus->text().contains(QStringLiteral("отменено")))
        << map->LabelStatus->text().toStdString();
    EXPECT_TRUE(map->ButtonSave->isEnabled());
    EXPECT_FALSE(map->ProgressBar->isVisibleTo(map));
    // The map in the view stays the current one: the cancel stopped the export only.
    EXPECT_TRUE(map->MapCurrent());
    EXPECT_TRUE(map->View->Note().isEmpty()) << map->View->Note().toStdString();

    // A picture of the view needs no map computed: it is written at once.
    engine.Release();
    const QString png = folder.filePath("вид.png");
    map->StartExport(png, TMapForm::ExportFormat::Png);
    EXPECT_FALSE(map->Exporting());
    EXPECT_TRUE(QFileInfo::exists(png));
    EXPECT_EQ(engine.Jobs(), 2u);
}

// The window's own engine over the sample terrain.
class ExactSampleTest : public MapWindowTest {
  protected:
    TMapForm* OpenOnSample(const QString& radius) {
        GenForm->mnuMap->trigger();
        TMapForm* map = Map();
        map->EditRadius->setText(radius);
        map->ButtonSample->click();
        EXPECT_TRUE(QTest::qWaitFor([map] { return !map->TerrainFiles().isEmpty(); }, 60000));
        EXPECT_TRUE(WaitForCurrentMap(map));
        return map;
    }
};

TEST_F(ExactSampleTest, TheExactExportWritesTheEnginesExactMap) {
    TMapForm* map = OpenOnSample(QStringLiteral("4"));
    ASSERT_TRUE(map->ShownJob());
    QTemporaryDir folder;
    const QString rays = folder.filePath("лучи.tif");
    const QString exact = folder.filePath("точная.tif");
    map->StartExport(rays, TMapForm::ExportFormat::GeoTiff);
    map->CheckExact->setChecked(true);
    QSignalSpy exported(map, &TMapForm::Exported);
    map->StartExport(exact, TMapForm::ExportFormat::GeoTiff);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exported.count() == 1; }, 60000));
    EXPECT_EQ(exported.front().front().toString(), QString());

    mapengine::MapJob job = *map->ShownJob();
    for (const bool exactJob : {false, true}) {
        SCOPED_TRACE(exactJob ? "exact" : "along rays");
        job.exact = exactJob;
        const auto picture = mapengine::ComputeMap(job, {});
        ASSERT_TRUE(picture);
        const std::string expected = folder.filePath("engine.tif").toStdString();
        mapengine::WriteGeoTiff(job, picture->field, expected);
        const std::string written = Bytes((exactJob ? exact : rays).toStdString());
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(written == Bytes(expected));
    }
}

}  // namespace
