#include "quoted.h"

#include <gtest/gtest.h>

#include <string>

// A quoted text is one line that no terminal acts on: every control character
// escaped, everything else as it was.
TEST(Quoted, EscapesControlCharactersOnly) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", "''"},
        {"X\tY\r\n", "'X\\tY\\r\\n'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"\x1b[2J\x7f\x1f", "'\\x1B[2J\\x7F\\x1F'"},
        {"it's \\t", "'it's \\t'"},  // a quote or a backslash typed stays as typed
        {"Полемер 45°", "'Полемер 45°'"},
        {"\xff\xc2", "'\xff\xc2'"},  // bytes of no text are no control characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
    }
}
