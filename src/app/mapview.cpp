#include "mapview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "extfunc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 111320;  // of latitude, near enough for shading and scale
constexpr float kNodata = terrain::Raster::kNodata;

QString Number(double x) {
    return QString::fromStdString(RealToText(x));
}

// Light from the north-west, 45° above the horizon, on a slope of the ground.
int Shade(const terrain::Raster& ground, size_t r, size_t c, double dx, double dy) {
    auto at = [&](size_t rr, size_t cc) {
        const float h = ground.At(std::min(rr, ground.height - 1), std::min(cc, ground.width - 1));
        return h == kNodata ? ground.At(r, c) : h;
    };
    // Heights exaggerated threefold, as relief maps draw gentle hills.
    const double zx = 3 * (at(r, c + 1) - at(r, c == 0 ? 0 : c - 1)) / (2 * dx);
    const double zy = 3 * (at(r == 0 ? 0 : r - 1, c) - at(r + 1, c)) / (2 * dy);
    const double slope = std::atan(std::hypot(zx, zy));
    const double aspect = std::atan2(zy, -zx);
    const double zenith = kPi / 4, azimuth = 3 * kPi / 4;
    const double lit = std::cos(zenith) * std::cos(slope) +
                       std::sin(zenith) * std::sin(slope) * std::cos(azimuth - aspect);
    return std::clamp(static_cast<int>(80 + 175 * std::max(lit, 0.0)), 0, 255);
}

}  // namespace

QColor FieldColour(double E, double low, double high) {
    // Blue through cyan, green and yellow to red.
    static const std::array<QColor, 5> stops = {QColor(40, 60, 220), QColor(0, 190, 230),
                                                QColor(40, 200, 60), QColor(250, 230, 0),
                                                QColor(230, 30, 30)};
    const double t = std::clamp((E - low) / std::max(high - low, 1e-9), 0.0, 1.0) * 4;
    const int i = std::min(static_cast<int>(t), 3);
    const double u = t - i;
    const QColor& a = stops[i];
    const QColor& b = stops[i + 1];
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * u,
                            a.greenF() + (b.greenF() - a.greenF()) * u,
                            a.blueF() + (b.blueF() - a.blueF()) * u);
}

MapImage RenderMap(const terrain::Raster& field, const terrain::Raster& ground) {
    MapImage out;
    // The colours span the values between the 2nd and the 98th percentile, so
    // that the strong field by the mast takes no more than its share.
    std::vector<float> values;
    values.reserve(field.values.size());
    for (const float v : field.values)
        if (v != kNodata) values.push_back(v);
    float lo = 0, hi = 100;
    if (!values.empty()) {
        const size_t a = values.size() / 50, b = values.size() - 1 - values.size() / 50;
        std::nth_element(values.begin(), values.begin() + a, values.end());
        lo = values[a];
        std::nth_element(values.begin(), values.begin() + b, values.end());
        hi = values[b];
    }
    out.low = std::floor(lo / 10.0) * 10;
    out.high = std::max(std::ceil(hi / 10.0) * 10, out.low + 10);

    const double midLat = field.transform.north - field.height * field.transform.dlat / 2;
    const double cosLat = std::max(std::cos(midLat * kPi / 180), 0.01);
    const double dy = field.transform.dlat * kMetresPerDegree;
    const double dx = field.transform.dlon * kMetresPerDegree * cosLat;
    out.image =
        QImage(static_cast<int>(field.width), static_cast<int>(field.height), QImage::Format_RGB32);
    const bool sameGrid = ground.width == field.width && ground.height == field.height;
    for (size_t r = 0; r < field.height; ++r) {
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(static_cast<int>(r)));
        for (size_t c = 0; c < field.width; ++c) {
            const bool land = sameGrid && ground.At(r, c) != kNodata;
            const int grey = land ? Shade(ground, r, c, dx, dy) : 200;
            const float E = field.At(r, c);
            if (E == kNodata) {
                line[c] = qRgb(grey, grey, grey);
                continue;
            }
            // The colour over the shading, as if painted half-transparent.
            const QColor colour = FieldColour(E, out.low, out.high);
            const double k = 0.3 + 0.7 * grey / 255.0;
            line[c] = qRgb(static_cast<int>(colour.red() * k), static_cast<int>(colour.green() * k),
                           static_cast<int>(colour.blue() * k));
        }
    }
    return out;
}

QImage ContourImage(const terrain::Raster& field, double threshold) {
    const double t = threshold;
    const size_t w = field.width, h = field.height;
    auto in = [&](size_t r, size_t c) {
        const float v = field.At(r, c);
        return v != kNodata && v >= t;
    };
    // A pixel at or above the threshold beside one below it, or at the edge.
    QImage contour(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    contour.fill(Qt::transparent);
    const QRgb ink = qRgba(0, 0, 0, 255);
    for (size_t r = 0; r < h; ++r) {
        auto* line = reinterpret_cast<QRgb*>(contour.scanLine(static_cast<int>(r)));
        for (size_t c = 0; c < w; ++c) {
            if (!in(r, c)) continue;
            if (r == 0 || c == 0 || r + 1 == h || c + 1 == w || !in(r - 1, c) || !in(r + 1, c) ||
                !in(r, c - 1) || !in(r, c + 1))
                line[c] = ink;
        }
    }
    return contour;
}

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 200);
}

void MapView::SetMap(std::shared_ptr<const mapengine::MapPicture> map, const MapImage& image) {
    const terrain::Raster& field = map->field;
    const bool elsewhere = !HasMap() ||
                           std::abs(field.transform.west - Field().transform.west) >
                               field.width * field.transform.dlon / 2 ||
                           std::abs(field.transform.north - Field().transform.north) >
                               field.height * field.transform.dlat / 2;
    map_ = std::move(map);
    shading_ = image.image;
    low_ = image.low;
    high_ = image.high;
    const double midLat = Field().transform.north - Field().height * Field().transform.dlat / 2;
    cosLat_ = std::max(std::cos(midLat * kPi / 180), 0.01);
    if (elsewhere) follow_ = true;
    if (follow_) Fit();
    Invalidate();
}

void MapView::ClearMap() {
    map_.reset();
    shading_ = {};
    contour_ = {};
    follow_ = true;
    Invalidate();
}

void MapView::SetStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    Invalidate();
}

void MapView::SetThreshold(std::optional<double> threshold) {
    threshold_ = threshold;
    update();
}

void MapView::SetContour(const QImage& contour) {
    contour_ = contour;
    Invalidate();
}

void MapView::SetTransmitter(std::optional<QPointF> lonLat) {
    transmitter_ = lonLat;
    update();
}

void MapView::SetNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    update();
}

QPointF MapView::ToWidget(QPointF lonLat) const {
    return {width() / 2.0 + (lonLat.x() - centre_.x()) * scale_ * cosLat_,
            height() / 2.0 - (lonLat.y() - centre_.y()) * scale_};
}

QPointF MapView::ToLonLat(QPointF p) const {
    return {centre_.x() + (p.x() - width() / 2.0) / (scale_ * cosLat_),
            centre_.y() - (p.y() - height() / 2.0) / scale_};
}

QTransform MapView::PixelToWidget() const {
    const terrain::GeoTransform& g = Field().transform;
    const QPointF origin = ToWidget({g.west, g.north});
    return QTransform(g.dlon * scale_ * cosLat_, 0, 0, g.dlat * scale_, origin.x(), origin.y());
}

void MapView::Fit() {
    if (!HasMap() || width() <= 0 || height() <= 0) return;
    const terrain::GeoTransform& g = Field().transform;
    const double w = Field().width * g.dlon, h = Field().height * g.dlat;
    centre_ = {g.west + w / 2, g.north - h / 2};
    scale_ = std::min(width() / (w * cosLat_), height() / h);
    Invalidate();
}

void MapView::ZoomAt(QPointF p, double factor) {
    follow_ = false;
    const QPointF fixed = ToLonLat(p);
    scale_ = std::clamp(scale_ * factor, 1.0, 1e7);
    // The point under the pointer stays under it.
    const QPointF moved = ToLonLat(p);
    centre_ += fixed - moved;
    Invalidate();
}

std::optional<double> MapView::ValueAt(const terrain::Raster& raster, double lat,
                                       double lon) const {
    if (raster.width == 0) return std::nullopt;
    const terrain::GeoTransform& g = raster.transform;
    const double c = (lon - g.west) / g.dlon, r = (g.north - lat) / g.dlat;
    if (c < 0 || r < 0 || c >= raster.width || r >= raster.height) return std::nullopt;
    const float v = raster.At(static_cast<size_t>(r), static_cast<size_t>(c));
    if (v == kNodata) return std::nullopt;
    return v;
}

std::optional<double> MapView::FieldAt(double lat, double lon) const {
    if (!map_) return std::nullopt;
    return ValueAt(map_->field, lat, lon);
}

std::optional<double> MapView::GroundAt(double lat, double lon) const {
    if (!map_) return std::nullopt;
    return ValueAt(map_->ground, lat, lon);
}

void MapView::Invalidate() {
    layer_ = {};
    update();
}

void MapView::paintEvent(QPaintEvent*) {
    // The map's pixels, scaled to the view, are drawn once per change of the
    // map or of the view, not at every painting.
    const qreal ratio = devicePixelRatioF();
    if (layer_.isNull()) {
        layer_ = QImage(size() * ratio, QImage::Format_RGB32);
        layer_.setDevicePixelRatio(ratio);
        QPainter painter(&layer_);
        painter.fillRect(rect(), QColor(235, 235, 235));
        if (HasMap()) {
            painter.setTransform(PixelToWidget());
            painter.drawImage(QPointF(0, 0), shading_);
            if (!contour_.isNull()) painter.drawImage(QPointF(0, 0), contour_);
            painter.resetTransform();
            if (stale_) painter.fillRect(rect(), QColor(255, 255, 255, 110));
        }
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer_);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawGraticule(painter);
    if (transmitter_) {
        const QPointF at = ToWidget(*transmitter_);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(at, 6, 6);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(at, 6, 6);
        painter.drawLine(at + QPointF(-10, 0), at + QPointF(10, 0));
        painter.drawLine(at + QPointF(0, -10), at + QPointF(0, 10));
    }
    if (HasMap()) {
        DrawScaleBar(painter);
        DrawLegend(painter);
    }
    if (!note_.isEmpty()) {
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * 1.25);
        painter.setFont(font);
        const QRect box = rect().adjusted(40, 40, -40, -40);
        QRect text =
            painter.fontMetrics().boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, note_);
        text.adjust(-10, -8, 10, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 240, 235));
        painter.drawRoundedRect(text, 4, 4);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, note_);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MapView::DrawGraticule(QPainter& painter) {
    if (!HasMap() && !transmitter_) return;
    // The finest step that keeps lines at least 80 pixels apart.
    static const double kSteps[] = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                    0.25,  0.5,    1,     2,    5,     10,   30};
    double step = 30;
    for (const double s : kSteps)
        if (s * scale_ * cosLat_ >= 80) {
            step = s;
            break;
        }
    const QPointF nw = ToLonLat({0, 0}), se = ToLonLat({double(width()), double(height())});
    painter.setPen(QPen(QColor(60, 60, 60, 150), 1, Qt::DashLine));
    QFont font = painter.font();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (double lon = std::ceil(nw.x() / step) * step; lon <= se.x(); lon += step) {
        const double x = ToWidget({lon, 0}).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        painter.drawText(QPointF(x + 3, height() - 4), Number(std::round(lon / step) * step) + "°");
    }
    for (double lat = std::floor(nw.y() / step) * step; lat >= se.y(); lat -= step) {
        const double y = ToWidget({0, lat}).y();
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        painter.drawText(QPointF(3, y - 3), Number(std::round(lat / step) * step) + "°");
    }
}

void MapView::DrawScaleBar(QPainter& painter) {
    const double kmPerPixel = kMetresPerDegree / 1000 / scale_;
    double length = 1;  // km: 1, 2 or 5 times a power of ten, near a fifth of the width
    const double wanted = width() / 5.0 * kmPerPixel;
    for (double p = 1e-3; p < 1e5; p *= 10)
        for (const double m : {1.0, 2.0, 5.0})
            if (m * p <= wanted) length = m * p;
    const double pixels = length / kmPerPixel;
    const QPointF left(width() - pixels - 20, height() - 24);
    painter.setPen(QPen(Qt::black, 2));
    painter.fillRect(QRectF(left - QPointF(6, 16), QSizeF(pixels + 12, 26)),
                     QColor(255, 255, 255, 190));
    painter.drawLine(left, left + QPointF(pixels, 0));
    painter.drawLine(left, left + QPointF(0, -5));
    painter.drawLine(left + QPointF(pixels, 0), left + QPointF(pixels, -5));
    painter.drawText(QRectF(left - QPointF(0, 16), QSizeF(pixels, 14)), Qt::AlignCenter,
                     Number(length) + tr(" км"));
}

void MapView::DrawLegend(QPainter& painter) {
    const int barHeight = std::min(200, height() - 80);
    const QRectF bar(width() - 44, 12, 14, barHeight);
    const QFontMetrics metrics(painter.font());
    painter.fillRect(QRectF(bar.left() - 52, 2, 100, barHeight + 34), QColor(255, 255, 255, 190));
    for (int y = 0; y < barHeight; ++y) {
        const double E = high_ - (high_ - low_) * y / barHeight;
        painter.fillRect(QRectF(bar.left(), bar.top() + y, bar.width(), 1),
                         FieldColour(E, low_, high_));
    }
    painter.setPen(Qt::black);
    painter.drawRect(bar);
    const int steps = static_cast<int>((high_ - low_) / 10);
    const int every = std::max(1, steps / 6);
    for (int i = 0; i <= steps; i += every) {
        const double E = high_ - 10.0 * i;
        const double y = bar.top() + barHeight * (10.0 * i) / (high_ - low_);
        painter.drawLine(QPointF(bar.left() - 4, y), QPointF(bar.left(), y));
        const QString text = Number(E);
        painter.drawText(QPointF(bar.left() - 6 - metrics.horizontalAdvance(text), y + 4), text);
    }
    if (threshold_ && *threshold_ >= low_ && *threshold_ <= high_) {
        const double y = bar.top() + barHeight * (high_ - *threshold_) / (high_ - low_);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(bar.left() - 2, y), QPointF(bar.right() + 4, y));
    }
    painter.drawText(QRectF(bar.left() - 50, bar.bottom() + 4, 96, 16), Qt::AlignCenter,
                     tr("дБмкВ/м"));
}

void MapView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) ZoomAt(event->position(), std::pow(1.25, steps));
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF at = ToLonLat(event->position());
        emit TransmitterPicked(at.y(), at.x());
        return;
    }
    dragFrom_ = event->position().toPoint();
    dragCentre_ = centre_;
    setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_) {
        const QPointF d = event->position() - QPointF(*dragFrom_);
        centre_ = dragCentre_ - QPointF(d.x() / (scale_ * cosLat_), -d.y() / scale_);
        follow_ = false;
        Invalidate();
    }
    const QPointF at = ToLonLat(event->position());
    emit PointerMoved(at.y(), at.x());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragFrom_) {
        dragFrom_.reset();
        unsetCursor();
    }
}

void MapView::leaveEvent(QEvent*) {
    emit PointerLeft();
}

void MapView::resizeEvent(QResizeEvent*) {
    layer_ = {};
    if (follow_) Fit();
}
