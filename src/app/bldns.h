// The building-density dialog: six classes, the chosen one reported the moment
// it is checked; the main window writes it into its Edit4.
#pragma once

#include <QDialog>

#include <cstdint>

#include "ui_bldns.h"

class TBlDnsForm : public QDialog, public Ui::TBlDnsForm {
    Q_OBJECT

  public:
    explicit TBlDnsForm(QWidget* parent = nullptr);

    void FormCreate();
    void RadioButton6Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void Button1Click();

    // N [%] of the class chosen last; the first class until another is.
    int32_t Density() const { return density_; }

  signals:
    // A class was chosen: its N [%].
    void DensityChosen(int32_t N);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void WriteDensity(int32_t N);

    int32_t density_ = 0;
};
