/*
 * Gives tests a scratch folder, whole-file reads and writes, listings to compare, and a way to
 * make a path refuse writes. MakeUnwritable sets permissions and the immutable attribute, then
 * tries a real write and rolls back through MakeWritable if that still succeeds. A test that got
 * true must call MakeWritable before its TempDir goes, because an immutable file cannot be deleted
 * and the destructor drops that error.
 */
#include "temp_dir.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/file_error.h"

namespace testing_support {

// The random number separates test processes running at the same time, and the atomic counter
// separates objects within one process.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("c100pic-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

// The error_code overloads keep a failed cleanup from throwing out of the destructor, which would
// end the program. Owner rights are added first, since entries cannot be removed from a folder
// without write permission.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

void SetImmutable(const std::filesystem::path& path, bool immutable) {
    const std::string command =
        std::string("chattr ") + (immutable ? "+i" : "-i") + " '" + path.string() + "' 2>/dev/null";
    // The result is ignored because chattr may be missing, refused or unsupported by the file
    // system; Writable decides afterwards whether the path is really locked.
    [[maybe_unused]] const int ignored = std::system(command.c_str());
}

bool Writable(const std::filesystem::path& path) {
    if (std::filesystem::is_directory(path)) {
        const std::filesystem::path probe = path / ".write-probe";
        // The temporary stream is closed by the end of this condition, before the probe is
        // removed.
        if (!std::ofstream(probe)) return false;
        std::filesystem::remove(probe);
        return true;
    }
    // Append mode leaves the existing bytes alone, whereas a plain output stream would truncate
    // the file being tested.
    return static_cast<bool>(std::ofstream(path, std::ios::app));
}

}  // namespace

bool MakeUnwritable(const std::filesystem::path& path) {
    // A folder keeps its execute bit so that the files in it can still be reached.
    const auto readOnly = std::filesystem::is_directory(path)
                              ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                              : std::filesystem::perms::owner_read;
    // Permissions come first, as they can no longer be changed once the path is immutable.
    // MakeWritable goes the other way round for the same reason.
    std::filesystem::permissions(path, readOnly);
    SetImmutable(path, true);
    if (!Writable(path)) return true;
    MakeWritable(path);
    return false;
}

void MakeWritable(const std::filesystem::path& path) {
    SetImmutable(path, false);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::vector<std::string> FileNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so tests can compare the list only after sorting.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::vector<std::uint8_t>> Everything(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Names relative to the folder let trees under different roots be compared as maps.
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        found[name] = entry.is_regular_file() ? ReadFile(entry.path()) : std::vector<std::uint8_t>{};
    }
    return found;
}

std::string FileErrorOf(const std::function<void()>& action) {
    try {
        // Only FileError is turned into text; another exception passes through to the test.
        action();
    } catch (const platform::FileError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace testing_support
