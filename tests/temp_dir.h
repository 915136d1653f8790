#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Every file and folder under `folder` by its relative name, with the bytes
// of the files (a folder's are empty).
std::map<std::string, std::vector<std::uint8_t>> Everything(const std::filesystem::path& folder);

// Makes a file or folder unwritable in a way that binds even root: read-only
// permissions, and the immutable attribute where the file system has it.
// False (and nothing changed) where no such way exists here: the caller
// then skips, as its test could not fail. Writable undoes it.
bool MakeUnwritable(const std::filesystem::path& path);
void MakeWritable(const std::filesystem::path& path);

// The text of the platform::FileError that `action` raises; "no error" if none.
std::string FileErrorOf(const std::function<void()>& action);

// The names of the regular files in a directory, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& directory);

}  // namespace testing_support
