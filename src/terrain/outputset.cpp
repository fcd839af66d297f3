#include "outputset.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

namespace terrain {

namespace fs = std::filesystem;

namespace {

std::optional<unsigned long long> FileSizeLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return static_cast<unsigned long long>(limit.rlim_cur);
}

std::string LimitText(unsigned long long limit) {
    return "the limit on a file's size (ulimit -f) is " + std::to_string(limit) + " bytes";
}

// What a failed call's errno says, with the limit behind EFBIG named: a shell's
// `ulimit -f` is the usual cause, and its number is in the message.
std::string ErrnoText(int error) {
    std::string text = std::strerror(error);
    if (error == EFBIG) {
        if (const auto limit = FileSizeLimit()) text += ": " + LimitText(*limit);
    }
    return text;
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The file a destination names: its symbolic links followed to the end (a
// dangling one to the file it would make), its folder made canonical.
fs::path Resolved(const std::string& given, std::size_t index) {
    std::error_code error;
    fs::path path = fs::absolute(given, error);
    if (error) throw OutputError(OutputFault::Unwritable, given, error.message(), index);
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (hops == 40) {
            throw OutputError(OutputFault::NotAFile, given, "too many symbolic links", index);
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        // Joined, not normalised: the system resolves a "../" after a linked folder
        // from where the link leads, as it does for the link itself.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path name = path.lexically_normal().filename();
    if (name.empty() || name == "." || name == "..") {
        throw OutputError(OutputFault::NotAFile, given, "names a folder, not a file", index);
    }
    fs::path folder = fs::weakly_canonical(path.parent_path(), error);
    if (error) folder = path.parent_path().lexically_normal();
    return folder / name;
}

// ".polemer-<pid>-<anything>" of a process other than this one that no longer exists.
bool OfAGoneProcess(std::string_view name) {
    const std::string_view prefix = OutputSet::kStagingPrefix;
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    long long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end == name.data() || pid <= 0) return false;
    const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
    if (rest.size() < 2 || rest[0] != '-') return false;
    if (pid == getpid() || pid != static_cast<pid_t>(pid)) return false;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveGoneStagings(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored) &&
            OfAGoneProcess(it->path().filename().string())) {
            fs::remove_all(it->path(), ignored);
        }
    }
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT held back while it lives, on this thread.
class HeldSignals {
  public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

  private:
    sigset_t previous_{};
};

}  // namespace

std::string FileSizeLimitReached(const std::string& path) {
    const auto limit = FileSizeLimit();
    struct stat st {};
    if (!limit || stat(path.c_str(), &st) != 0) return {};
    // A writer's last block may stop short of the limit by less than a block.
    const unsigned long long size = static_cast<unsigned long long>(st.st_size);
    if (size + std::min(*limit / 2, 65536ull) < *limit) return {};
    return LimitText(*limit);
}

MapFileError::MapFileError(std::string path, const std::string& what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)), why_(what) {}

OutputError::OutputError(OutputFault fault, std::string path, const std::string& why,
                         std::size_t index, std::size_t other)
    : MapFileError(std::move(path), why), fault_(fault), index_(index), other_(other) {}

OutputSet::OutputSet(std::function<bool()> stop) : stop_(std::move(stop)) {}

OutputSet::~OutputSet() {
    for (const Staging& s : stagings_) {
        std::error_code ignored;
        fs::remove_all(s.staging, ignored);
    }
}

std::size_t OutputSet::Add(const std::string& destination) {
    const std::size_t index = destinations_.size();
    if (destination.empty()) {
        throw OutputError(OutputFault::NotAFile, destination, "an empty file name", index);
    }
    Destination d;
    d.given = destination;
    d.resolved = Resolved(destination, index);
    struct stat st {};
    if (lstat(d.resolved.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            throw OutputError(OutputFault::NotAFile, destination,
                              "is " + KindOf(st.st_mode) + ", not a file to replace", index);
        }
        d.exists = true;
        d.device = st.st_dev;
        d.inode = st.st_ino;
    }
    for (std::size_t i = 0; i < destinations_.size(); ++i) {
        const Destination& e = destinations_[i];
        if (e.resolved == d.resolved ||
            (d.exists && e.exists && e.device == d.device && e.inode == d.inode)) {
            throw OutputError(OutputFault::SameFile, destination, "is the same file as " + e.given,
                              index, i);
        }
    }
    const fs::path folder = d.resolved.parent_path();
    bool seen = false;
    for (const Destination& e : destinations_) seen = seen || e.resolved.parent_path() == folder;
    if (!seen) RemoveGoneStagings(folder);
    destinations_.push_back(std::move(d));
    return index;
}

const fs::path& OutputSet::StagingFor(const Destination& d) {
    const fs::path folder = d.resolved.parent_path();
    for (const Staging& s : stagings_) {
        if (s.folder == folder) return s.staging;
    }
    std::string pattern =
        (folder / (kStagingPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw OutputError(OutputFault::Unwritable, d.given,
                          "cannot write in its folder (" + ErrnoText(errno) + ")",
                          static_cast<std::size_t>(&d - destinations_.data()));
    }
    stagings_.push_back({folder, pattern});
    // The new files in one subfolder, the hard links to the replaced ones in
    // another, so that no destination's name can meet either.
    if (mkdir((stagings_.back().staging / "new").c_str(), 0700) != 0) {
        throw OutputError(OutputFault::Unwritable, d.given,
                          "cannot write in its folder (" + ErrnoText(errno) + ")",
                          static_cast<std::size_t>(&d - destinations_.data()));
    }
    return stagings_.back().staging;
}

std::size_t OutputSet::IndexOf(const std::string& destination) const {
    std::size_t index = 0;
    while (index < destinations_.size() && destinations_[index].given != destination) ++index;
    return index;
}

std::string OutputSet::Stage(const std::string& destination) {
    std::size_t index = IndexOf(destination);
    if (index == destinations_.size()) index = Add(destination);
    Destination& d = destinations_[index];
    // Two writers of one file: the second would replace the first's file.
    if (!d.staged.empty()) {
        throw OutputError(OutputFault::SameFile, destination,
                          "is the same file as another output of the set", index, index);
    }
    d.staged = (StagingFor(d) / "new" / d.resolved.filename()).string();
    order_.push_back(index);
    return d.staged;
}

void OutputSet::StageText(const std::string& destination, const std::string& text) {
    const std::string path = Stage(destination);
    const auto fail = [&](int error) {
        throw OutputError(OutputFault::Unwritable, destination,
                          "cannot be written (" + ErrnoText(error) + ")", IndexOf(destination));
    };
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            close(fd);
            fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) fail(errno);
}

bool OutputSet::Stopped() {
    if (!stopped_ && stop_ && stop_()) stopped_ = true;
    return stopped_;
}

bool OutputSet::Commit() {
    const HeldSignals held;
    // A signal that came before the hold is seen here; one that comes after
    // waits for the last rename.
    if (Stopped()) return false;
    struct Step {
        const Destination* d;
        bool replaces = false;  // a file is there now
        std::string kept;       // a hard link to it, empty when none could be made
    };
    std::vector<Step> steps;
    for (const std::size_t index : order_) {
        const Destination& d = destinations_[index];
        Step step{&d, false, {}};
        struct stat st {};
        if (lstat(d.resolved.c_str(), &st) == 0) {
            step.replaces = true;
            if (!S_ISREG(st.st_mode)) {
                throw OutputError(OutputFault::NotAFile, d.given,
                                  "is " + KindOf(st.st_mode) + ", not a file to replace", index);
            }
            chmod(d.staged.c_str(), st.st_mode & 07777);
            const fs::path old = fs::path(d.staged).parent_path().parent_path() / "old";
            mkdir(old.c_str(), 0700);
            const fs::path kept = old / d.resolved.filename();
            if (link(d.resolved.c_str(), kept.c_str()) == 0) step.kept = kept.string();
        }
        steps.push_back(std::move(step));
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Destination& d = *steps[i].d;
        if (rename(d.staged.c_str(), d.resolved.c_str()) == 0) continue;
        const int error = errno;
        // The set stays whole: the files already renamed give way to those they replaced.
        for (std::size_t j = i; j-- > 0;) {
            const Destination& back = *steps[j].d;
            if (!steps[j].kept.empty()) {
                rename(steps[j].kept.c_str(), back.resolved.c_str());
            } else if (!steps[j].replaces) {
                unlink(back.resolved.c_str());
            }
        }
        throw OutputError(OutputFault::Unwritable, d.given,
                          "cannot be renamed into place (" + ErrnoText(error) + ")",
                          static_cast<std::size_t>(&d - destinations_.data()));
    }
    order_.clear();
    return true;
}

}  // namespace terrain
