#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

// A hidden folder inside a target folder, where a batch writes its new
// files before it renames each into place (its name: StagingFolderName).
// An interrupted run leaves at most this one folder, which the next run
// sweeps (SweepStaleTemporaryFiles). The folder is made anew under a name no
// one can predict, so nothing can be planted in it beforehand.
class StagingFolder {
public:
    explicit StagingFolder(const std::filesystem::path& folder);
    // Removes the folder with whatever it still holds.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A name in the folder that no other file of this batch has.
    std::filesystem::path NewFilePath();
    // The same as a number, and the path it names: a batch of many files
    // keeps the numbers rather than whole paths.
    std::uint64_t NewFileNumber() { return nextFile_++; }
    std::filesystem::path FilePath(std::uint64_t number) const;

private:
    std::filesystem::path path_;
    std::uint64_t nextFile_ = 0;
};

}  // namespace platform
