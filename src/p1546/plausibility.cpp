#include "plausibility.h"

#include <cmath>

namespace p1546 {

namespace {

struct Bound {
    PlausibleInput input;
    Quantity quantity;
    double Inputs::*member;  // or null for an optional member below
    std::optional<double> Inputs::*optional;
    double lowest, highest;
    std::string_view rule;
};
constexpr Bound kBounds[] = {
    {PlausibleInput::Frequency, Quantity::Frequency, &Inputs::f, nullptr, 0.003, 100000,
     "frequency f must be 0.003 to 100000 MHz (3 kHz to 100 GHz)"},
    {PlausibleInput::TxHeight, Quantity::TxHeight, &Inputs::heff, nullptr, -INFINITY, 10000,
     "effective height heff must be 10000 m at most"},
    {PlausibleInput::TxMastHeight, Quantity::TxMastHeight, nullptr, &Inputs::ha, -INFINITY, 10000,
     "antenna height above ground ha must be 10000 m at most"},
    {PlausibleInput::RxHeight, Quantity::RxHeight, &Inputs::h2, nullptr, -INFINITY, 1000,
     "receiving antenna height h2 must be 1000 m at most"},
    {PlausibleInput::Erp, Quantity::Erp, &Inputs::erp, nullptr, -INFINITY, 100,
     "e.r.p. must be 100 dBkW at most"},
    {PlausibleInput::LocationSigma, Quantity::Locations, nullptr, &Inputs::sigmaL, 0, INFINITY,
     "the standard deviation of location variability must be 0 dB or more"},
};

}  // namespace

std::optional<Implausible> CheckPlausible(const Inputs& in) {
    for (const Bound& b : kBounds) {
        const double x = b.member ? in.*b.member : (in.*b.optional).value_or(0);
        if (b.input == PlausibleInput::Frequency && !(x > 0)) continue;
        if (x >= b.lowest && x <= b.highest) continue;
        return Implausible{b.input, b.quantity, b.rule};
    }
    return std::nullopt;
}

}  // namespace p1546
