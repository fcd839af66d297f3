// The one worker pool of the engine, for work shaped as rows: a map's, a
// network's tile's. The rows are shared out among threads one at a time, each
// thread with state of its own (its ProfileMaker, say), while the calling
// thread tells the progress; each row's result is the same whatever thread
// computes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>

#include "progress.h"

namespace coverage {

// The work of one thread on one row. `stop` turns true when the job is to
// end early (cancelled, or another row failed): a long row looks at it now
// and then and returns.
using RowWork = std::function<void(std::size_t row, const std::atomic<bool>& stop)>;

// Makes a thread's RowWork, with the thread's own state inside; called on
// the thread that uses it.
using RowWorker = std::function<RowWork()>;

// The number of threads for `rows` rows when `requested` are asked for
// (0: one per core): at most one per row and a few per core, at least one.
unsigned ThreadsFor(unsigned requested, std::size_t rows);

// The cores this process may run on (its affinity), at least 1: "every core"
// for a job of 0 threads.
unsigned CoresOfProcess();

// Computes rows [0, rows) on ThreadsFor(threads, rows) threads. Progress
// (the fraction of rows done, with `message`) is told from the calling
// thread as rows end, at least ten times a second, and 1 at the end. Returns false when progress
// stopped the work; rethrows the first exception of a row, after every thread has ended. When the
// system gives fewer threads than asked for, the work goes on with those it gave (or on the calling
// thread when it gave none).
bool RunRows(std::size_t rows, unsigned threads, const RowWorker& worker,
             const Progress& progress = {}, std::string_view message = {});

}  // namespace coverage
