// What the front ends must show, spelled once for the tests of the core, the
// window and polemer-cli: the panel's texts, its messages and worked feeder
// losses. Written here by hand, not taken from the code under test.
#pragma once

#include <string>

namespace expected {

// The panel's two messages and the feeder dialog's.
inline const std::string kInvalidInput = "неправильный\nввод данных";
inline const std::string kTxAntennaTooLow = "мала высота подвеса\nпередающей антенны";
inline const std::string kFeederError = "ошибка";

// A message as a cell of a sweep's row: its lines joined by a blank.
inline std::string MessageCell(std::string message) {
    for (char& c : message)
        if (c == '\n') c = ' ';
    return message;
}

// The panel's first line, with which every results text begins.
inline const std::string kResultsHeading = "Результаты расчета:";

// The panel's results text with its four numbers as written.
inline std::string Results(const std::string& Rlos, const std::string& ERP,
                           const std::string& Ereal, const std::string& Efree) {
    return kResultsHeading + "\n\nRпрям.вид. = " + Rlos + " км\n\nPэфф. = " + ERP +
           " дБкВт\n\nEреальн. = " + Ereal + " дБмкВ/м\n\nEсвоб. = " + Efree + " дБмкВ/м";
}

// The results of the default inputs under Russian settings: R 10 km, h1 100 m,
// 100 W in band IV (the line of sight 4.1*(10 + sqrt 10) = 53.97 km).
inline const std::string kDefaultResults = Results("54", "-10", "63,1", "76,9");

// The feeder loss sqrt(f/Fc)*Len*Ac at the centre frequency f of a band,
// written with a comma.
struct FeederCase {
    const char* band;
    const char* length;       // m
    const char* attenuation;  // dB/m
    const char* atFrequency;  // MHz
    const char* loss;         // dB
};
inline constexpr FeederCase kFeederCases[] = {
    {"IV", "0", "0,01", "100", "0"},
    {"IV", "50", "0,01", "100", "1,2"},    // sqrt(5.3525)*0.5 = 1.157
    {"V", "50", "0,01", "100", "1,4"},     // sqrt(7.3125)*0.5 = 1.352
    {"V", "100", "0,05", "100", "13,5"},   // sqrt(7.3125)*5 = 13.52
    {"I", "100", "0,02", "100", "1,5"},    // sqrt(0.545)*2 = 1.476
    {"III", "30", "0,1", "200", "3"},      // sqrt(0.99625)*3 = 2.994
    {"I", "25", "0,01", "54,5", "0,2"},    // exactly 0.25: the tie goes to the even tenth
    {"I", "35", "0,01", "54,5", "0,4"},    // 35*0.01 is a double a hair above 0.35,
    {"I", "15", "0,01", "54,5", "0,1"},    // 15*0.01 one a hair below 0.15
    {"IV", "-50", "0,01", "100", "-1,2"},  // a negative length gives a negative loss
};

}  // namespace expected
