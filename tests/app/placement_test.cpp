// Where the windows stand on the screen, their size, and how their labels line
// up with the fields beside them.
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "apptest.h"
#include "chart.h"
#include "formkit.h"
#include "maploader.h"
#include "maptest.h"

namespace {

TEST(PlaceInside, KeepsAPositionThatFitsAndMovesTheLeastOtherwise) {
    const QRect screen(0, 0, 640, 512);
    struct Case {
        QPoint wanted;
        QSize frame;
        QRect available;
        QPoint placed;
    };
    const Case cases[] = {
        {{233, 83}, {365, 423}, screen, {233, 83}},                   // fits: stays
        {{233, 83}, {365, 445}, screen, {233, 67}},                   // past the bottom: up
        {{593, 103}, {143, 368}, screen, {497, 103}},                 // past the right: left
        {{600, 500}, {100, 100}, screen, {540, 412}},                 // past both
        {{-20, -30}, {100, 100}, screen, {0, 0}},                     // before both
        {{10, 10}, {700, 100}, screen, {0, 10}},                      // wider than the screen
        {{10, 10}, {100, 600}, screen, {10, 0}},                      // higher than the screen
        {{0, 0}, {100, 100}, QRect(1280, 40, 800, 600), {1280, 40}},  // a second screen
        {{2100, 700}, {100, 100}, QRect(1280, 40, 800, 600), {1980, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x() << "," << c.wanted.y());
        EXPECT_EQ(PlaceInside(c.wanted, c.frame, c.available), c.placed);
    }
}

// Run both on the test's own screen and, as a test of its own, on a screen
// too small for the stored positions (see CMakeLists.txt).
using WindowsOnScreenTest = AppTest;

void ExpectOnScreen(QWidget* window, std::optional<QPoint> stored) {
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_TRUE(window->isVisible());
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " outside " << available.width() << "x" << available.height();
    if (stored && available.contains(QRect(*stored, frame.size()))) {
        EXPECT_EQ(frame.topLeft(), *stored);
    }
}

TEST_F(WindowsOnScreenTest, EveryWindowShowsWhollyOnTheScreenAtItsStoredPlaceIfItFits) {
    Start();
    ExpectOnScreen(GenForm, QPoint(233, 83));
    WhileOpen([] { GenForm->Button1->click(); }, BlDnsForm,
              [] {
                  ExpectOnScreen(BlDnsForm, QPoint(593, 103));
                  BlDnsForm->Button1->click();
              });
    WhileOpen([] { GenForm->Button2->click(); }, AttFidForm,
              [] {
                  ExpectOnScreen(AttFidForm, QPoint(343, 263));
                  AttFidForm->Button1->click();
              });
    WhileOpen([] { GenForm->mnuAbout->trigger(); }, AboutBox,
              [] {
                  ExpectOnScreen(AboutBox, std::nullopt);
                  AboutBox->OKButton->click();
              });
    // The map window beside the main window, resizable, within the screen.
    GenForm->mnuMap->trigger();
    ExpectOnScreen(dynamic_cast<QWidget*>(GenForm->Map().Window()), std::nullopt);
    // A window left where it no longer fits comes back at the next showing.
    const QRect available = BlDnsForm->screen()->availableGeometry();
    BlDnsForm->move(available.right() - 20, available.bottom() - 20);
    WhileOpen([] { GenForm->Button1->click(); }, BlDnsForm,
              [] {
                  ExpectOnScreen(BlDnsForm, std::nullopt);
                  BlDnsForm->Button1->click();
              });
}

// What the windows draw fits them at the screen's scale too: the chart's
// header within the chart, the map's legend a narrow column beside the map,
// the scale bar's label clear of the bar.
TEST_F(WindowsOnScreenTest, TheChartsHeaderAndTheMapsLegendFitTheirWindows) {
    Start();
    GenForm->mnuChart->trigger();
    TChartForm* chart = LiveChartForm();
    ASSERT_NE(chart, nullptr);
    QApplication::processEvents();
    const QString header = chart->Chart()->title().split("<br>").front();
    EXPECT_LE(QFontMetrics(chart->Chart()->titleFont()).horizontalAdvance(header),
              chart->ChartView->viewport()->width() - 40)
        << header.toStdString();
    chart->close();

    HeldEngine engine;
    GenForm->mnuMap->trigger();
    auto* map = dynamic_cast<TMapForm*>(GenForm->Map().Window());
    ASSERT_NE(map, nullptr);
    map->engine = engine.Engine();
    map->settleMs = 10;
    map->coarseFirst = false;
    map->SetTerrainFiles({QStringLiteral("рельеф.tif")});
    ASSERT_TRUE(QTest::qWaitFor([map] { return !map->Busy() && map->MapCurrent(); }, 60000));
    map->View->grab();
    const QRect legend = map->View->LegendBox();
    ASSERT_FALSE(legend.isEmpty());
    EXPECT_LE(legend.width() * legend.height(), map->View->width() * map->View->height() / 10)
        << legend.width() << "x" << legend.height() << " on " << map->View->width() << "x"
        << map->View->height();
    EXPECT_FALSE(map->View->ScaleLabelBox().intersects(map->View->ScaleBarBox()));
    EXPECT_TRUE(map->View->rect().contains(map->View->ScaleLabelBox().toRect()));
}

using LayoutTest = AppTest;

TEST_F(LayoutTest, MainWindowHasAFixedSizeThatShowsEveryControl) {
    Start();
    const QSize size = GenForm->size();
    EXPECT_EQ(GenForm->minimumSize(), size);
    EXPECT_EQ(GenForm->maximumSize(), size);
    GenForm->resize(200, 150);
    EXPECT_EQ(GenForm->size(), size);
    int controls = 0;
    for (QWidget* w : GenForm->centralWidget()->findChildren<QWidget*>()) {
        if (w->window() != GenForm || !w->isVisible()) continue;
        ++controls;
        const QRect place(w->mapTo(GenForm, QPoint(0, 0)), w->size());
        EXPECT_TRUE(GenForm->rect().contains(place)) << w->objectName().toStdString();
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->objectName().toStdString();
    }
    EXPECT_GE(controls, 30);
}

// The lowest row of dark ink inside an area of an image: the baseline of text
// whose letters have no descenders.
int InkBottom(const QImage& image, const QRect& area) {
    for (int y = area.bottom(); y >= area.top(); --y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
}

// The area of a field where its text is drawn, in its window's coordinates.
QRect TextArea(QWidget* field) {
    QWidget* window = field->window();
    if (auto* box = qobject_cast<QComboBox*>(field)) field = box->lineEdit();
    QRect area(field->mapTo(window, QPoint(0, 0)), field->size());
    if (auto* radio = qobject_cast<QRadioButton*>(field)) {
        const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                              radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        return area.adjusted(indicator, 0, 0, 0);
    }
    return area.adjusted(3, 3, -3, -3);  // inside the frame
}

void SetText(QWidget* field, const QString& text) {
    if (auto* box = qobject_cast<QComboBox*>(field)) box->setEditText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(text);
    if (auto* radio = qobject_cast<QRadioButton*>(field)) radio->setText(text);
}

TEST_F(LayoutTest, LabelsStandOnTheBaselineOfTheFieldBesideThem) {
    Start();
    struct Pair {
        QLabel* label;
        QWidget* field;
    };
    const Pair pairs[] = {
        {GenForm->Label1, GenForm->Edit1},       {GenForm->Label2, GenForm->ComboBox1},
        {GenForm->Label3, GenForm->ComboBox2},   {GenForm->Label4, GenForm->ComboBox5},
        {GenForm->Label5, GenForm->ComboBox6},   {GenForm->Label8, GenForm->ComboBox4},
        {GenForm->Label11, GenForm->Edit5},      {GenForm->Label14, GenForm->Edit7},
        {AttFidForm->Label3, AttFidForm->Edit3}, {AttFidForm->Label4, AttFidForm->Edit4},
        {AttFidForm->Label2, AttFidForm->Edit2}, {BlDnsForm->Label1, BlDnsForm->RadioButton6},
    };
    // Letters and digits without descenders; the two-line label keeps two lines.
    for (const Pair& p : pairs) {
        p.label->setText(p.label->wordWrap() ? "мм\nмм" : "мм");
        SetText(p.field, qobject_cast<QRadioButton*>(p.field) ? "мм" : "100");
    }
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.label->window()->objectName().toStdString() + " " +
                     p.label->objectName().toStdString());
        const QImage image = p.label->window()->grab().toImage();
        const QRect label(p.label->mapTo(p.label->window(), QPoint(0, 0)), p.label->size());
        const int labelBaseline = InkBottom(image, label);
        const int fieldBaseline = InkBottom(image, TextArea(p.field));
        ASSERT_GE(labelBaseline, 0);
        ASSERT_GE(fieldBaseline, 0);
        EXPECT_LE(std::abs(labelBaseline - fieldBaseline), 1)
            << "label " << labelBaseline << ", field " << fieldBaseline;
    }
}

TEST_F(LayoutTest, DensityDialogsCaptionKeepsAMarginFromItsEdge) {
    const QImage image = BlDnsForm->grab().toImage();
    const int captionHeight = BlDnsForm->GroupBox1->fontMetrics().height();
    int left = image.width();
    for (int y = 0; y < captionHeight; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) left = std::min(left, x);
    EXPECT_GE(left, 4);
    EXPECT_LT(left, 12);
}

}  // namespace
