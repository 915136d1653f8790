#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/staging_folder.h"

namespace workdir {

// Pictures of a work directory copied out for an editor of the user's
// choice: entry N's picture as Img<N>.png (its transparent pixels as alpha,
// as `export` writes them) in a staging folder of the work directory, apart
// from its Img files. The folder goes with this object; one left by a
// killed run is swept as any staging folder is.
class EditorCopies {
public:
    explicit EditorCopies(const std::filesystem::path& workDir);

    const std::filesystem::path& workDir() const { return workDir_; }
    const std::filesystem::path& folder() const { return folder_->path(); }

    // Writes entry `index`'s picture as it is now (over an earlier copy) and
    // returns the copy's path.
    std::filesystem::path Write(std::uint64_t index);

    // The entry whose copy `file` is, if it is one.
    std::optional<std::uint64_t> EntryOf(const std::filesystem::path& file) const;

private:
    std::filesystem::path workDir_;
    std::unique_ptr<platform::StagingFolder> folder_;
};

}  // namespace workdir
