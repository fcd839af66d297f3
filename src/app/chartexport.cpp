// The chart's exports: the picture (PNG, SVG) with the radius line under it,
// or the curves as TSV, each through a file that takes its name only when
// complete.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QImageWriter>
#include <QInputDialog>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "chart.h"
#include "formkit.h"

// Takes a click through to a saved chart: SaveClick asks for the name, the format and, for PNG,
// the width, then hands them to Export. The questions go through two function members that
// SetUpExport fills, so it has to run before a click can save anything. For both picture formats
// Export calls PaintExport, which draws in the widget's own units on an area measured by
// ExportSize, while Export sets the scale or view box around it. TSV bypasses the painting and
// takes its text from CurvesTsv.
void TChartForm::SetUpExport() {
    exportFolder_ = QDir::homePath();
    AskExportFile = [this](QWidget* parent, ExportFormat& format) {
        QString filter;
        QString name = QFileDialog::getSaveFileName(
            parent, tr("Сохранить график"), LastSaveFolder() + tr("/график.png"),
            QStringLiteral("PNG (*.png);;SVG (*.svg);;TSV (*.tsv)"), &filter);
        if (name.isEmpty()) return name;
        // A known extension in the typed name outranks the chosen filter: "a.SVG" with the PNG
        // filter gives an SVG.
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("svg") ||
            suffix == QLatin1String("tsv")) {
            format = suffix == QLatin1String("png")   ? ExportFormat::Png
                     : suffix == QLatin1String("svg") ? ExportFormat::Svg
                                                      : ExportFormat::Tsv;
        } else {
            // A name without a known extension takes that of the chosen filter.
            format = filter.startsWith(QLatin1String("SVG"))   ? ExportFormat::Svg
                     : filter.startsWith(QLatin1String("TSV")) ? ExportFormat::Tsv
                                                               : ExportFormat::Png;
            // The extension is appended, not substituted: "plot.v2" under the SVG filter becomes
            // "plot.v2.svg".
            name += format == ExportFormat::Png   ? QStringLiteral(".png")
                    : format == ExportFormat::Svg ? QStringLiteral(".svg")
                                                  : QStringLiteral(".tsv");
        }
        return name;
    };

    // A cancelled dialog gives nullopt, which SaveClick takes as giving up the save. The last
    // accepted width is offered as the starting value.
    AskExportWidth = [this](QWidget* parent) -> std::optional<int> {
        bool ok = false;
        const int width =
            QInputDialog::getInt(parent, tr("Сохранить график"), tr("Ширина рисунка, пикселей:"),
                                 exportWidth_, kExportWidthMin, kExportWidthMax, 100, &ok);
        return ok ? std::optional<int>(width) : std::nullopt;
    };
}

QSizeF TChartForm::ExportSize() const {
    // The chart as the window shows it, and under it the radius line.
    const QRect text = LabelRadius->fontMetrics().boundingRect(
        QRect(0, 0, ChartView->width() - 12, 100000), Qt::TextWordWrap, LabelRadius->text());
    // The 12 is a 6-pixel margin above and below the text, as the width measured over leaves 6 at
    // each side. The height follows the wrapping, so a narrower window can give a taller strip.
    return QSizeF(ChartView->width(), ChartView->height() + text.height() + 12);
}

// Draws in widget pixels from (0, 0); any scaling must already be set on the painter. It needs the
// live chart, whose title brush it changes for the length of the render.
void TChartForm::PaintExport(QPainter& painter) {
    const QSizeF size = ExportSize();
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    // The title's lines are written as text of their own: drawn through the
    // chart's rich-text item they would reach an SVG as nothing.
    // The title is the rich-text item above the plot; those of the axes lie
    // beside it and under it.
    QGraphicsTextItem* title = nullptr;
    // Taken to scene coordinates, because the items' bounding rectangles are compared in them
    // below.
    const double plotTop = Chart()->mapToScene(Chart()->plotArea().topLeft()).y();
    for (QGraphicsItem* item : Chart()->childItems())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text && text->isVisible() && text->sceneBoundingRect().bottom() <= plotTop)
            title = text;
    QPointF titleAt;
    const QBrush titleBrush = Chart()->titleBrush();
    // Hidden by its colour alone: hiding the item would lay the chart out anew.
    if (title) {
        // View coordinates serve as painter coordinates here, since the view is rendered from its
        // own rectangle to an equal one at the origin.
        titleAt = ChartView->mapFromScene(title->scenePos()) + QPointF(4, 4);
        Chart()->setTitleBrush(Qt::transparent);
    }
    ChartView->render(&painter, QRectF(QPointF(0, 0), QSizeF(ChartView->size())),
                      ChartView->rect());
    if (title) {
        // Restored only after the render, or the rich-text title would be drawn as well as the
        // plain lines.
        Chart()->setTitleBrush(titleBrush);
        painter.setFont(Chart()->titleFont());
        painter.setPen(Qt::black);
        const double line = QFontMetricsF(Chart()->titleFont()).lineSpacing();
        const QStringList lines = Chart()->title().split(QStringLiteral("<br>"));
        // drawText takes a baseline, not a top edge, hence k + 1: with a line spacing of 16 the
        // first two baselines lie 13 and 29 below titleAt.
        for (qsizetype k = 0; k < lines.size(); ++k)
            painter.drawText(titleAt + QPointF(0, line * static_cast<double>(k + 1) - 3), lines[k]);
    }
    painter.setFont(LabelRadius->font());
    painter.setPen(Qt::black);
    // The wrapping width must equal the one in ExportSize, or the lines could break differently
    // from the height measured for them.
    painter.drawText(QRectF(6, ChartView->height() + 6, ChartView->width() - 12,
                            size.height() - ChartView->height()),
                     Qt::TextWordWrap, LabelRadius->text());
}

// Returns an empty string on success and the error's text otherwise; the status label shows the
// same outcome. The width matters to PNG alone.
QString TChartForm::Export(const QString& fileName, ExportFormat format, int width) {
    QString error;
    try {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else {
            switch (format) {
                case ExportFormat::Png: {
                    // Drawn again at the width asked for, not enlarged from the screen's pixels.
                    const QSizeF size = ExportSize();
                    // The height follows the same factor: a chart area 800 by 500 asked for at
                    // 1600, if the limits allow it, gives a scale of 2 and an image of 1600 by
                    // 1000.
                    const double scale =
                        std::clamp(width, kExportWidthMin, kExportWidthMax) / size.width();
                    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setRenderHint(QPainter::TextAntialiasing);
                    painter.scale(scale, scale);
                    PaintExport(painter);
                    painter.end();
                    QImageWriter writer(&file, "png");
                    if (!writer.write(image)) error = writer.errorString();
                    break;
                }
                case ExportFormat::Svg: {
                    QSvgGenerator svg;
                    svg.setOutputDevice(&file);
                    svg.setSize(ExportSize().toSize());
                    // The view box is in widget units, so PaintExport needs no scale here.
                    svg.setViewBox(QRectF(QPointF(0, 0), ExportSize()));
                    svg.setTitle(windowTitle());
                    QPainter painter;
                    if (!painter.begin(&svg)) {
                        error = tr("SVG не создан");
                    } else {
                        PaintExport(painter);
                        // The generator writes its document to the file when painting ends, so
                        // this must come before the commit.
                        painter.end();
                    }
                    break;
                }
                case ExportFormat::Tsv: {
                    // What the chart's title and the radius line say, as comments.
                    QStringList lines = Chart()->title().split(QStringLiteral("<br>"));
                    lines << LabelRadius->text();
                    std::vector<std::string> comments;
                    for (const QString& line : lines) comments.push_back(line.toStdString());
                    const std::string text = CurvesTsv(curves_, MaxDistance(), comments);
                    // A short write counts as a failure too, not just a negative result.
                    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
                        static_cast<qint64>(text.size()))
                        error = file.errorString();
                    break;
                }
            }
            // The chosen name shows a complete file or none: the temporary
            // file is renamed only when everything was written.
            if (error.isEmpty() && !file.commit()) error = file.errorString();
            if (!error.isEmpty()) file.cancelWriting();
        }
    } catch (const std::exception& failure) {
        // Unwinding has already destroyed the QSaveFile, which discards its temporary file when it
        // was not committed.
        error = QString::fromUtf8(failure.what());
    }

    QPalette palette = LabelStatus->palette();
    if (error.isEmpty()) {
        LabelStatus->setText(tr("Сохранено: ") + QDir::toNativeSeparators(fileName));
        // Sets the ordinary colour again, as an earlier failure may have left the label red.
        palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    } else {
        LabelStatus->setText(tr("Не удалось сохранить ") + QDir::toNativeSeparators(fileName) +
                             QStringLiteral(": ") + error);
        palette.setColor(QPalette::WindowText, QColor(180, 0, 0));
    }
    LabelStatus->setPalette(palette);
    return error;
}

void TChartForm::SaveClick() {
    ExportFormat format = ExportFormat::Png;
    const QString name = AskExportFile ? AskExportFile(this, format) : QString();
    if (name.isEmpty()) return;
    // Remembered before the width is asked for, so the folder is kept even when that second
    // question is cancelled.
    exportFolder_ = QFileInfo(name).absolutePath();
    SetLastSaveFolder(exportFolder_);
    if (format == ExportFormat::Png) {
        const std::optional<int> width = AskExportWidth ? AskExportWidth(this) : kExportWidth;
        if (!width) return;
        exportWidth_ = *width;
    }
    // The returned error can be dropped because Export has already put it in the status label.
    Export(name, format, exportWidth_);
}
