#include "resultswords.h"

#include <QCoreApplication>

#include <algorithm>

#include "resultstext.h"

namespace {

constexpr const char* kContext = "ResultsText";

// The pieces of the core's text, the translations' sources: lupdate finds
// them here. A piece the core adds without one here stays in Russian, which
// the tests of the English windows catch.
[[maybe_unused]] constexpr const char* kPieces[] = {
    QT_TRANSLATE_NOOP("ResultsText", "неправильный\nввод данных"),
    QT_TRANSLATE_NOOP("ResultsText", "мала высота подвеса\nпередающей антенны"),
    QT_TRANSLATE_NOOP("ResultsText", "Результаты расчета:"),
    QT_TRANSLATE_NOOP("ResultsText", "Rпрям.вид."),
    QT_TRANSLATE_NOOP("ResultsText", "км"),
    QT_TRANSLATE_NOOP("ResultsText", "Pэфф."),
    QT_TRANSLATE_NOOP("ResultsText", "дБкВт"),
    QT_TRANSLATE_NOOP("ResultsText", "Eреальн."),
    QT_TRANSLATE_NOOP("ResultsText", "Eсвоб."),
    QT_TRANSLATE_NOOP("ResultsText", "дБмкВ/м"),
};

QString Piece(const std::string& piece) {
    return QCoreApplication::translate(kContext, piece.c_str());
}

}  // namespace

QString ResultsWords(const FieldStrengthResult& result) {
    return TranslateResultsText(ResultsText(result));
}

QString TranslateResultsText(const std::string& text) {
    const QString whole = Piece(text);
    if (whole != QString::fromStdString(text)) return whole;
    QString translated;
    size_t begin = 0;
    while (true) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        const std::string line = text.substr(begin, end - begin);
        const size_t equals = line.find(" = ");
        if (line.empty()) {
        } else if (equals == std::string::npos) {
            translated += Piece(line);
        } else {
            const std::string value = line.substr(equals + 3);
            const size_t space = value.find(' ');
            translated += Piece(line.substr(0, equals)) + QStringLiteral(" = ");
            translated += space == std::string::npos
                              ? QString::fromStdString(value)
                              : QString::fromStdString(value.substr(0, space)) + QLatin1Char(' ') +
                                    Piece(value.substr(space + 1));
        }
        if (end == text.size()) break;
        translated += QLatin1Char('\n');
        begin = end + 1;
    }
    return translated;
}
