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

QString SummaryText(const std::optional<double>& threshold, const MapSummary& summary) {
    if (!threshold)
        return QCoreApplication::translate("TMapForm", "Зона обслуживания: порог — не число");
    if (!summary.nearest)
        return QCoreApplication::translate("TMapForm",
                                           "Зона обслуживания: нигде не достигает порога");
    return QCoreApplication::translate(
               "TMapForm", "Зона обслуживания: %1 км², граница от %2 до %3 км от передатчика")
        .arg(RoundedText(summary.area, 0), RoundedText(*summary.nearest, 1),
             RoundedText(*summary.farthest, 1));
}

TMapForm::Overlay TMapForm::MakeOverlay(const MapPicture& picture, std::optional<double> threshold,
                                        const MapJob& job) {
    Overlay overlay;
    overlay.threshold = threshold;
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
    View->SetContour(overlay.contour);
    SetResultText(LabelSummary, SummaryText(overlay.threshold, overlay.summary));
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
