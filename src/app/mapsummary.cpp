// The summary under the map and the threshold's edge, made beside the event
// loop for the threshold in force.
#include "mapsummary.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <thread>

#include "area.h"
#include "extfunc.h"
#include "mapform.h"

namespace {

using mapengine::MapJob;
using mapengine::MapPicture;

constexpr float kNodata = terrain::Raster::kNodata;

}  // namespace

QString RoundedText(double x, int digits) {
    const double k = std::pow(10.0, digits);
    return QString::fromStdString(RealToText(std::round(x * k) / k));
}

MapSummary SummaryOf(const terrain::Raster& field, double threshold, double txLat, double txLon) {
    MapSummary summary;
    const terrain::GeoTransform& g = field.transform;
    auto in = [&](size_t r, size_t c) {
        const float v = field.At(r, c);
        return v != kNodata && v >= threshold;
    };
    for (size_t r = 0; r < field.height; ++r) {
        // A pixel's area on the WGS84 ellipsoid, as the network measures it.
        const double area = coverage::PixelAreaKm2(g, r);
        for (size_t c = 0; c < field.width; ++c) {
            if (!in(r, c)) continue;
            summary.area += area;
            const bool edge = r == 0 || c == 0 || r + 1 == field.height || c + 1 == field.width ||
                              !in(r - 1, c) || !in(r + 1, c) || !in(r, c - 1) || !in(r, c + 1);
            if (!edge) continue;
            const double d =
                mapengine::BearingOf(txLat, txLon, g.RowCentreLat(r), g.ColumnCentreLon(c))
                    .distance;
            summary.nearest = std::min(summary.nearest.value_or(d), d);
            summary.farthest = std::max(summary.farthest.value_or(d), d);
        }
    }
    return summary;
}

double MissingShare(const terrain::Raster& ground, double txLat, double txLon, double radius) {
    const terrain::GeoTransform& g = ground.transform;
    constexpr double kKmPerDegree = 111.32, kRadian = 3.14159265358979323846 / 180;
    double inside = 0, missing = 0;
    for (size_t r = 0; r < ground.height; ++r) {
        const double lat = g.RowCentreLat(r);
        const double dy = (lat - txLat) * kKmPerDegree;
        const double kx = kKmPerDegree * std::cos(lat * kRadian);
        const double area = coverage::PixelAreaKm2(g, r);
        for (size_t c = 0; c < ground.width; ++c) {
            const double dx = (g.ColumnCentreLon(c) - txLon) * kx;
            if (dx * dx + dy * dy > radius * radius) continue;
            inside += area;
            if (ground.At(r, c) == kNodata) missing += area;
        }
    }
    return inside > 0 ? missing / inside : 0;
}

QString SummaryText(const std::optional<double>& threshold, const MapSummary& summary,
                    double missing) {
    QString text;
    if (!threshold)
        text = QCoreApplication::translate("TMapForm", "Зона обслуживания: порог — не число");
    else if (!summary.nearest)
        text =
            QCoreApplication::translate("TMapForm", "Зона обслуживания: нигде не достигает порога");
    else
        text = QCoreApplication::translate(
                   "TMapForm", "Зона обслуживания: %1 км², граница от %2 до %3 км от передатчика")
                   .arg(RoundedText(summary.area, 0), RoundedText(*summary.nearest, 1),
                        RoundedText(*summary.farthest, 1));
    // A share under a tenth of a percent is a pixel or two at the edge of a circle.
    if (missing >= 0.001)
        text += QCoreApplication::translate(
                    "TMapForm",
                    ". Карту обрезает край рельефа: без рельефа %1 % ее площади, там поля нет")
                    .arg(RoundedText(100 * missing, missing < 0.1 ? 1 : 0));
    return text;
}

TMapForm::Overlay TMapForm::MakeOverlay(const MapPicture& picture, std::optional<double> threshold,
                                        const MapJob& job) {
    Overlay overlay;
    overlay.threshold = threshold;
    overlay.image = std::make_shared<MapImage>(RenderMap(picture.field, picture.ground, threshold));
    overlay.missing = MissingShare(picture.ground, job.lat, job.lon, job.radius);
    if (threshold) {
        overlay.contour = ContourImage(picture.field, *threshold);
        overlay.summary = SummaryOf(picture.field, *threshold, job.lat, job.lon);
    }
    return overlay;
}

void TMapForm::ShowOverlay(const Overlay& overlay) {
    if (overlay.threshold != Threshold()) {
        // Made for another threshold: the one in force follows.
        UpdateOverlay();
        return;
    }
    if (overlay.image) View->SetImage(*overlay.image);
    View->SetContour(overlay.contour);
    SetResultText(LabelSummary, SummaryText(overlay.threshold, overlay.summary, overlay.missing));
}

void TMapForm::UpdateOverlay() {
    View->SetThreshold(Threshold());
    const std::shared_ptr<const MapPicture> picture = View->Map();
    if (!picture || !displayedJob_) {
        View->SetContour({});
        SetResultText(LabelSummary,
                      QCoreApplication::translate("TMapForm", "Зона обслуживания: нет карты"));
        return;
    }
    if (overlayWorker_.joinable()) {
        // One at a time; the threshold in force is taken when it ends.
        overlayAgain_ = true;
        return;
    }
    overlayAgain_ = false;
    // The edge and the area over a whole map take longer than a frame: they
    // are made beside the event loop.
    overlayWorker_ = std::thread([this, picture, threshold = Threshold(), job = *displayedJob_] {
        auto overlay = std::make_shared<Overlay>();
        try {
            *overlay = MakeOverlay(*picture, threshold, job);
        } catch (...) {
            // Out of memory: the edge and the summary stay unmade.
            overlay->threshold = threshold;
        }
        QMetaObject::invokeMethod(
            this,
            [this, picture, overlay] {
                overlayWorker_.join();
                Safely([&] {
                    if (overlayAgain_ || picture != View->Map())
                        UpdateOverlay();
                    else
                        ShowOverlay(*overlay);
                });
            },
            Qt::QueuedConnection);
    });
}
