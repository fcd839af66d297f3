// The about box.
#pragma once

#include <QDialog>

#include "ui_about.h"

class TAboutBox : public QDialog, public Ui::TAboutBox {
    Q_OBJECT

  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void OKButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Set at the first showing by the program, so the box is centred once and later stays where it
    // was left.
    bool placed_ = false;
};
