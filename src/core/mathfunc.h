// The maths functions of the calculation and their report.
#pragma once

#include <functional>
#include <string>

#include "checkedarith.h"

// The maths functions never fail: an argument outside a function's range
// is reported through the maths-error report, then answered with a fixed value.

// The report: the function's name ("log10", "exp", "sqrt") and the kind
// ("DOMAIN", "SING", "OVERFLOW"). The front end installs it; by default nothing
// is shown.
// The installed report serves every thread that has none of its own; install
// it while no calculation runs.
using MathErrorReport = std::function<void(const char* function, const char* kind)>;
void SetMathErrorReport(MathErrorReport report);

// A report for the calling thread alone, in place of the installed one while
// this object lives: each worker of a parallel run collects its own reports.
class ThreadMathErrorReport {
  public:
    explicit ThreadMathErrorReport(MathErrorReport report);
    ~ThreadMathErrorReport();
    ThreadMathErrorReport(const ThreadMathErrorReport&) = delete;
    ThreadMathErrorReport& operator=(const ThreadMathErrorReport&) = delete;

  private:
    MathErrorReport report_;
    const MathErrorReport* previous_;
};

// The text of a report: "sqrt: DOMAIN error".
std::string MathErrorText(const char* function, const char* kind);

Ext Lg(Real x);  // base-10 logarithm
Ext Exp(Real x);
Ext Sqrt(Real x);
Ext Abs(Real x);
Ext Pow(Real x, Real y);  // used only as Pow(lg R, 3)
