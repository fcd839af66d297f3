// Start-up of the program: the application's settings and its main window.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <functional>
#include <optional>
#include <string>

class QTranslator;
class TGenForm;

// The application of the program, its tests and its benchmarks. Qt's painting
// can leave the upper halves of the vector registers in use; every instruction
// of the older encoding, which the maths library's logarithm and our own
// calculations use, then waits on them and runs many times slower. After each
// event the application clears them, once for every window and module.
class Application : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

    // On by default; off only to measure what the clearing saves.
    static void SetClearVectorState(bool clear);
};

// The whole program, as main() runs it, from its command line to the end of
// its event loop; returns the exit status. "--version" and "--help" are
// answered without a window; a display that cannot be opened gives one line on
// stderr and status 1. Otherwise the application's settings, the main window
// with its dialogs, `created` (once they exist, before the main window is
// shown: the start-up benchmark watches the first painting from there), the
// main window shown, the event loop until it closes, 0.
int RunProgram(int& argc, char** argv, const std::function<void(TGenForm&)>& created = {});

// The answer to "--version" or "--help" among the arguments, written to
// stdout, and its exit status; nothing when neither is there.
std::optional<int> AnswerInformationOptions(int argc, const char* const* argv);

// The title, the font, the icon, the decimal separator and the maths-error
// report; from then on a locale change announced to the application reads the
// separator afresh.
void InitApplication(QApplication& app);

// The separator of a locale: the first character of its decimal symbol, or the
// point when the locale gives none.
std::string DecimalSeparatorOf(const QLocale& locale);

// Reads the user's decimal separator into the numeric layer.
void ApplySystemDecimalSeparator();

// Installs Qt's own translations (the file dialogs, the standard buttons) for
// the locale's language, from the translations Qt is installed with. Returns
// the translator installed, owned by the application; none when Qt has no
// translations for the language, and its texts stay in English.
QTranslator* LoadQtTranslations(const QLocale& locale);

// Installs the windows' translation for the first of the locale's languages
// that has one (QLocale::uiLanguages()), in place of the one installed before,
// and returns it, owned by the application. The windows' texts are Russian;
// English has a translation, and so has Russian, one that keeps every text.
// Nothing is installed for any other language, the C locale included: the
// windows stay in Russian. Windows made before the call keep their texts.
QTranslator* LoadProgramTranslations(const QLocale& locale);

QIcon ProgramIcon();
