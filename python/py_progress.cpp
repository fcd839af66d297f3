#include "py_progress.h"

namespace pyprogress {

JobProgress::JobProgress(const py::object& callable) {
    if (callable.is_none()) return;
    if (!PyCallable_Check(callable.ptr())) {
        throw py::type_error("progress must be callable with the fraction done, not " +
                             py::repr(callable).cast<std::string>());
    }
    callable_ = callable;
}

coverage::Progress JobProgress::Function() {
    return [this](double fraction, std::string_view) { return Report(fraction); };
}

bool JobProgress::Report(double fraction) {
    if (error_ || stopped_) return false;
    const py::gil_scoped_acquire gil;
    try {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (callable_) {
            // As GDAL's Python progress functions: None goes on, another answer
            // stops when it is false.
            const py::object answer = callable_(fraction);
            if (!answer.is_none()) {
                const int go = PyObject_IsTrue(answer.ptr());
                if (go < 0) throw py::error_already_set();
                stopped_ = go == 0;
            }
        }
    } catch (...) {
        error_ = std::current_exception();
    }
    return !(error_ || stopped_);
}

bool JobProgress::Finish() {
    if (error_) {
        const std::exception_ptr error = error_;
        error_ = nullptr;
        std::rethrow_exception(error);
    }
    // A Ctrl+C after the last report, before the files are written.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    return stopped_;
}

}  // namespace pyprogress
