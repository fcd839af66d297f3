// The feeder dialog: the loss of the transmitter's feeder, reported on every
// change and on every showing; the main window writes it into its Edit6.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "ui_attfid.h"

class TAttFidForm : public QDialog, public Ui::TAttFidForm {
    Q_OBJECT

  public:
    // frequencyMHz gives f [MHz] of the main window's latest calculation, the
    // band the loss is computed for.
    explicit TAttFidForm(
        QWidget* parent = nullptr, std::function<double()> frequencyMHz = [] { return 0.0; });

    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void AttFidFormActivate();
    void Button1Click();

  signals:
    // The loss computed from the dialog's fields, as the main window shows it.
    void FeederLossComputed(const QString& loss);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void WriteFeederLoss();

    std::function<double()> frequencyMHz_;
};

// Reads the dialog's three fields, for the band of f [MHz].
std::string CalculateFeederLoss(const TAttFidForm& dialog, double frequencyMHz);
