#include "mapform.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "area.h"
#include "extfunc.h"

namespace {

using mapengine::MapJob;
using mapengine::MapPicture;

constexpr float kNodata = terrain::Raster::kNodata;

QString Number(double x) {
    return QString::fromStdString(RealToText(x));
}

// x rounded to `digits` decimals, as written.
QString Rounded(double x, int digits) {
    const double k = std::pow(10.0, digits);
    return Number(std::round(x * k) / k);
}

bool SameJob(const MapJob& a, const MapJob& b) {
    return a.dem == b.dem && a.lat == b.lat && a.lon == b.lon && a.radius == b.radius &&
           a.antenna == b.antenna && a.azimuth == b.azimuth && a.seaMask == b.seaMask &&
           a.resolution == b.resolution && a.f == b.f && a.erp == b.erp && a.ha == b.ha &&
           a.h2 == b.h2 && a.pL == b.pL && a.pT == b.pT;
}

// A number as the main window reads one: the decimal separator in force.
std::optional<double> NumberOf(const QString& text) {
    try {
        const double x = TextToReal(text.trimmed().toStdString());
        if (std::isfinite(x)) return x;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// A coordinate with the decimal separator in force as well as with a point.
std::optional<double> CoordinateOf(const QString& text, bool latitude) {
    std::string s = text.trimmed().toStdString();
    if (DecimalSeparator() != ".") {
        const std::string& sep = DecimalSeparator();
        for (size_t at = s.find(sep); at != std::string::npos; at = s.find(sep, at + 1))
            s.replace(at, sep.size(), ".");
    }
    return latitude ? mapengine::ReadLatitude(s) : mapengine::ReadLongitude(s);
}

}  // namespace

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

// One computation on the worker: cancelled when the inputs change again.
struct TMapForm::Run {
    std::atomic<bool> cancel{false};
    std::atomic<int> permille{0};
};

template <class Work>
void TMapForm::Safely(Work work) noexcept {
    // No failure leaves a handler of this window: it stands on the map instead.
    try {
        work();
    } catch (const std::exception& failure) {
        ShowNote(QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowNote(QStringLiteral("неизвестная ошибка"));
    }
}

TMapForm::TMapForm(const MapHost& host) : QWidget(host.mainWindow, Qt::Window), host_(host) {
    setupUi(this);
    exportFolder_ = QDir::homePath();
    // The reading under the pointer may be cut on a narrow window rather than
    // widen it beyond a small screen.
    LabelReadout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar->setVisible(false);
    ButtonCancel->setVisible(false);
    SetResultText(LabelReadout, QStringLiteral("Колесо — масштаб, перетаскивание — сдвиг, "
                                               "Ctrl+щелчок — передатчик в эту точку"));

    AskExportFile = [this](QWidget* parent, ExportFormat& format) {
        QString filter;
        QString name = QFileDialog::getSaveFileName(
            parent, QStringLiteral("Сохранить карту"), exportFolder_ + QStringLiteral("/карта.tif"),
            QStringLiteral("GeoTIFF (*.tif);;KML (*.kml);;PNG (*.png)"), &filter);
        if (name.isEmpty()) return name;
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
            format = ExportFormat::GeoTiff;
        else if (suffix == QLatin1String("kml"))
            format = ExportFormat::Kml;
        else if (suffix == QLatin1String("png"))
            format = ExportFormat::Png;
        else {
            // A name without a known extension takes that of the chosen filter.
            format = filter.startsWith(QLatin1String("KML"))   ? ExportFormat::Kml
                     : filter.startsWith(QLatin1String("PNG")) ? ExportFormat::Png
                                                               : ExportFormat::GeoTiff;
            name += format == ExportFormat::Kml   ? QStringLiteral(".kml")
                    : format == ExportFormat::Png ? QStringLiteral(".png")
                                                  : QStringLiteral(".tif");
        }
        return name;
    };
    AskTerrainFiles = [](QWidget* parent) {
        return QFileDialog::getOpenFileNames(
            parent, QStringLiteral("Открыть рельеф"), QString(),
            QStringLiteral("Рельеф (*.tif *.tiff *.hgt *.vrt *.dem *.asc *.img *.bil *.dt0 *.dt1 "
                           "*.dt2);;Все файлы (*)"));
    };
    AskFile = [](QWidget* parent, const QString& title) {
        return QFileDialog::getOpenFileName(parent, title);
    };

    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { Safely([this] { Settled(); }); });
    progressTimer_.setInterval(50);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (run_) ProgressBar->setValue(run_->permille.load());
    });

    for (QLineEdit* edit :
         {EditLatitude, EditLongitude, EditRadius, EditAntenna, EditAzimuth, EditSeaMask})
        connect(edit, &QLineEdit::textChanged, this, [this] { InputsChanged(); });
    connect(EditThreshold, &QLineEdit::textChanged, this,
            [this] { Safely([this] { UpdateOverlay(); }); });
    connect(ButtonOpenTerrain, &QPushButton::clicked, this, [this] {
        Safely([this] {
            const QStringList files = AskTerrainFiles(this);
            if (!files.isEmpty()) SetTerrainFiles(files);
        });
    });
    connect(ButtonSample, &QPushButton::clicked, this,
            [this] { Safely([this] { MakeSample(); }); });
    connect(ButtonAntenna, &QPushButton::clicked, this, [this] {
        Safely([this] {
            const QString file = AskFile(this, QStringLiteral("Диаграмма антенны"));
            if (!file.isEmpty()) EditAntenna->setText(file);
        });
    });
    connect(ButtonSeaMask, &QPushButton::clicked, this, [this] {
        Safely([this] {
            const QString file = AskFile(this, QStringLiteral("Маска моря"));
            if (!file.isEmpty()) EditSeaMask->setText(file);
        });
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { Safely([this] { Cancel(); }); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { Safely([this] { SaveClick(); }); });
    connect(View, &MapView::PointerMoved, this, [this](double lat, double lon) {
        Safely([&] { SetResultText(LabelReadout, ReadoutAt(lat, lon)); });
    });
    connect(View, &MapView::TransmitterPicked, this, [this](double lat, double lon) {
        Safely([&] {
            // Both fields change; the map is computed once for the pair.
            EditLatitude->setText(Rounded(lat, 5));
            EditLongitude->setText(Rounded(lon, 5));
        });
    });

    SetTerrainFiles({});
    UpdateOverlay();
    StationChanged();
}

TMapForm::~TMapForm() {
    // The workers refer to the window: they stop before it goes.
    pending_.reset();
    if (run_) run_->cancel = true;
    if (worker_.joinable()) worker_.join();
    if (sampleWorker_.joinable()) sampleWorker_.join();
    if (overlayWorker_.joinable()) overlayWorker_.join();
}

QWidget* TMapForm::Widget() {
    return this;
}

void TMapForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    View->Fit();
}

void TMapForm::StationChanged() {
    Safely([this] {
        station_ = host_.station();
        ShowStation();
    });
    InputsChanged();
}

void TMapForm::ShowStation() {
    QString text;
    if (!station_.note.empty())
        text = QStringLiteral("Главное окно: ") + QString::fromStdString(station_.note);
    else
        text = QStringLiteral(
                   "Из главного окна: f = %1 МГц, Pэфф. = %2 дБкВт, h1 = %3 м, "
                   "h2 = %4 м, %5 % мест, %6 % времени")
                   .arg(Number(station_.f), Number(station_.erp), Number(station_.ha),
                        Number(station_.h2), Number(station_.pL), Number(station_.pT));
    SetResultText(LabelStation, text);
}

void TMapForm::SetResultText(QLabel* label, const QString& text) {
    // A label that shows a result keeps its caption as its name and gives a
    // screen reader what it shows as its description.
    label->setText(text);
    label->setAccessibleDescription(text);
}

void TMapForm::SetTerrainFiles(const QStringList& files) {
    terrain_ = files;
    QStringList names;
    for (const QString& file : files) names << QFileInfo(file).fileName();
    EditTerrain->setText(names.join(QStringLiteral(", ")));
    EditTerrain->setToolTip(files.join(u'\n'));
    LabelHint->setVisible(files.isEmpty());
    InputsChanged();
}

std::optional<double> TMapForm::Threshold() const {
    return NumberOf(EditThreshold->text());
}

void TMapForm::InputsChanged() {
    // The map no longer shows the inputs; the next one waits for the typing to pause.
    changedSinceRead_ = true;
    View->SetStale(View->HasMap());
    settle_.start(settleMs);
}

std::optional<MapJob> TMapForm::ReadJob(QString& note) const {
    MapJob job;
    for (const QString& file : terrain_) job.dem.push_back(file.toStdString());
    const std::optional<double> lat = CoordinateOf(EditLatitude->text(), true);
    const std::optional<double> lon = CoordinateOf(EditLongitude->text(), false);
    const std::optional<double> radius = NumberOf(EditRadius->text());
    const std::optional<double> azimuth = NumberOf(EditAzimuth->text());
    if (!station_.note.empty())
        note = QStringLiteral("Нет карты: в главном окне ") + QString::fromStdString(station_.note);
    else if (!lat)
        note = QStringLiteral("Широта передатчика — не координата");
    else if (!lon)
        note = QStringLiteral("Долгота передатчика — не координата");
    else if (!radius || *radius <= 0)
        note = QStringLiteral("Радиус карты — не положительное число");
    else if (!EditAntenna->text().trimmed().isEmpty() && !azimuth)
        note = QStringLiteral("Азимут антенны — не число");
    else if (terrain_.isEmpty())
        note = QStringLiteral("Откройте файлы рельефа или нажмите «Пример рельефа»");
    if (!note.isEmpty()) return std::nullopt;
    job.lat = *lat;
    job.lon = *lon;
    job.radius = *radius;
    job.antenna = EditAntenna->text().trimmed().toStdString();
    job.azimuth = azimuth.value_or(0);
    job.seaMask = EditSeaMask->text().trimmed().toStdString();
    job.f = station_.f;
    job.erp = station_.erp;
    job.ha = station_.ha;
    job.h2 = station_.h2;
    job.pL = station_.pL;
    job.pT = station_.pT;
    return job;
}

void TMapForm::Settled() {
    changedSinceRead_ = false;
    QString note;
    wantedJob_ = ReadJob(note);
    if (wantedJob_) View->SetTransmitter(QPointF(wantedJob_->lon, wantedJob_->lat));
    if (!wantedJob_) {
        // Nothing to compute: what runs stops, the last map stays, marked.
        pending_.reset();
        if (run_) run_->cancel = true;
        ShowBusy(false);
        ShowNote(note);
        return;
    }
    if (shownJob_ && SameJob(*shownJob_, *wantedJob_) && !pending_ && !run_) {
        // Back to the inputs of the map shown.
        View->SetStale(false);
        ShowNote({});
        return;
    }
    Launch(*wantedJob_);
}

void TMapForm::Launch(const MapJob& job) {
    ShowNote({});
    ShowBusy(true);
    if (run_) {
        // One computation at a time, on every core: the running one stops and
        // this one starts when it has.
        run_->cancel = true;
        pending_ = job;
        return;
    }
    if (worker_.joinable()) worker_.join();
    pending_.reset();
    ++runs_;
    auto run = std::make_shared<Run>();
    run_ = run;
    ProgressBar->setValue(0);
    const std::optional<double> threshold = Threshold();
    worker_ = std::thread([this, run, job, engine = engine, coarseFirst = coarseFirst, threshold] {
        // The computation yields to the event loop: this thread, and every
        // thread the library starts from it, runs at a lower priority.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 4);
        // A coarser map first, of some 10,000 pixels, while the full one computes.
        std::vector<MapJob> passes;
        const double resolution =
            coarseFirst ? job.resolution.value_or(mapengine::DefaultResolution(job)) : 0;
        const double pixels = std::pow(2 * job.radius / (resolution / 3600 * 111.32), 2);
        if (coarseFirst && pixels > 160000) {
            MapJob coarse = job;
            coarse.resolution = resolution * std::ceil(std::sqrt(pixels / 10000));
            passes.push_back(coarse);
        }
        passes.push_back(job);
        for (size_t pass = 0; pass < passes.size(); ++pass) {
            const bool final = pass + 1 == passes.size();
            const double from = final && passes.size() > 1 ? 0.06 : 0;
            const double share = passes.size() > 1 ? (final ? 0.94 : 0.06) : 1;
            auto progress = [run, from, share](double fraction) {
                run->permille = static_cast<int>(1000 * (from + share * fraction));
                return !run->cancel.load();
            };
            std::shared_ptr<const MapPicture> picture;
            std::shared_ptr<MapImage> rendered;
            std::shared_ptr<Overlay> overlay;
            QString error;
            try {
                std::optional<MapPicture> made = engine(passes[pass], progress);
                if (made && !run->cancel) {
                    picture = std::make_shared<const MapPicture>(std::move(*made));
                    // Everything the window shows of the map is made here, so
                    // that taking it costs the event loop next to nothing.
                    rendered =
                        std::make_shared<MapImage>(RenderMap(picture->field, picture->ground));
                    overlay = std::make_shared<Overlay>(MakeOverlay(*picture, threshold, job));
                }
            } catch (const std::exception& failure) {
                error = QString::fromUtf8(failure.what());
            } catch (...) {
                error = QStringLiteral("неизвестная ошибка");
            }
            if (run->cancel) break;
            QMetaObject::invokeMethod(
                this,
                [this, run, job, picture, rendered, overlay, final, error] {
                    if (run != run_ || run->cancel) return;
                    Safely([&] {
                        if (!error.isEmpty()) {
                            ShowNote(error);
                            return;
                        }
                        if (!picture) return;
                        View->SetMap(picture, *rendered);
                        displayedJob_ = job;
                        if (final) {
                            shown_ = picture;
                            shownJob_ = job;
                        }
                        View->SetStale(!final || changedSinceRead_);
                        ShowOverlay(*overlay);
                        emit MapShown();
                    });
                },
                Qt::QueuedConnection);
            if (!error.isEmpty()) break;
        }
        QMetaObject::invokeMethod(
            this, [this, run] { Ended(run); }, Qt::QueuedConnection);
    });
}

void TMapForm::Ended(const std::shared_ptr<Run>& run) {
    if (run != run_) return;
    run_.reset();
    if (worker_.joinable()) worker_.join();
    if (pending_) {
        const MapJob next = *pending_;
        pending_.reset();
        Safely([&] { Launch(next); });
        return;
    }
    ShowBusy(false);
    if (!changedSinceRead_ && shownJob_ && wantedJob_ && SameJob(*shownJob_, *wantedJob_))
        View->SetStale(false);
}

void TMapForm::Cancel() {
    pending_.reset();
    settle_.stop();
    if (run_) run_->cancel = true;
    ShowBusy(false);
    ShowNote(QStringLiteral("Расчет отменен; карта — для прежних данных"));
}

bool TMapForm::Busy() const {
    return run_ != nullptr || pending_.has_value() || settle_.isActive();
}

bool TMapForm::MapCurrent() const {
    return !changedSinceRead_ && shownJob_ && wantedJob_ && SameJob(*shownJob_, *wantedJob_) &&
           !View->Stale();
}

void TMapForm::ShowBusy(bool busy) {
    ProgressBar->setVisible(busy);
    ButtonCancel->setVisible(busy);
    if (busy)
        progressTimer_.start();
    else
        progressTimer_.stop();
}

void TMapForm::ShowNote(const QString& note) {
    View->SetNote(note);
    View->setAccessibleDescription(note);
    if (!note.isEmpty()) View->SetStale(View->HasMap());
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
    QString text;
    if (!overlay.threshold)
        text = QStringLiteral("Зона обслуживания: порог — не число");
    else if (!overlay.summary.nearest)
        text = QStringLiteral("Зона обслуживания: нигде не достигает порога");
    else
        text = QStringLiteral("Зона обслуживания: %1 км², граница от %2 до %3 км от передатчика")
                   .arg(Rounded(overlay.summary.area, 0), Rounded(*overlay.summary.nearest, 1),
                        Rounded(*overlay.summary.farthest, 1));
    SetResultText(LabelSummary, text);
}

void TMapForm::UpdateOverlay() {
    View->SetThreshold(Threshold());
    const std::shared_ptr<const MapPicture> picture = View->Map();
    if (!picture || !displayedJob_) {
        View->SetContour({});
        SetResultText(LabelSummary, QStringLiteral("Зона обслуживания: нет карты"));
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

QString TMapForm::ReadoutAt(double lat, double lon) const {
    QString text = Rounded(std::abs(lat), 4) + (lat >= 0 ? "° с.ш., " : "° ю.ш., ") +
                   Rounded(std::abs(lon), 4) + (lon >= 0 ? "° в.д." : "° з.д.");
    if (const std::optional<double> h = View->GroundAt(lat, lon))
        text += QStringLiteral(";  высота %1 м").arg(Rounded(*h, 0));
    if (wantedJob_) {
        const mapengine::Bearing b =
            mapengine::BearingOf(wantedJob_->lat, wantedJob_->lon, lat, lon);
        text += QStringLiteral(";  %1 км, азимут %2°")
                    .arg(Rounded(b.distance, 2), Rounded(b.azimuth, 1));
    }
    if (const std::optional<double> E = View->FieldAt(lat, lon))
        text += QStringLiteral(";  E = %1 дБмкВ/м").arg(Rounded(*E, 1));
    return text;
}

void TMapForm::MakeSample() {
    const std::optional<double> lat = CoordinateOf(EditLatitude->text(), true);
    const std::optional<double> lon = CoordinateOf(EditLongitude->text(), false);
    if (!lat || !lon) {
        ShowNote(
            QStringLiteral("Пример рельефа строится вокруг передатчика: задайте его широту "
                           "и долготу"));
        return;
    }
    if (sampleWorker_.joinable()) return;  // one is being written
    if (!sampleFolder_) sampleFolder_ = std::make_unique<QTemporaryDir>();
    if (!sampleFolder_->isValid())
        throw std::runtime_error("Не удалось создать временную папку для примера рельефа");
    ButtonSample->setEnabled(false);
    ShowNote(QStringLiteral("Пример рельефа создается…"));
    const std::string folder = sampleFolder_->path().toStdString();
    sampleWorker_ = std::thread([this, folder, la = *lat, lo = *lon] {
        QString file, error;
        try {
            file = QString::fromStdString(mapengine::WriteSampleTerrain(folder, la, lo));
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        } catch (...) {
            error = QStringLiteral("неизвестная ошибка");
        }
        QMetaObject::invokeMethod(
            this,
            [this, file, error] {
                if (sampleWorker_.joinable()) sampleWorker_.join();
                ButtonSample->setEnabled(true);
                if (!error.isEmpty()) {
                    ShowNote(error);
                    return;
                }
                ShowNote({});
                SetTerrainFiles({file});
            },
            Qt::QueuedConnection);
    });
}

QString TMapForm::Export(const QString& fileName, ExportFormat format) {
    QString error;
    try {
        if (format != ExportFormat::Png && (!shown_ || !MapCurrent()))
            throw std::runtime_error("карта для нынешних данных еще не готова");
        if (format == ExportFormat::Kml && !Threshold())
            throw std::runtime_error("порог — не число");
        const QFileInfo target(fileName);
        if (target.isDir()) throw std::runtime_error("это имя папки");
        const std::string path = target.absoluteFilePath().toStdString();
        switch (format) {
            // The library writes a temporary file beside the name and renames it.
            case ExportFormat::GeoTiff:
                mapengine::WriteGeoTiff(*shownJob_, shown_->field, path);
                break;
            case ExportFormat::Kml:
                mapengine::WriteKml(*shownJob_, shown_->field, *Threshold(), path);
                break;
            case ExportFormat::Png: {
                // A temporary file beside the name takes it only when complete.
                QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") +
                                         target.fileName() + QStringLiteral(".XXXXXX"));
                if (!temporary.open())
                    throw std::runtime_error(temporary.errorString().toStdString());
                if (!View->grab().save(&temporary, "PNG") || !temporary.flush())
                    throw std::runtime_error(temporary.errorString().toStdString());
                temporary.close();
                std::error_code code;
                std::filesystem::rename(temporary.fileName().toStdString(), path, code);
                if (code) throw std::runtime_error(code.message());
                temporary.setAutoRemove(false);
                break;
            }
        }
        exportFolder_ = target.absolutePath();
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    SetResultText(LabelStatus, error.isEmpty() ? QStringLiteral("Сохранено: ") + fileName
                                               : QStringLiteral("Не удалось сохранить ") +
                                                     fileName + QStringLiteral(": ") + error);
    return error;
}

void TMapForm::SaveClick() {
    ExportFormat format = ExportFormat::GeoTiff;
    const QString name = AskExportFile(this, format);
    if (!name.isEmpty()) Export(name, format);
}

MapWindow* CreateMapWindow(const MapHost& host) {
    return new TMapForm(host);
}
