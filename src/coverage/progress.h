// Progress and cancellation of a long job, across the library's boundary, on
// the model of GDAL's GDALProgressFunc: the job calls the caller's function
// now and then with the fraction done and a word on what it is doing, and
// stops soon after the function returns false. The command prints a
// percentage, the window moves its bar, Python calls the user's callable.
#pragma once

#include <functional>
#include <string_view>

namespace coverage {

// Called with the fraction done, 0 to 1 and never falling, and a message
// (perhaps empty) saying what is being done; returns false to stop the job.
// A job calls it from the thread that started the job.
using Progress = std::function<bool(double fractionDone, std::string_view message)>;

// progress(fraction, message), or true when there is no progress to tell.
bool Report(const Progress& progress, double fraction, std::string_view message = {});

// A sub-step's progress mapped into [from, to] of the caller's, as
// GDALCreateScaledProgress does: the sub-step reports 0 to 1 and the caller's
// function sees from + fraction · (to − from). The fraction given to the
// caller never falls, even when a sub-step's does; a stop is passed back.
// Empty when `progress` is.
Progress ScaledProgress(Progress progress, double from, double to);

}  // namespace coverage
