#include "terminalprogress.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <utility>

namespace {

// Ctrl+C or SIGTERM while a map is computed or written: the progress callback
// and the set of files read the flag and stop, and the staged files go.
volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}
class InterruptFlag {
  public:
    InterruptFlag() {
        gInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // A write the signal lands in goes on; the flag is read after it.
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &action, &previous_[i]);
        }
    }
    ~InterruptFlag() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;
    bool Raised() const { return gInterrupted != 0; }

  private:
    static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
    std::array<struct sigaction, 2> previous_{};
};

}  // namespace

struct TerminalProgress::Flag {
    InterruptFlag interrupt;
};

TerminalProgress::TerminalProgress(std::string name, std::ostream& err)
    : flag_(std::make_unique<Flag>()),
      name_(std::move(name)),
      err_(err),
      terminal_(isatty(STDERR_FILENO) != 0) {}

TerminalProgress::~TerminalProgress() = default;

bool TerminalProgress::operator()(double fraction) {
    if (terminal_) {
        const int percent = static_cast<int>(fraction * 100);
        if (percent != shown_) {
            shown_ = percent;
            err_ << '\r' << name_ << ": " << percent << '%' << std::flush;
        }
    }
    return !flag_->interrupt.Raised();
}

void TerminalProgress::Done() {
    if (terminal_ && shown_ >= 0) err_ << '\n';
}

bool TerminalProgress::Interrupted() const {
    return flag_->interrupt.Raised();
}
