// The bounds of what a real station has: each input just within and just
// beyond its bound, and the first input at fault when several are.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "plausibility.h"

namespace {

using p1546::PlausibleInput;

TEST(Plausibility, EachBoundJustWithinAndJustBeyond) {
    struct Case {
        const char* what;
        std::function<void(p1546::Inputs&)> change;
        std::optional<PlausibleInput> fault;
    };
    const Case cases[] = {
        {"defaults", [](p1546::Inputs&) {}, std::nullopt},
        {"f 0.003", [](p1546::Inputs& in) { in.f = 0.003; }, std::nullopt},
        {"f 0.0029", [](p1546::Inputs& in) { in.f = 0.0029; }, PlausibleInput::Frequency},
        {"f 100000", [](p1546::Inputs& in) { in.f = 100000; }, std::nullopt},
        {"f 1e12", [](p1546::Inputs& in) { in.f = 1e12; }, PlausibleInput::Frequency},
        {"f 0, the method's to say", [](p1546::Inputs& in) { in.f = 0; }, std::nullopt},
        {"heff 10001", [](p1546::Inputs& in) { in.heff = 10001; }, PlausibleInput::TxHeight},
        {"ha 10000", [](p1546::Inputs& in) { in.ha = 10000; }, std::nullopt},
        {"ha 1e9", [](p1546::Inputs& in) { in.ha = 1e9; }, PlausibleInput::TxMastHeight},
        {"h2 1000.5", [](p1546::Inputs& in) { in.h2 = 1000.5; }, PlausibleInput::RxHeight},
        {"erp 100", [](p1546::Inputs& in) { in.erp = 100; }, std::nullopt},
        {"erp 1000", [](p1546::Inputs& in) { in.erp = 1000; }, PlausibleInput::Erp},
        {"erp +inf", [](p1546::Inputs& in) { in.erp = INFINITY; }, PlausibleInput::Erp},
        {"erp NaN", [](p1546::Inputs& in) { in.erp = NAN; }, PlausibleInput::Erp},
        {"sigmaL -1", [](p1546::Inputs& in) { in.sigmaL = -1; }, PlausibleInput::LocationSigma},
        {"ha and erp: ha first",
         [](p1546::Inputs& in) {
             in.ha = 1e9;
             in.erp = 1000;
         },
         PlausibleInput::TxMastHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p1546::Inputs in;
        in.f = 600;
        c.change(in);
        const auto fault = p1546::CheckPlausible(in);
        ASSERT_EQ(fault.has_value(), c.fault.has_value());
        if (fault) {
            EXPECT_EQ(fault->input, *c.fault);
            EXPECT_FALSE(fault->rule.empty());
        }
    }
    p1546::Inputs in;
    in.erp = 1000;
    const auto fault = p1546::CheckPlausible(in);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->quantity, p1546::Quantity::Erp);
    EXPECT_EQ(fault->rule, "e.r.p. must be 100 dBkW at most");
}

}  // namespace
