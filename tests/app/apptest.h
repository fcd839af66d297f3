// The main window and its dialogs as the program creates them, with the
// reports recorded.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about.h"
#include "application.h"
#include "attfid.h"
#include "bldns.h"
#include "chartloader.h"
#include "expected.h"
#include "extfunc.h"
#include "mainform.h"
#include "reports.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline const QString kDefaultResults = QString::fromStdString(expected::kDefaultResults);
inline const QString kInvalidInput = QString::fromStdString(expected::kInvalidInput);
inline const QString kResultsHeading = QString::fromStdString(expected::kResultsHeading);
inline const QString kSentinel = QStringLiteral("not recalculated");

// The windows of the test that runs: the main window and the dialogs it owns.
inline TGenForm* GenForm = nullptr;
inline TBlDnsForm* BlDnsForm = nullptr;
inline TAttFidForm* AttFidForm = nullptr;
inline TAboutBox* AboutBox = nullptr;

struct Report {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

class AppTest : public ::testing::Test {
  protected:
    // Russian settings, unless a test says otherwise before the windows exist.
    virtual std::string Separator() const { return ","; }

    void SetUp() override {
        SetDecimalSeparator(Separator());
        saved_ = ShowMessageBox;
        ShowMessageBox = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            reports.push_back({icon, title, text});
        };
        mainWindow_ = std::make_unique<TGenForm>();
        GenForm = mainWindow_.get();
        BlDnsForm = &GenForm->DensityDialog();
        AttFidForm = &GenForm->FeederDialog();
        AboutBox = &GenForm->AboutDialog();
    }

    void TearDown() override {
        GenForm = nullptr;
        BlDnsForm = nullptr;
        AttFidForm = nullptr;
        AboutBox = nullptr;
        mainWindow_.reset();
        ShowMessageBox = saved_;
        SetDecimalSeparator(",");
    }

    // Shows the main window, which gives the first results.
    static void Start() { GenForm->show(); }

    static QString Results() { return GenForm->Label6->text(); }

    // Marks the results label, so that a test sees whether a recalculation came.
    static void MarkResults() { GenForm->Label6->setText(kSentinel); }

    // Opens a dialog through the main window's handler and runs actions inside
    // its modal loop; the actions close it. A dialog left open fails the test
    // instead of hanging it.
    static void WhileOpen(const std::function<void()>& open, QDialog* dialog,
                          const std::function<void()>& actions) {
        QTimer::singleShot(0, dialog, actions);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, dialog, [dialog] {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->done(QDialog::Rejected);
        });
        guard.start(10000);
        open();
        EXPECT_FALSE(dialog->isVisible());
    }

    std::vector<Report> reports;

  private:
    MessageBoxShower saved_;
    std::unique_ptr<TGenForm> mainWindow_;
};
