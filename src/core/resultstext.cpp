/*
 * Turns the outcome of a calculation into the words of the panel: the two failure outcomes return
 * their message before any number is formatted, otherwise the number texts are set between fixed
 * labels and units.
 */
#include "resultstext.h"

#include "numbertext.h"

const char* const kInvalidInputMessage = "неправильный\nввод данных";
const char* const kLowTxAntennaMessage = "мала высота подвеса\nпередающей антенны";

std::array<std::string, 4> ResultNumberTexts(const FieldStrengthResult& result) {
    // Ereal and Efree are written as the result holds them, with no rounding here.
    return {RealToText(RoundToTenth(result.Rlos)), RealToText(RoundToTenth(result.ERP)),
            RealToText(result.Ereal), RealToText(result.Efree)};
}

std::string ResultsText(const FieldStrengthResult& result) {
    switch (result.outcome) {
        case Outcome::InvalidInput:
            return kInvalidInputMessage;
        case Outcome::TxAntennaTooLow:
            return kLowTxAntennaMessage;
        case Outcome::Results:
            break;
    }
    // The names bind by position, so they must keep the array's order.
    const auto [Rlos, ERP, Ereal, Efree] = ResultNumberTexts(result);
    std::string text;
    text.reserve(192);
    text += "Результаты расчета:";
    text += "\n\nRпрям.вид. = ";
    text += Rlos;
    text += " км\n\nPэфф. = ";
    text += ERP;
    text += " дБкВт\n\nEреальн. = ";
    text += Ereal;
    text += " дБмкВ/м\n\nEсвоб. = ";
    text += Efree;
    text += " дБмкВ/м";
    return text;
}
