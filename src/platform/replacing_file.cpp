#include "replacing_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "file_error.h"

namespace platform {
namespace {

// A name beside the target that no other writer in this or another process
// is using: the target's name, a per-process counter and a time stamp.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path name = target;
    name += ".tmp" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
    return name;
}

void CheckTargetWritable(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::exists(target, error)) return;
    if (std::filesystem::is_directory(target, error)) ThrowFileError(EISDIR, target);
#ifdef _WIN32
    std::FILE* handle = _wfopen(target.c_str(), L"r+b");
#else
    std::FILE* handle = std::fopen(target.c_str(), "r+b");
#endif
    if (handle == nullptr) ThrowFileError(errno != 0 ? errno : EACCES, target);
    std::fclose(handle);
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
    CheckTargetWritable(target_);
    temporary_ = TemporaryNameFor(target_);
    file_ = File::Create(temporary_);
}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    file_ = File();  // closes, ignoring errors
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void ReplacingFile::Commit() {
    file_.Close();
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) ThrowFileError(error, target_);
    committed_ = true;
}

void ReplaceWholeFile(const std::filesystem::path& target,
                      std::initializer_list<std::span<const std::uint8_t>> pieces) {
    ReplacingFile output(target);
    for (const auto& piece : pieces) output.file().Write(piece);
    output.Commit();
}

}  // namespace platform
