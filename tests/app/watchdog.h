// A hang detector for the window tests: the test beats at every step, and a
// thread of its own ends the process with the last step's name when no beat
// comes for a long time. A test that stalls the event loop then fails instead
// of hanging the run; the limit is far above what any step takes, even under
// the sanitizers on a slow machine, so that it measures no speed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(120)) : limit_(limit) {
        thread_ = std::thread([this] { Watch(); });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The test goes on to the step named.
    void Beat(std::string step) {
        {
            std::lock_guard lock(mutex_);
            step_ = std::move(step);
            ++beats_;
        }
        wake_.notify_all();
    }

  private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!over_) {
            const unsigned long beats = beats_;
            if (wake_.wait_for(lock, limit_, [&] { return over_ || beats_ != beats; })) continue;
            std::fprintf(stderr,
                         "watchdog: the event loop stalled: no step ended in %lld s, the step "
                         "was: %s\n",
                         static_cast<long long>(limit_.count()), step_.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string step_ = "(before the first step)";
    unsigned long beats_ = 0;
    bool over_ = false;
    std::thread thread_;
};
