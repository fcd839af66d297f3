#include "baseline.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "resultstext.h"

namespace {

double Read(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

void Write(std::string& out, double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::round(v * 10) / 10);
    out.append(buffer, r.ptr);
}

double Factor(double p) {
    static const double bounds[] = {5, 10, 20, 30, 50, 70, 80, 90, 95, 98, 99};
    static const double values[] = {2.1, 1.8, 1.5, 1.05, 0.7, 0, -0.2, -0.8, -1.2, -1.65, -2.0};
    if (p <= 1) return 2.32;
    for (int i = 0; i < 11; ++i)
        if (p < bounds[i]) return values[i];
    return p <= 100 ? -2.32 : 0;
}

}  // namespace

std::string BaselineFieldStrength(const FieldStrengthInputs& in) {
    const bool vhf = in.band == "I" || in.band == "II" || in.band == "III";
    const bool uhf = in.band == "IV" || in.band == "V";
    const double f = in.band == "II"    ? 85.25
                     : in.band == "III" ? 199.25
                     : in.band == "IV"  ? 535.25
                     : in.band == "V"   ? 731.25
                                        : 54.5;
    const double P = Read(in.power), Lf = Read(in.feederLoss), Ga = Read(in.gain);
    const double dh = Read(in.terrain), h1 = Read(in.txHeight), h2 = Read(in.rxHeight);
    const double R = Read(in.distance);
    const auto pL = static_cast<int32_t>(Read(in.locations));
    const auto pT = static_cast<int32_t>(Read(in.time));
    const auto N = static_cast<int32_t>(Read(in.density));
    if (!(P > 0) || !(R >= 1)) return kInvalidInputMessage;
    if (dh * 0.5 > h1) return kLowTxAntennaMessage;

    const double Pk = 10 * std::log10(0.001 * P);
    const double Rlos = 4.1 * (std::sqrt(h1) + std::sqrt(10.0));
    const double lgR = std::log10(R);

    double E0 = 0;
    if (R <= Rlos) {
        if (R <= 10) {
            E0 = 108 - 30.5 * lgR + (16.5 * lgR + 8.5) * std::log10(h1 / 150);
        } else if (R <= 155) {
            const double Ht = std::log10(h1 / 300) * (vhf ? 23 : 27) * std::exp(h1 / 4600);
            E0 = R <= 84 ? 100 * std::exp(-(vhf ? 0.15 : 0.165) * lgR * lgR * lgR) + Ht
                         : 85 * std::exp(-0.0125 * (R - 84)) + Ht - (vhf ? 0 : 7);
        }
    } else if (R <= 125) {
        E0 = 35 * std::exp(-0.0125 * (R - Rlos)) - (vhf ? 0 : 7);
    } else if (R <= 600) {
        E0 = (vhf ? 16 : 12) - (vhf ? 0.096 : 0.108) * (R - Rlos);
    }

    double Kdh = 0;
    if (R > 10 && R <= 50) {
        const double Cn = vhf ? (dh <= 50 ? 0.00375 : 0.0031) : (dh <= 50 ? 0.00625 : 0.0058);
        Kdh = (R - 10) * Cn * (50 - dh);
    } else if (R > 50) {
        const double Wd = R <= 100 ? 1 : R <= 200 ? 0.5 * (1 + (200 - R) / 100) : 0.5;
        const double Fb = in.band == "II"    ? 20.6
                          : in.band == "III" ? 25.7
                          : in.band == "IV"  ? 38.5
                          : in.band == "V"   ? 45
                                             : 18.6;
        const double Sb = uhf ? 0.25 : 0.15;
        Kdh = dh <= 50 ? Wd * Sb * (50 - dh) : -Fb * std::log10(dh / 50);
    }

    const double gain = (4 * std::log10(f) + 10) * (std::log10(h2) - 1);
    double Kh2 = 0;
    if (R <= Rlos)
        Kh2 = h2 < 3 ? (vhf ? 2.6 : 6.0) * std::log10(0.02 * dh) - 7 : h2 <= 10 ? 0 : gain;
    else if (R <= 200)
        Kh2 = h2 <= 10 ? 0 : gain;
    else
        Kh2 = 0.5 * (std::sqrt(h2) - std::sqrt(10.0));

    const double Kt = Factor(pT) * (R <= 100 ? 6.5 * (1 - std::exp(-0.036 * R)) : R <= 400 ? 8 : 6);
    double Kl = 0;
    if (vhf || uhf) {
        const double base = vhf ? 5 : 7;
        const double M = R < 3     ? base
                         : R < 5   ? base + 1
                         : R <= 10 ? base + 2
                                   : 6.3 * std::log10(0.02 * dh) + base + 2;
        Kl = Factor(pL) * M;
    }
    double Kb = 0;
    if (N > 0) {
        Kb = -0.625 * N;
        if (R >= 100)
            Kb = 0;
        else if (R >= 70)
            Kb += 7;
        else if (R >= 50)
            Kb += 6;
        else if (R >= 40)
            Kb += 5;
        else if (R >= 30)
            Kb += 4;
        else if (R >= 20)
            Kb += 3;
        else if (R > 10)
            Kb -= 2;
        if (vhf) Kb += 5;
        if (Kb > 0) Kb = 0;
    }

    const double Peff = Pk - std::fabs(Lf) + std::fabs(Ga);
    double Ereal = Peff + E0 + Kdh + Kh2 + Kt + Kl + Kb;
    const double Efree = 106.9 - 20 * lgR + Peff;
    if (Ereal > Efree) Ereal = Efree;

    std::string text = "Результаты расчета:\n\nRпрям.вид. = ";
    Write(text, Rlos);
    text += " км\n\nPэфф. = ";
    Write(text, Peff);
    text += " дБкВт\n\nEреальн. = ";
    Write(text, Ereal);
    text += " дБмкВ/м\n\nEсвоб. = ";
    Write(text, Efree);
    text += " дБмкВ/м";
    return text;
}
