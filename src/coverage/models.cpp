#include "models.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <utility>

namespace coverage {

namespace {

struct FileIdentity {
    std::string path;
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0;  // [bytes], [ns since the epoch]
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity{path};
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) return identity;
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(s.st_dev);
    identity.inode = static_cast<std::uint64_t>(s.st_ino);
    identity.size = static_cast<std::int64_t>(s.st_size);
    identity.modified = static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1000000000 +
                        static_cast<std::int64_t>(s.st_mtim.tv_nsec);
    return identity;
}

// A named file, or a folder and every entry in it: a tile rewritten inside a
// folder leaves the folder's own times as they were.
void AddIdentities(const std::string& path, std::vector<FileIdentity>& key) {
    key.push_back(IdentityOf(path));
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return;
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        entries.push_back(entry.path().string());
    }
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries) key.push_back(IdentityOf(entry));
}

}  // namespace

std::shared_ptr<const Models> CachedModels(const std::vector<std::string>& dem,
                                           const std::optional<std::string>& seaMask) {
    static std::mutex mutex;
    static std::vector<FileIdentity> key;
    static std::shared_ptr<const Models> cached;
    std::vector<FileIdentity> wanted;
    for (const std::string& path : dem) AddIdentities(path, wanted);
    wanted.push_back(FileIdentity{seaMask ? "mask" : "no mask"});
    if (seaMask) AddIdentities(*seaMask, wanted);
    const std::lock_guard lock(mutex);
    if (cached && key == wanted) return cached;
    auto models = std::make_shared<Models>();
    try {
        for (const std::string& path : dem) models->dem.Add(path);
    } catch (const terrain::RasterFileError& error) {
        throw ModelsError(false, error.what());
    }
    if (models->dem.Empty()) throw ModelsError(false, "no elevation file given");
    if (seaMask) {
        models->seaMask.emplace();
        try {
            models->seaMask->Add(*seaMask);
        } catch (const terrain::RasterFileError& error) {
            throw ModelsError(true, error.what());
        }
    }
    key = std::move(wanted);
    cached = std::move(models);
    return cached;
}

}  // namespace coverage
