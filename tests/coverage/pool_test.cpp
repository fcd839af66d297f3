// The worker pool and the progress contract: every row once, each thread on
// its own state, progress from the calling thread that never falls, a stop
// that ends the work soon, the first failure passed on, and no request of
// threads that can bring the process down.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pool.h"
#include "progress.h"

namespace {

using coverage::RowWork;

TEST(Pool, ThreadsAtLeastOneAtMostARowEachAndAFewPerCore) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    struct Case {
        unsigned requested;
        std::size_t rows;
        unsigned expected;
    };
    const Case cases[] = {
        {0, 1000000, cores}, {0, 1, 1},      {3, 1000000, std::min(3u, 4 * cores)},
        {1, 0, 1},           {100000, 2, 2}, {100000, 1000000, 4 * cores},
        {4294967295u, 5, 5}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested) + " threads, " + std::to_string(c.rows) + " rows");
        EXPECT_EQ(coverage::ThreadsFor(c.requested, c.rows), c.expected);
    }
}

// Each row once, on a thread whose state was made on that same thread, for
// any number of threads asked for.
TEST(Pool, EveryRowOnceEachThreadWithItsOwnState) {
    for (const unsigned threads : {0u, 1u, 3u, 100000u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        constexpr std::size_t kRows = 500;
        std::vector<std::atomic<int>> done(kRows);
        std::atomic<int> workers{0}, foreign{0};
        const bool finished = coverage::RunRows(kRows, threads, [&]() -> RowWork {
            ++workers;
            const auto owner = std::this_thread::get_id();
            return [&, owner](std::size_t row, const std::atomic<bool>&) {
                if (std::this_thread::get_id() != owner) ++foreign;
                ++done[row];
            };
        });
        EXPECT_TRUE(finished);
        for (std::size_t r = 0; r < kRows; ++r) ASSERT_EQ(done[r], 1) << "row " << r;
        EXPECT_EQ(foreign, 0);
        EXPECT_LE(workers, static_cast<int>(coverage::ThreadsFor(threads, kRows)));
    }
}

TEST(Pool, ProgressFromTheCallingThreadNeverFallingAndEndingAtOne) {
    const auto caller = std::this_thread::get_id();
    std::vector<double> fractions;
    bool elsewhere = false, message = true;
    const bool finished = coverage::RunRows(
        200, 4,
        []() -> RowWork {
            return [](std::size_t, const std::atomic<bool>&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            };
        },
        [&](double f, std::string_view text) {
            if (std::this_thread::get_id() != caller) elsewhere = true;
            if (text != "rows") message = false;
            fractions.push_back(f);
            return true;
        },
        "rows");
    EXPECT_TRUE(finished);
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(message);
    ASSERT_GE(fractions.size(), 2u);  // 100 ms of work: at least one report before the end
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GE(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
}

// A stop while rows are long: the rows see it and end, and the pool returns
// within a fraction of the work.
TEST(Pool, AStopEndsTheWorkSoon) {
    std::atomic<std::size_t> started{0};
    const auto begin = std::chrono::steady_clock::now();
    const bool finished = coverage::RunRows(
        10000, 4,
        [&]() -> RowWork {
            return [&](std::size_t, const std::atomic<bool>& stop) {
                ++started;
                for (int i = 0; i < 100 && !stop; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
        },
        [](double, std::string_view) { return false; });
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_FALSE(finished);
    EXPECT_LT(started, 10000u);
    EXPECT_LT(elapsed, std::chrono::seconds(2));  // the whole work: 10000 rows of 0.1 s
}

TEST(Pool, TheFirstFailurePassedOnAfterTheThreadsEnd) {
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<int> running{0};
        try {
            coverage::RunRows(1000, threads, [&]() -> RowWork {
                return [&](std::size_t row, const std::atomic<bool>&) {
                    ++running;
                    if (row == 7) {
                        --running;
                        throw std::runtime_error("row 7");
                    }
                    --running;
                };
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "row 7");
        }
        EXPECT_EQ(running, 0);
    }
}

TEST(Progress, AScaledStepInItsRangeNeverFallingAndPassingAStopBack) {
    std::vector<double> seen;
    bool go = true;
    const coverage::Progress outer = [&](double f, std::string_view) {
        seen.push_back(f);
        return go;
    };
    const coverage::Progress inner = coverage::ScaledProgress(outer, 0.25, 0.75);
    EXPECT_TRUE(inner(0, ""));
    EXPECT_TRUE(inner(0.5, ""));
    EXPECT_TRUE(inner(0.25, ""));  // a sub-step that falls back
    EXPECT_TRUE(inner(1, ""));
    go = false;
    EXPECT_FALSE(inner(1, ""));
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5, 0.5, 0.75, 0.75}));

    EXPECT_FALSE(coverage::ScaledProgress({}, 0, 1));
    EXPECT_TRUE(coverage::Report({}, 0.5));
    EXPECT_FALSE(coverage::Report([](double, std::string_view) { return false; }, 0.5));
}

}  // namespace

namespace {

// Every core means every core the process may run on: pinned to one (as
// taskset pins it), a job of 0 threads takes one, not the machine's count.
TEST(Pool, EveryCoreIsEveryCoreOfTheProcess) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned cores = coverage::CoresOfProcess(), threads = coverage::ThreadsFor(0, 100);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(cores, 1u);
    EXPECT_EQ(threads, 1u);
    EXPECT_EQ(coverage::CoresOfProcess(), static_cast<unsigned>(CPU_COUNT(&before)));
}

}  // namespace
