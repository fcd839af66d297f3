#include "outputoptions.h"

namespace {

std::string Named(const OutputOption& output, const Options& options) {
    return std::string(output.option) + " " + Quoted(Find(options, output.option).value_or(""));
}

}  // namespace

void DeclareOutputs(terrain::OutputSet& set, const std::vector<OutputOption>& outputs,
                    const Options& options) {
    for (const OutputOption& output : outputs) {
        try {
            set.Add(output.path);
        } catch (const terrain::OutputError& error) {
            const OutputOption& at = outputs[error.index()];
            const std::string overlay =
                at.overlay ? ": the KML's overlay " + Quoted(at.path) : std::string();
            switch (error.fault()) {
                case terrain::OutputFault::SameFile: {
                    const OutputOption& first = outputs[error.other()];
                    if (first.option == at.option) {
                        throw UsageError{Named(at, options) +
                                         ": the KML and its overlay would be one file (a KML's "
                                         "name must not end in .png)"};
                    }
                    throw UsageError{Named(first, options) + " and " + Named(at, options) +
                                     " name the same file" + overlay};
                }
                case terrain::OutputFault::NotAFile:
                case terrain::OutputFault::Unwritable:
                    break;
            }
            throw UsageError{Named(at, options) + overlay + " " + error.why()};
        }
    }
}
