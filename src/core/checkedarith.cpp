/*
 * Holds the out-of-line part of the checked arithmetic: the failures' message texts, the throwing
 * helpers that the header's inline operators call, and TruncToInt.
 */
#include "checkedarith.h"

#include <string>

// ---------------------------------------------------------------------------
// Failures

namespace {
std::string ConvertErrorMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.push_back('\'');
    message.append(text);
    message.append("' is not a valid floating point value");
    return message;
}
}  // namespace

EConvertError::EConvertError(std::string_view text) : EFailure(ConvertErrorMessage(text)) {}
EInvalidOp::EInvalidOp() : EFailure("Invalid floating point operation") {}
EZeroDivide::EZeroDivide() : EFailure("Floating point division by zero") {}
EOverflow::EOverflow() : EFailure("Floating point overflow") {}

// ---------------------------------------------------------------------------
// Checked arithmetic

void extdetail::ThrowInvalidOp() {
    throw EInvalidOp();
}
void extdetail::ThrowZeroDivide() {
    throw EZeroDivide();
}
void extdetail::ThrowOverflow() {
    throw EOverflow();
}

// ---------------------------------------------------------------------------
// TruncToInt

int32_t TruncToInt(double x) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // Written as a negated range so that a NaN fails too. The check must precede the cast, which
    // is undefined for values that int64_t cannot hold.
    if (!(x >= -kLimit && x < kLimit)) throw EInvalidOp();
    const auto wide = static_cast<int64_t>(x);
    // Going through unsigned types keeps the low 32 bits: 4294967298.7 truncates to 2^32 + 2 and
    // returns 2, while -1.5 returns -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}
