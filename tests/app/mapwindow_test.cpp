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

#include <cmath>
#include <string>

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

}  // namespace
