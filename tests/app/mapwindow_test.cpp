// The map window as a planner meets it: the map shown is always that of the
// inputs shown, the files it writes, its colours and legend, the notes it
// gives in its own words, its numbers, and the threshold it shares with the
// chart.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "chart.h"
#include "mapfile.h"
#include "maptest.h"

namespace {

using mapengine::MapJob;

// The sample terrain's map, computed by the window's own engine.
class SampleMapTest : public MapWindowTest {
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

    // Types a radius key by key, as a person does: each key after the
    // window's pause, so that each starts a map. At every step a map that the
    // view does not mark as stale is one of the radius shown.
    static void TypeRadius(TMapForm* map, const QString& text, int pauseMs) {
        map->EditRadius->setFocus();
        map->EditRadius->selectAll();
        for (const QChar c : text) {
            QTest::keyClicks(map->EditRadius, QString(c));
            QTest::qWait(pauseMs);
            SCOPED_TRACE(map->EditRadius->text().toStdString());
            const double radius = map->EditRadius->text().toDouble();
            if (map->View->HasMap() && !map->View->Stale() && radius <= 1000) {
                EXPECT_NEAR(ViewRadius(map), radius, radius * 0.06);
            }
        }
    }

    // The radius [km] of the map in the view: half its height in latitude.
    static double ViewRadius(TMapForm* map) {
        const terrain::Raster& field = map->View->Map()->field;
        return field.height * field.transform.dlat / 2 * 111.32;
    }
};

// 5000 km typed key by key (5, 50, 500 start maps of their own), refused; 50
// again; a letter in the main window's power and back. Every input is as it
// was: the view shows the 50 km map, with its summary.
TEST_F(SampleMapTest, TheMapShownIsThatOfTheInputsShown) {
    TMapForm* map = OpenOnSample(QStringLiteral("50"));
    const QString summary = map->LabelSummary->text();
    ASSERT_TRUE(summary.contains("км²")) << summary.toStdString();
    const int pause = map->settleMs + 400;
    TypeRadius(map, QStringLiteral("5000"), pause);
    QTest::qWait(4000);
    ASSERT_TRUE(QTest::qWaitFor([map] { return !map->Busy(); }, 60000));
    EXPECT_TRUE(map->View->Note().contains("1000")) << map->View->Note().toStdString();
    TypeRadius(map, QStringLiteral("50"), pause);
    QTest::keyClick(GenForm->Edit5, Qt::Key_End);
    QTest::keyClick(GenForm->Edit5, Qt::Key_X);
    QTest::qWait(pause);
    QTest::keyClick(GenForm->Edit5, Qt::Key_Backspace);
    ASSERT_TRUE(WaitForCurrentMap(map));
    QTest::qWait(300);  // whatever else was on its way arrives
    ASSERT_TRUE(map->View->HasMap());
    EXPECT_NEAR(ViewRadius(map), 50, 2);
    EXPECT_FALSE(map->View->Stale());
    EXPECT_TRUE(map->View->Note().isEmpty()) << map->View->Note().toStdString();
    EXPECT_EQ(map->LabelSummary->text(), summary);
    EXPECT_EQ(map->ShownJob()->radius, 50);
    EXPECT_TRUE(reports.empty());
}

// Through "Сохранить…": every file the export would replace is asked about
// first, the KML's overlay and legend included; a "no" leaves them all.
TEST_F(MapWindowTest, SavingAsksBeforeReplacingAnyFileItWrites) {
    TMapForm* map = OpenHeld();
    ASSERT_TRUE(WaitForCurrentMap(map));
    QTemporaryDir folder;
    const QString kml = folder.filePath("зона.kml");
    const QString overlay = folder.filePath("зона.png");
    {
        QFile file(overlay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a user's picture");
    }
    QString name = kml;
    TMapForm::ExportFormat format = TMapForm::ExportFormat::Kml;
    map->AskExportFile = [&](QWidget*, TMapForm::ExportFormat& f) {
        f = format;
        return name;
    };
    std::vector<QStringList> asked;
    bool answer = false;
    map->AskReplace = [&](QWidget*, const QStringList& files) {
        asked.push_back(files);
        return answer;
    };
    map->ButtonSave->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringList{overlay});
    EXPECT_FALSE(QFile::exists(kml));
    QFile kept(overlay);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "a user's picture");
    EXPECT_TRUE(map->LabelStatus->text().startsWith("Не сохранено"))
        << map->LabelStatus->text().toStdString();
    // The KML of the held engine's map cannot be made without its terrain, so
    // the picture of the view stands for a file the export replaces.
    name = overlay;
    format = TMapForm::ExportFormat::Png;
    answer = true;
    map->ButtonSave->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], QStringList{overlay});
    EXPECT_EQ(QImage(overlay).size(), map->View->size());
    // Nothing in the way: nothing asked. The picture takes the user's umask,
    // as every other file written.
    const mode_t mask = umask(022);
    name = folder.filePath("новая.png");
    map->ButtonSave->click();
    umask(mask);
    EXPECT_EQ(asked.size(), 2u);
    struct stat st {};
    ASSERT_EQ(stat(name.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Every file of a KML, each beside the name.
    EXPECT_EQ(TMapForm::ExportFiles(kml, TMapForm::ExportFormat::Kml),
              (QStringList{kml, overlay, folder.filePath("зона-legend.png")}));
    // The dialog opens at the last file saved.
    EXPECT_EQ(map->ExportStart(), folder.filePath("новая.tif"));
    EXPECT_TRUE(reports.empty());
}

// One colour scale about the threshold: 1 kW is redder than 100 W at the
// same place, the legend spans 30 dB either side of the threshold, and a
// colour of the view is the KML's for the same value.
TEST_F(MapWindowTest, OneColourScaleAnchoredAtTheThreshold) {
    TMapForm* map = OpenHeld();
    map->resize(900, 640);
    ASSERT_TRUE(WaitForCurrentMap(map));
    // A pixel four raster pixels east of the transmitter: erp + 76 dB(µV/m).
    const auto colourThere = [map] {
        const QPointF at = map->View->ToWidget({37.62 + 0.04, 55.75});
        return map->View->grab().toImage().pixelColor(at.toPoint());
    };
    const QColor at100W = colourThere();
    GenForm->Edit5->setText("1000");
    ASSERT_TRUE(WaitForCurrentMap(map));
    const QColor at1kW = colourThere();
    EXPECT_NE(at100W, at1kW);
    EXPECT_GT(at1kW.red() - at1kW.green(), at100W.red() - at100W.green());
    ASSERT_TRUE(map->View->LegendLow() && map->View->LegendHigh());
    EXPECT_EQ(*map->View->LegendLow(), 35);
    EXPECT_EQ(*map->View->LegendHigh(), 95);
    for (const double E : {20.0, 50.0, 65.0, 77.5, 99.0}) {
        const std::array<std::uint8_t, 3> kml = terrain::FieldColour(E, 65);
        EXPECT_EQ(map->View->ColourOf(E), QColor(kml[0], kml[1], kml[2])) << E;
    }
    // Another threshold repaints the map about it.
    map->EditThreshold->setText("80");
    EXPECT_TRUE(QTest::qWaitFor([map] { return map->View->LegendLow() == 50.0; }));
    EXPECT_NE(colourThere(), at1kW);
    // The legend leaves the map to be seen, and the scale bar's label stands clear of the bar.
    map->View->grab();
    const QRect legend = map->View->LegendBox();
    EXPECT_LE(legend.width() * legend.height(), map->View->width() * map->View->height() / 10);
    EXPECT_FALSE(map->View->ScaleLabelBox().intersects(map->View->ScaleBarBox()));
    EXPECT_TRUE(reports.empty());
}

// A map whose east the terrain does not reach says how much of it is missing.
TEST_F(MapWindowTest, AMapCutByTheTerrainsEdgeSaysHowMuchIsMissing) {
    TMapForm* map = OpenHeld();
    ASSERT_TRUE(WaitForCurrentMap(map));
    EXPECT_FALSE(map->LabelSummary->text().contains("обрезает"))
        << map->LabelSummary->text().toStdString();
    const TMapForm::Engine held = map->engine;
    map->engine = [held](const MapJob& job, const mapengine::Progress& progress) {
        std::optional<mapengine::MapPicture> picture = held(job, progress);
        // The five columns of the east without terrain and without field.
        for (size_t r = 0; r < 21; ++r)
            for (size_t c = 16; c < 21; ++c)
                picture->ground.At(r, c) = picture->field.At(r, c) = terrain::Raster::kNodata;
        return picture;
    };
    map->EditRadius->setText("40");
    ASSERT_TRUE(WaitForCurrentMap(map));
    // Every pixel lies within 40 km; 105 of 441 have no terrain.
    const QString summary = map->LabelSummary->text();
    EXPECT_TRUE(summary.contains("обрезает край рельефа")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("24 %")) << summary.toStdString();
    EXPECT_TRUE(reports.empty());
}

// Numbers in the window are written with the separator in force, from the
// defaults on; the grid's latitudes stop at the poles; «Весь план» shows the
// whole map again.
TEST_F(MapWindowTest, NumbersFollowTheSeparatorAndTheGridStaysOnTheGlobe) {
    TMapForm* map = OpenHeld();
    EXPECT_EQ(map->EditLatitude->text(), "55,75");
    EXPECT_EQ(map->EditLongitude->text(), "37,62");
    map->resize(900, 640);
    ASSERT_TRUE(WaitForCurrentMap(map));
    const double fitted = map->View->Scale();
    map->View->ZoomAt(map->View->rect().center(), 1e-3);
    map->View->grab();
    const QStringList labels = map->View->LatitudeLabels();
    ASSERT_FALSE(labels.isEmpty());
    for (const QString& label : labels) {
        QString number = label;
        number.chop(1);  // the degree sign
        EXPECT_LE(std::abs(TextToReal(number.toStdString())), 90) << label.toStdString();
    }
    EXPECT_EQ(map->ButtonFit->text(), "&Весь план");
    map->ButtonFit->click();
    EXPECT_DOUBLE_EQ(map->View->Scale(), fitted);
    EXPECT_TRUE(reports.empty());
}

// The chart and the map speak of one threshold: the one typed last, in
// either window.
TEST_F(MapWindowTest, TheChartAndTheMapShareOneThreshold) {
    TMapForm* map = OpenHeld();
    ASSERT_TRUE(WaitForCurrentMap(map));
    map->EditThreshold->setText("70");
    GenForm->mnuChart->trigger();
    ASSERT_NE(LiveChartForm(), nullptr);
    EXPECT_EQ(LiveChartForm()->EditThreshold->text(), "70");
    const QString radius70 = LiveChartForm()->LabelRadius->text();
    LiveChartForm()->EditThreshold->setText("60");
    EXPECT_EQ(map->EditThreshold->text(), "60");
    EXPECT_NE(LiveChartForm()->LabelRadius->text(), radius70);
    EXPECT_TRUE(QTest::qWaitFor([map] { return map->View->LegendLow() == 30.0; }));
    map->EditThreshold->setText("65,5");
    EXPECT_EQ(LiveChartForm()->EditThreshold->text(), "65,5");

    // And one folder for the save dialogs: where the chart saved last, the
    // map's dialog opens.
    QTemporaryDir folder;
    const QString tsv = folder.filePath("график.tsv");
    LiveChartForm()->AskExportFile = [&](QWidget*, TChartForm::ExportFormat& format) {
        format = TChartForm::ExportFormat::Tsv;
        return tsv;
    };
    LiveChartForm()->ButtonSave->click();
    ASSERT_TRUE(QFile::exists(tsv));
    EXPECT_EQ(QFileInfo(map->ExportStart()).absolutePath(), QFileInfo(tsv).absolutePath());
    EXPECT_TRUE(reports.empty());
}

// The window's own words for the faults the libraries report in English,
// and the sample terrain that follows a transmitter moved with Ctrl+click.
TEST_F(SampleMapTest, FaultsInTheWindowsWordsAndTheSampleFollowsTheTransmitter) {
    TMapForm* map = OpenOnSample(QStringLiteral("4"));
    map->resize(900, 640);
    const struct {
        const char* name;
        QLineEdit* field;
        const char* text;
        const char* note;  // a part of the note
    } cases[] = {
        {"a radius beyond 1000 km", map->EditRadius, "5000", "не больше 1000 км"},
        {"a place off the terrain", map->EditLatitude, "10", "стоит вне модели рельефа"},
        {"latitude and longitude exchanged", map->EditLatitude, "37,62", "поменять местами"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = c.field->text();
        if (c.field == map->EditLatitude) map->EditLongitude->setText("55,75");
        c.field->setText(c.text);
        ASSERT_TRUE(QTest::qWaitFor([map] { return !map->Busy(); }, 60000));
        const QString note = map->View->Note();
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.note))) << note.toStdString();
        EXPECT_FALSE(note.contains("the ")) << note.toStdString();
        EXPECT_TRUE(map->View->HasMap());
        c.field->setText(before);
        map->EditLongitude->setText("37,62");
        ASSERT_TRUE(WaitForCurrentMap(map));
    }

    // The GeoTIFF over the sample names it and its parameters, not the
    // temporary file it lives in.
    QTemporaryDir folder;
    const QString tif = folder.filePath("пример.tif");
    ASSERT_EQ(map->Export(tif, TMapForm::ExportFormat::GeoTiff), "");
    std::ifstream in(tif.toStdString(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(bytes.find("sample terrain of polemer: fractal, centre 55.75,37.62"),
              std::string::npos);
    EXPECT_EQ(bytes.find(QFileInfo(map->TerrainFiles()[0]).absolutePath().toStdString()),
              std::string::npos);

    // The sample itself says what it is.
    std::ifstream sample(map->TerrainFiles()[0].toStdString(), std::ios::binary);
    const std::string sampleBytes{std::istreambuf_iterator<char>(sample), {}};
    EXPECT_NE(sampleBytes.find("POLEMER_SAMPLE_TERRAIN"), std::string::npos);
    EXPECT_NE(sampleBytes.find("sample terrain of polemer: fractal"), std::string::npos);

    // Ctrl+click a degree and a half east: off the sample, which follows.
    map->View->ZoomAt(map->View->rect().center(), 0.01);
    const QPointF far = map->View->ToWidget({37.62 + 1.5, 55.75});
    ASSERT_TRUE(map->View->rect().contains(far.toPoint()));
    QTest::mouseClick(map->View, Qt::LeftButton, Qt::ControlModifier, far.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([map] { return !map->Busy() && map->MapCurrent(); }, 60000));
    EXPECT_TRUE(map->View->Note().isEmpty()) << map->View->Note().toStdString();
    const double lon = map->ShownJob()->lon;
    EXPECT_NEAR(lon, 37.62 + 1.5, 0.05);
    EXPECT_TRUE(map->View->GroundAt(55.75, lon));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
