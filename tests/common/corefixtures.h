// Scoped set-ups of the core's process-wide state, so that a test leaves the
// core as it found it: the point as separator and no maths-error report.
#pragma once

#include <string>
#include <vector>

#include "mathfunc.h"
#include "numbertext.h"

// Sets the decimal separator while it lives, then the point again.
class ScopedSeparator {
  public:
    explicit ScopedSeparator(const char* separator) { SetDecimalSeparator(separator); }
    ~ScopedSeparator() { SetDecimalSeparator("."); }
    ScopedSeparator(const ScopedSeparator&) = delete;
    ScopedSeparator& operator=(const ScopedSeparator&) = delete;
};

// Records the maths-error reports as their texts ("log10: SING error") while it lives.
class RecordedReports {
  public:
    RecordedReports() {
        SetMathErrorReport([this](const char* function, const char* kind) {
            texts.push_back(MathErrorText(function, kind));
        });
    }
    ~RecordedReports() { SetMathErrorReport(nullptr); }
    RecordedReports(const RecordedReports&) = delete;
    RecordedReports& operator=(const RecordedReports&) = delete;

    std::vector<std::string> texts;
};
