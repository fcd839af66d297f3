// The main window: every input of the calculation and the results panel. It
// owns its dialogs and the loaders of the chart and map windows, and alone
// writes its controls: the dialogs report what they chose.
#pragma once

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "fieldstrength.h"
#include "ui_mainform.h"

class QAction;
class ChartLoader;
class MapLoader;
class TAboutBox;
class TAttFidForm;
class TBlDnsForm;
struct MapStation;

class TGenForm : public QMainWindow, public Ui::TGenForm {
    Q_OBJECT

  public:
    explicit TGenForm(QWidget* parent = nullptr);
    ~TGenForm() override;

    double FrequencyMHz = 0;  // f [MHz] of the latest calculation, read by the feeder dialog

    // The first activation gives the first results.
    void Form1Activate();
    // Each input recalculates at once, before the write that changed it returns.
    void Edit1Change();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();
    void Edit7Change();
    void Edit8Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    // The terrain category: fills Edit8 and locks or unlocks it.
    void ComboBox3Change();
    void Button1Click();
    void Button2Click();
    void mnuChartClick();
    void mnuMapClick();
    void mnuAboutClick();

    // Ctrl+C and the panel's "Копировать": the part of the panel selected, or,
    // when none is, the inputs and the results (see ResultsReport).
    void CopyResults();
    // The inputs of the results on the panel and those results, as plain text,
    // one line each, labelled as in the window; each input under the name that
    // its field gives a screen reader.
    QString ResultsReport() const;
    // False after a calculation failed, while the panel shows the results of
    // earlier inputs; the panel's text is dimmed meanwhile.
    bool ResultsCurrent() const { return resultsCurrent_; }

    QAction* actCopy = nullptr;

    // The dialogs, made with the window, hidden until their handlers open them.
    TBlDnsForm& DensityDialog() const { return *density_; }
    TAttFidForm& FeederDialog() const { return *feeder_; }
    TAboutBox& AboutDialog() const { return *about_; }
    // The chart window, made at the first "&График".
    ChartLoader& Chart() const { return *chart_; }
    // The map window, made at the first "&Карта".
    MapLoader& Map() const { return *map_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Recalculate();
    void ShowResults(const std::string& text);
    void SetResultsCurrent(bool current);
    // The dialogs' outcomes, written into the window's own fields.
    void DensityChosen(int32_t N);
    void FeederLossComputed(const QString& loss);

    bool activatedOnce_ = false;
    bool resultsCurrent_ = true;
    FieldStrengthInputs resultsInputs_;  // the inputs of the results on the panel
    // Children of the window, which deletes them.
    TBlDnsForm* density_ = nullptr;
    TAttFidForm* feeder_ = nullptr;
    TAboutBox* about_ = nullptr;
    std::unique_ptr<ChartLoader> chart_;
    std::unique_ptr<MapLoader> map_;
    // The chart's and the map's threshold are one: the one typed last, in
    // whichever window, stands in both, so that the chart's radius and the
    // map's contour speak of the same level.
    void LinkThresholds();
    QPointer<QLineEdit> chartThreshold_, mapThreshold_;
    QString threshold_;  // the shared text, once a window has one
};

// The texts of the window's eleven inputs.
FieldStrengthInputs InputsOf(const TGenForm& form);

// Reads the eleven inputs of the window and sets its FrequencyMHz.
std::string CalculateFieldStrength(TGenForm& form);

// The window's station for the map: its eleven texts read and computed by the
// core, and the panel's ERP in tenths.
MapStation StationOf(const TGenForm& form);
