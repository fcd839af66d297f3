// polemer-cli sweep and coverage: the calculation along a grid of distances,
// computed on every core and written in grid order.
#pragma once

#include <ostream>

#include "options.h"

// One tab-separated row per distance: the four results, or the message.
int RunSweep(const Options& options, std::ostream& out, std::ostream& err);

// The radius that a threshold of the real field strength covers, then the
// farther stretches where it comes back.
int RunCoverage(const Options& options, std::ostream& out, std::ostream& err);
