// The progress of long work at the terminal, map and network (named apart from
// the coverage engine's progress.h, which is on the same include path).
#pragma once

#include <memory>
#include <ostream>
#include <string>

// The percentage on stderr when it is a terminal ("\rNAME: 42%"), quiet
// otherwise; Ctrl+C or SIGTERM while it lives asks the work to stop.
class TerminalProgress {
  public:
    TerminalProgress(std::string name, std::ostream& err);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The callback for the library: shows the fraction, false once interrupted.
    bool operator()(double fraction);
    // Ends the line of the percentage.
    void Done();
    bool Interrupted() const;

  private:
    struct Flag;
    std::unique_ptr<Flag> flag_;
    std::string name_;
    std::ostream& err_;
    bool terminal_;
    int shown_ = -1;
};
