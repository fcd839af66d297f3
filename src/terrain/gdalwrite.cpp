#include "gdalwrite.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace terrain::detail {

void RegisterGdal() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

void CheckShape(const Raster& r, const std::string& path) {
    const bool sized = r.width > 0 && r.height > 0 && r.width <= 1'000'000 &&
                       r.height <= 1'000'000 && r.values.size() == r.width * r.height;
    const GeoTransform& t = r.transform;
    const bool placed = std::isfinite(t.west) && std::isfinite(t.north) && t.dlon > 0 &&
                        t.dlat > 0 && std::isfinite(t.dlon) && std::isfinite(t.dlat);
    if (!sized || !placed) throw std::invalid_argument(path + ": the raster has no valid shape");
}

GdalErrors::GdalErrors() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

GdalErrors::~GdalErrors() {
    CPLPopErrorHandler();
}

bool GdalErrors::Failed() const {
    return CPLGetLastErrorType() >= CE_Failure;
}

std::string GdalErrors::Message() const {
    const char* message = CPLGetLastErrorMsg();
    return message && *message ? message : "GDAL failed";
}

StagedFiles::StagedFiles(const std::string& destination) {
    namespace fs = std::filesystem;
    fs::path parent = fs::path(destination).parent_path();
    if (parent.empty()) parent = ".";
    std::string pattern = (parent / ".polemer-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error(destination + ": cannot write in its folder (" +
                                 std::strerror(errno) + ")");
    }
    folder_ = pattern;
}

StagedFiles::~StagedFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string StagedFiles::Stage(const std::string& destination) {
    const std::filesystem::path target(destination);
    const std::filesystem::path staged = folder_ / target.filename();
    files_.emplace_back(staged, target);
    return staged.string();
}

void StagedFiles::Commit() {
    std::vector<std::filesystem::path> done;
    for (const auto& [staged, target] : files_) {
        std::error_code error;
        std::filesystem::rename(staged, target, error);
        if (error) {
            const std::string why = error.message();
            // The files renamed before this one would be without their partner.
            for (const auto& path : done) std::filesystem::remove(path, error);
            throw std::runtime_error(target.string() + ": cannot be written (" + why + ")");
        }
        done.push_back(target);
    }
}

}  // namespace terrain::detail
