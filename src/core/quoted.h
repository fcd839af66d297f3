// A text that someone typed or a file held, quoted for a message of one line.
#pragma once

#include <string>
#include <string_view>

// In single quotes, with tabs, line breaks and other control characters
// escaped (\t, \n, \r, \xHH), so that the message stays one line and no
// terminal takes a byte of it for a command. Other bytes, UTF-8 among them,
// stand as they are.
std::string Quoted(std::string_view text);
