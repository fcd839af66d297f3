#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    // One buffered stream for stdout: a sweep writes up to a million rows.
    std::ios::sync_with_stdio(false);
    // A file that grows past the shell's limit (ulimit -f) is a write error the
    // command reports, its existing outputs kept, rather than the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return RunCli(args, std::cout, std::cerr,
                      [](const char* name) -> const char* { return std::getenv(name); });
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "polemer-cli: " << error.what() << '\n';
        return kExitArithmetic;
    }
}
