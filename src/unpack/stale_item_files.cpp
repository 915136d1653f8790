/*
 * Finds item files the current unpack did not write and deletes them. Removal works from a
 * finished list, so the directory is not changed while it is walked, and a failed listing throws
 * before anything is deleted.
 */
#include "stale_item_files.h"

#include "container/work_directory.h"
#include "platform/directory_listing.h"
#include "platform/file_error.h"

namespace unpack {

std::vector<std::filesystem::path> ItemFilesNotWritten(const std::filesystem::path& directory,
                                                       const std::unordered_set<std::string>& written) {
    std::vector<std::filesystem::path> stale;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = platform::PathToUtf8(it->path().filename());
        if (written.count(name) != 0 || !container::IsItemFileName(name)) continue;
        // Looks at a link itself, not its target, so a link to a directory is listed too.
        const auto type = it->symlink_status(error).type();
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink) {
            stale.push_back(it->path());
        }
    }
    if (error) platform::ThrowFileError(error, directory);
    return stale;
}

void RemoveItemFilesNotWritten(const std::filesystem::path& directory, const std::unordered_set<std::string>& written) {
    for (const auto& path : ItemFilesNotWritten(directory, written)) {
        std::error_code error;
        // False without an error means the file was already gone, which is accepted.
        if (!std::filesystem::remove(path, error) && error) platform::ThrowFileError(error, path);
    }
}

}  // namespace unpack
