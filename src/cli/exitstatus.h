// The exit statuses of polemer-cli, every one: what a script that runs the
// tool can tell apart.
#pragma once

enum ExitStatus : int {
    kExitResults = 0,        // results (INF or NAN among them, with a warning), --help or --version
    kExitMessage = 1,        // the calculation answered with one of its messages
    kExitUsage = 2,          // the command line could not be used
    kExitArithmetic = 3,     // an arithmetic failure left the calculation
    kExitWrite = 4,          // the output could not be written: stdout closed or full, a map's file
    kExitInterrupted = 130,  // long work stopped by Ctrl+C or SIGTERM, as a shell reports it
};
