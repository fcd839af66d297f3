// The progress of a long job (a map, a network's tiles) as Python sees it.
//
// The engine calls its progress function from the calling thread while its
// pool works, about every 0.1 s, with the GIL released so that other Python
// threads run meanwhile. Each call takes the GIL back for a moment: it runs
// the signal handlers (Ctrl+C raises KeyboardInterrupt there) and the caller's
// callable with the fraction done; either stops the work by answering false.
// Once the pool has stopped, Finish() raises what stopped it.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>
#include <functional>

#include "progress.h"

namespace pyprogress {

namespace py = pybind11;

class JobProgress {
  public:
    // `callable`: None, or a callable taking the fraction done (0 to 1) whose
    // false answer (False, 0) stops the job; None, as a function without a
    // return gives, and a true answer let it go on.
    // TypeError for anything else.
    explicit JobProgress(const py::object& callable);

    // The engine's progress function; call it without the GIL.
    coverage::Progress Function();

    // With the GIL, after the job: raises the exception that stopped it
    // (KeyboardInterrupt, or the callable's own); true when the callable's
    // False stopped it, false when nothing did.
    bool Finish();

  private:
    bool Report(double fraction);

    py::object callable_;
    std::exception_ptr error_;
    bool stopped_ = false;
};

}  // namespace pyprogress
