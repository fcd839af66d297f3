// Runs the built polemer-cli as a separate process and captures what it says.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    std::string out;  // stdout
    std::string err;  // stderr
    int status = -1;  // exit status; -1 when the process did not exit normally
};

// Runs polemer-cli with args and with environment as its whole environment
// ("NAME=value" entries), so that the machine's locale never leaks in.
CliRun RunPolemerCli(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {});

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// The cells of a tab-separated line.
std::vector<std::string> Cells(const std::string& line);
