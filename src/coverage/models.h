// The elevation models a process keeps between jobs: the window recomputing
// a map at every keystroke and a Python session or a cluster's worker running
// job after job read their files once, and again only when a file changed.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dem.h"

namespace coverage {

// An elevation model and the sea mask beside it (none: all land).
struct Models {
    terrain::ElevationModel dem;
    std::optional<terrain::ElevationModel> seaMask;
    const terrain::ElevationModel* SeaMask() const { return seaMask ? &*seaMask : nullptr; }
};

// A file of the models that cannot be read: which of the two, and why.
class ModelsError : public std::runtime_error {
  public:
    ModelsError(bool seaMask, const std::string& what)
        : std::runtime_error(what), seaMask_(seaMask) {}
    bool seaMask() const { return seaMask_; }  // false: the elevation files

  private:
    bool seaMask_;
};

// The models of these files, read at the first call and kept while the files
// stay as they were. A file is known by what tells one version of it from
// another: the file its name leads to (device and inode: a file renamed onto
// the name is another), its size and its modification time to the
// nanosecond; a folder by its own and every entry's. The files are looked at
// before they are read, so one that changes while it is read is read again at
// the next call. Thread-safe; the models handed out stay valid while held.
// Throws ModelsError for a file that cannot be read or no elevation file.
std::shared_ptr<const Models> CachedModels(const std::vector<std::string>& dem,
                                           const std::optional<std::string>& seaMask);

}  // namespace coverage
