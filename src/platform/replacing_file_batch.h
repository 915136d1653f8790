#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "file.h"
#include "staging_folder.h"

namespace platform {

// Many files replaced together, as an unpack, an import or an export does:
// each is written whole into a hidden staging folder inside its target's
// folder (StagingFolder); Commit() flushes them all to the disk in one go,
// then renames each over its target and flushes the folders. One flush for
// the batch costs far less than one per file, and a power cut still leaves
// each target old or new, never empty. Until Commit() no target changes; a
// batch destroyed without Commit() removes its staging folders, and one
// killed outright leaves at most those folders for the next run to sweep.
// Add() may be called from several threads.
class ReplacingFileBatch {
public:
    ReplacingFileBatch() = default;
    ReplacingFileBatch(const ReplacingFileBatch&) = delete;
    ReplacingFileBatch& operator=(const ReplacingFileBatch&) = delete;

    // Fails at once, as creating the target would, when an existing target
    // cannot be written (read-only file, a directory).
    void Add(const std::filesystem::path& target, std::initializer_list<std::span<const std::uint8_t>> pieces);
    // The same, the file's content written by `write` (in pieces, say).
    void Add(const std::filesystem::path& target, const std::function<void(File& file)>& write);
    void Commit();

private:
    // A file written, kept small (an unpack adds one an entry): its
    // target's folder and staging folder by their entry in
    // stagingFolders_, its number there and the target's name.
    struct StagedFile {
        const std::filesystem::path* folder = nullptr;
        StagingFolder* staging = nullptr;
        std::uint64_t number = 0;
        std::filesystem::path targetName;
        std::filesystem::path Staged() const { return staging->FilePath(number); }
        std::filesystem::path Target() const { return *folder / targetName; }
    };
    // A new name in the staging folder of `target`'s folder, made on first use.
    StagedFile StageFor(const std::filesystem::path& target);

    std::mutex mutex_;
    std::map<std::filesystem::path, std::unique_ptr<StagingFolder>> stagingFolders_;  // by target folder
    std::vector<StagedFile> files_;
    std::size_t replacedFiles_ = 0;  // of files_, those whose target exists
};

}  // namespace platform
