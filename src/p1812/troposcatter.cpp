// Equation numbers are those of P.1812-6 (see p1812.cpp).
#include "troposcatter.h"

#include <cmath>

namespace p1812 {

Troposcatter TroposcatterLoss(double f, double d, double theta, double N0, double p) {
    Troposcatter t;
    const double half = std::log10(f / 2);
    t.Lf = 25 * std::log10(f) - 2.5 * half * half;  // §4.4, eq. (45)
    t.Lbs = 190.1 + t.Lf + 20 * std::log10(d) + 0.573 * theta - 0.15 * N0 -
            10.125 * std::pow(std::log10(50 / p), 0.7);  // §4.4, eq. (44)
    return t;
}

}  // namespace p1812
