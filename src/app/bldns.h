// The building-density dialog: six classes, the chosen one written into the
// main window's Edit4 the moment it is checked.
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

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    static void WriteDensity(int32_t N);
};

extern TBlDnsForm* BlDnsForm;
