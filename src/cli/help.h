// The help of polemer-cli, from src/cli/reference/: the whole, and each
// command's own.
#pragma once

#include <string>
#include <string_view>

// The whole help (polemer-cli --help), the window's defaults in place.
std::string WholeHelp();

// The help of one command (polemer-cli COMMAND --help): "Usage:" and its
// usage lines, its paragraph and options, the entries of the options it
// shares with the commands before it (map takes p1546's inputs), then what
// holds for every command. Each line is a line of the whole help.
std::string CommandHelp(std::string_view command);
