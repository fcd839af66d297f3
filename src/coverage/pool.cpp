#include "pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace coverage {

unsigned CoresOfProcess() {
    // A process pinned to some cores (taskset, a container's quota of CPUs)
    // runs on those alone: more threads than they are only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned ThreadsFor(unsigned requested, std::size_t rows) {
    const unsigned cores = CoresOfProcess();
    // More threads than a few per core only cost memory and switching: a
    // request of a hundred thousand gets as many as are any use.
    const std::size_t most = std::min<std::size_t>(rows, 4 * static_cast<std::size_t>(cores));
    const std::size_t wanted = requested > 0 ? requested : cores;
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min(wanted, most)));
}

bool RunRows(std::size_t rows, unsigned threads, const RowWorker& worker, const Progress& progress,
             std::string_view message) {
    std::atomic<std::size_t> nextRow{0}, rowsDone{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::exception_ptr failure;

    const auto work = [&] {
        try {
            const RowWork row = worker();
            for (std::size_t r; !stop && (r = nextRow++) < rows;) {
                row(r, stop);
                ++rowsDone;
                changed.notify_one();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
        changed.notify_one();
    };

    const auto fraction = [&] {
        return rows ? static_cast<double>(rowsDone) / static_cast<double>(rows) : 1.0;
    };
    bool cancelled = false;
    std::vector<std::thread> pool;
    const unsigned count = ThreadsFor(threads, rows);
    pool.reserve(count);
    try {
        for (unsigned t = 0; t < count; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // The system has no more threads to give: the ones started do the work.
    }
    if (pool.empty()) {
        // Not one thread: the rows on the calling thread, progress between them.
        const RowWork row = worker();
        for (std::size_t r = 0; r < rows; ++r) {
            row(r, stop);
            ++rowsDone;
            if (!Report(progress, fraction(), message)) return false;
        }
    } else {
        std::unique_lock lock(mutex);
        while (!stop && rowsDone < rows) {
            changed.wait_for(lock, std::chrono::milliseconds(100));
            if (!cancelled && !Report(progress, fraction(), message)) {
                cancelled = true;
                stop = true;
            }
        }
    }
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
    if (cancelled) return false;
    return Report(progress, 1.0, message);
}

}  // namespace coverage
