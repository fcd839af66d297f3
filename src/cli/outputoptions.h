// The files a command writes, named by its options (--output, --kml and the
// KML's overlay): declared in one set before any work, so that two options
// naming one file, or an option naming something that is not a file to
// replace, are usage errors before anything is computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "outputset.h"

struct OutputOption {
    std::string_view option;  // the option that names the file
    std::string path;         // the file
    bool overlay = false;     // the overlay PNG named after the option's KML, not its own text
};

// Declares the outputs in the set, in their order; a refusal is a UsageError
// naming the option (both options, for two that name one file).
void DeclareOutputs(terrain::OutputSet& set, const std::vector<OutputOption>& outputs,
                    const Options& options);
