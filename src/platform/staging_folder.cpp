#include "staging_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "file_error.h"
#include "temporary_files.h"

namespace platform {
namespace {

constexpr int kNameAttempts = 8;

// Hidden where the dot of its name does not hide it.
void Hide([[maybe_unused]] const std::filesystem::path& folder) {
#ifdef _WIN32
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
}

}  // namespace

StagingFolder::StagingFolder(const std::filesystem::path& folder) {
    const std::filesystem::path parent = folder.empty() ? std::filesystem::path(".") : folder;
    std::error_code error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path_ = parent / NewStagingFolderName();
        // create_directory reports false, without error, for a name already taken.
        if (std::filesystem::create_directory(path_, error)) {
            Hide(path_);
            return;
        }
        if (error) break;
    }
    if (!error) error = std::make_error_code(std::errc::file_exists);
    path_.clear();
    ThrowFileError(error, parent);  // the folder the user named
}

StagingFolder::~StagingFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path StagingFolder::NewFilePath() { return FilePath(NewFileNumber()); }

std::filesystem::path StagingFolder::FilePath(std::uint64_t number) const { return path_ / std::to_string(number); }

}  // namespace platform
