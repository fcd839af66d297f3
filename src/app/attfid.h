// The feeder dialog: the loss of the transmitter's feeder, written into the main
// window's Edit6 on every change and on every showing.
#pragma once

#include <QDialog>

#include <string>

#include "ui_attfid.h"

class TAttFidForm : public QDialog, public Ui::TAttFidForm {
    Q_OBJECT

  public:
    explicit TAttFidForm(QWidget* parent = nullptr);

    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void AttFidFormActivate();
    void Button1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void WriteFeederLoss();
};

extern TAttFidForm* AttFidForm;

// Reads the dialog's three fields and the main window's FrequencyMHz.
std::string CalculateFeederLoss(TAttFidForm& dialog);
