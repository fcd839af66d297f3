// Start-up of the program: the application's settings and its four windows.
#pragma once

#include <QIcon>
#include <QLocale>

#include <string>

class QApplication;

// The title, the font, the icon, the decimal separator and the maths-error
// report; from then on a locale change announced to the application reads the
// separator afresh.
void InitApplication(QApplication& app);

// The separator of a locale: the first character of its decimal symbol, or the
// point when the locale gives none.
std::string DecimalSeparatorOf(const QLocale& locale);

// Reads the user's decimal separator into the numeric layer.
void ApplySystemDecimalSeparator();

// Creates GenForm, BlDnsForm, AttFidForm and AboutBox, in this order (the
// density dialog writes into the main window as it is created), none shown.
void CreateWindows();
void DestroyWindows();

QIcon ProgramIcon();
