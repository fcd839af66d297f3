// The main window: every input of the calculation and the results panel.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "fieldstrength.h"
#include "ui_mainform.h"

class QAction;
class MapLoader;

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

    // The map window, made at the first "&Карта".
    MapLoader& Map() const { return *map_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Recalculate();
    void ShowResults(const std::string& text);
    void SetResultsCurrent(bool current);

    bool activatedOnce_ = false;
    bool resultsCurrent_ = true;
    FieldStrengthInputs resultsInputs_;  // the inputs of the results on the panel
    std::unique_ptr<MapLoader> map_;
};

extern TGenForm* GenForm;

// The texts of the window's eleven inputs.
FieldStrengthInputs InputsOf(const TGenForm& form);

// Reads the eleven inputs of the window and sets its FrequencyMHz.
std::string CalculateFieldStrength(TGenForm& form);
