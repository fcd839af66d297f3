// The writing of our files through GDAL, shared by the map files and the
// synthetic tiles: files made in a temporary folder beside their destination
// and renamed into place, and GDAL's errors caught as text instead of printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "raster.h"

namespace terrain::detail {

// Registers GDAL's drivers once per process.
void RegisterGdal();

// Throws std::invalid_argument naming the path unless the raster has at least
// one pixel, width x height values, and a pixel size that is a positive number.
void CheckShape(const Raster& raster, const std::string& path);

// While it lives, GDAL's errors on this thread are kept, not printed; Failed()
// tells whether one happened since, and Message() the last one.
class GdalErrors {
  public:
    GdalErrors();
    ~GdalErrors();
    GdalErrors(const GdalErrors&) = delete;
    GdalErrors& operator=(const GdalErrors&) = delete;
    bool Failed() const;
    std::string Message() const;
};

// A hidden folder beside the destination, for files that become visible only
// by Commit(): each staged file is renamed to the destination folder under its
// own name. Whatever is not committed (a failure, an exception) is removed with
// the folder.
class StagedFiles {
  public:
    // Throws std::runtime_error naming the destination when the folder cannot be made.
    explicit StagedFiles(const std::string& destination);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The path inside the folder of a file to be renamed to `destination`.
    std::string Stage(const std::string& destination);
    // Renames the staged files, in the order staged; the last one staged is the
    // one readers look for, so it appears last. Throws std::runtime_error.
    void Commit();

  private:
    std::filesystem::path folder_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files_;
};

}  // namespace terrain::detail
