// polemer-cli: the field-strength calculation for scripts, without a window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "exitstatus.h"
#include "localeseparator.h"

// Runs one command line (without the program name): writes results to out,
// warnings, maths-error reports, failures and usage errors to err, and returns
// the exit status. Flushes out at the end: output that cannot be written, by
// any command, ends with kExitWrite. Sets the process-wide decimal separator
// and maths-error report of the core, the latter only for the duration of the
// call.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const EnvironmentLookup& getenv);
