// polemer-cli field and feeder: one calculation, written as the window shows it.
#pragma once

#include <ostream>

#include "options.h"

// The panel's text of the field strength at one reception point.
int RunField(const Options& options, std::ostream& out, std::ostream& err);

// The feeder loss at the centre frequency of a band, as the feeder dialog writes it.
int RunFeeder(const Options& options, std::ostream& out, std::ostream& err);
