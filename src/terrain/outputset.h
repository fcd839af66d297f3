// A set of output files that appears whole or not at all: the files of one
// run (a map's GeoTIFF, its KML and the KML's overlay; a network's GeoTIFF; a
// tile) are each written into a staging folder beside their destination, and
// only when every one is complete are they renamed into place, one after
// another. Until then every existing file stays exactly as it was; a failure,
// a stop (Ctrl+C) or an exception removes the staging and touches nothing else.
//
// The staging folder of a destination's folder is ".polemer-<pid>-<random>":
// a process killed outright (SIGKILL, a power cut) leaves it behind, and the
// next set written into that folder removes it once no process of that id
// exists.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terrain {

// A file of ours that cannot be written.
class MapFileError : public std::runtime_error {
  public:
    // The message is "PATH: what".
    MapFileError(std::string path, const std::string& what);
    const std::string& path() const { return path_; }
    // The message without the path.
    const std::string& why() const { return why_; }

  private:
    std::string path_;
    std::string why_;
};

enum class OutputFault {
    SameFile,    // two destinations of the set are one file
    NotAFile,    // something that is not a regular file is in the way: a folder, FIFO, device
    Unwritable,  // a staged file cannot be made, written or renamed into place
};

class OutputError : public MapFileError {
  public:
    OutputError(OutputFault fault, std::string path, const std::string& why, std::size_t index,
                std::size_t other = 0);
    OutputFault fault() const { return fault_; }
    // The destination's place in the set, in the order of Add; for SameFile,
    // other() is the earlier destination it coincides with.
    std::size_t index() const { return index_; }
    std::size_t other() const { return other_; }

  private:
    OutputFault fault_;
    std::size_t index_;
    std::size_t other_;
};

class OutputSet {
  public:
    // stop() is asked while the files are staged and once more, with the
    // interrupting signals blocked, before the first rename: when it says true
    // nothing is renamed.
    explicit OutputSet(std::function<bool()> stop = {});
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Declares a destination and returns its index. Throws OutputError:
    // SameFile when it is, by its path with symbolic links resolved or by its
    // device and inode, a destination declared before; NotAFile when what
    // exists there is not a regular file. A symbolic link is followed: the
    // file it leads to is the one replaced, beside which the staging goes.
    // Removes, in the destination's folder, the staging folders of processes
    // that no longer exist. Makes nothing.
    std::size_t Add(const std::string& destination);

    // The path to write a destination's content to, declaring it first when it
    // is not yet; its staging folder is made on first use. The file keeps the
    // destination's name (a driver may read something from it). Throws
    // OutputError; SameFile when the destination is staged already (two
    // writers of one file).
    std::string Stage(const std::string& destination);

    // Writes a text as a destination's staged file. Throws OutputError.
    void StageText(const std::string& destination, const std::string& text);

    // Whether stop() has said true; once it has, it stays so.
    bool Stopped();

    // Renames the staged files into place in the order they were staged (a
    // file that readers look for, such as a KML, goes last, after the overlay
    // it names), with SIGINT, SIGTERM, SIGHUP and SIGQUIT held back until the
    // last one; a new file takes the permission bits of the one it replaces.
    // Returns false, with nothing renamed, when stopped. A rename that fails
    // puts back the files already renamed (from hard links kept in the staging
    // folder) and throws OutputError. Declared destinations never staged are
    // left as they are.
    bool Commit();

    // The staging folder name prefix, ".polemer-".
    static constexpr const char* kStagingPrefix = ".polemer-";

  private:
    struct Destination {
        std::string given;               // as the caller named it
        std::filesystem::path resolved;  // symbolic links followed, its folder made canonical
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::string staged;  // empty until staged
    };
    struct Staging {
        std::filesystem::path folder;   // the destination's folder
        std::filesystem::path staging;  // ".polemer-<pid>-<random>" in it
    };
    const std::filesystem::path& StagingFor(const Destination& d);
    std::size_t IndexOf(const std::string& destination) const;

    std::function<bool()> stop_;
    bool stopped_ = false;
    std::vector<Destination> destinations_;
    std::vector<std::size_t> order_;  // indices in the order staged
    std::vector<Staging> stagings_;
};

// When the file at the path has reached the limit on a file's size (a shell's
// `ulimit -f`), the words for that limit in bytes; otherwise "".
std::string FileSizeLimitReached(const std::string& path);

}  // namespace terrain
