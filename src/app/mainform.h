// The main window: every input of the calculation and the results panel.
#pragma once

#include <QMainWindow>

#include <string>

#include "fieldstrength.h"
#include "ui_mainform.h"

class TGenForm : public QMainWindow, public Ui::TGenForm {
    Q_OBJECT

  public:
    explicit TGenForm(QWidget* parent = nullptr);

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
    void mnuAboutClick();

  protected:
    bool event(QEvent* event) override;

  private:
    void Recalculate();
    void ShowResults(const std::string& text);

    bool activatedOnce_ = false;
};

extern TGenForm* GenForm;

// The eleven texts of the window's inputs.
FieldStrengthInputs InputsOf(const TGenForm& form);

// Reads the eleven inputs of the window and sets its FrequencyMHz.
std::string CalculateFieldStrength(TGenForm& form);
