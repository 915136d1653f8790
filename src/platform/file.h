#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace platform {

// A binary file opened either for reading (an existing file, never modified)
// or for writing (created anew, replacing any file of that name).
// Every failure raises FileError with the platform's text; a read that
// delivers fewer bytes than asked for is "Read beyond end of file".
class File {
public:
    // Only a regular file (after following links) opens: a directory, FIFO
    // or device is refused at once ("<path>: это не файл"), never waited on.
    static File OpenForReading(const std::filesystem::path& path);
    static File Create(const std::filesystem::path& path);
    // Creates `path`; errors name `shownPath` (the file it will become).
    static File Create(const std::filesystem::path& path, std::filesystem::path shownPath);
    // Creates `path` only where nothing of that name exists, not even a
    // link (O_CREAT | O_EXCL | O_NOFOLLOW): a file planted there in advance
    // is never written through. It may be read back (ReadExactAt). Errors
    // name `shownPath`.
    static File CreateNew(const std::filesystem::path& path, std::filesystem::path shownPath);

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();  // closes, ignoring errors

    bool IsOpen() const { return handle_ != nullptr; }
    // The system's descriptor of the open file.
    int Descriptor() const;
    const std::filesystem::path& path() const { return path_; }

    // The length of a file opened for reading, from the open file itself.
    std::uint64_t Length();
    // Reads at a position without moving to it (where the system allows).
    void ReadExactAt(std::uint64_t offset, void* buffer, std::size_t count);
    // The same, returning how many bytes it read: fewer only where the file ends.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    std::vector<std::uint8_t> ReadWhole();
    void Write(std::span<const std::uint8_t> bytes);
    // Writes at `offset`; a gap left behind the end reads as zeros (a hole
    // where the file system allows). Later writes go on from there.
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Flushes what was written to the disk itself (before it replaces a file).
    void Sync();
    // Flushes and closes; a failure to do so (a full disk shows here) raises.
    void Close();

private:
    File(std::FILE* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    static File ForWriting(std::FILE* handle, std::filesystem::path shownPath);
    [[noreturn]] void Fail(int errorCode) const;
    void Seek(std::uint64_t offset);

    static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};

    std::FILE* handle_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t writePosition_ = 0;  // where the next Write goes, in a file created here
    // The write buffer of a created file: small files go out in one write
    // when closed, and the system is not asked for a buffer size.
    std::unique_ptr<char[]> writeBuffer_;
};

// Convenience wrappers for whole-file work. ReadWholeFile opens, learns the
// length from the open file, reads and closes: nothing more.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);
// The same for a file that cannot rightly be longer than `mostBytes`: a
// longer one is refused before anything is read or allocated
// ("<path>: слишком большой файл, N байт (допустимо не больше M)").
std::vector<std::uint8_t> ReadWholeFileUpTo(const std::filesystem::path& path, std::uint64_t mostBytes);
// A file's length, refused as above when it is longer than `mostBytes`.
std::uint64_t FileLengthUpTo(const std::filesystem::path& path, std::uint64_t mostBytes);
// Hands `count` bytes of a file from `offset` on to `use`, piece by piece
// (each at most 1 MiB): a file of any length costs one buffer. A file that
// ends early is "Read beyond end of file".
void ReadFileInPieces(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t count,
                      const std::function<void(std::span<const std::uint8_t>)>& use);
// Exactly `count` bytes at `offset` of a file.
std::vector<std::uint8_t> ReadFileAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t count);
void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Flushes a directory's entries (a rename into it) to the disk; errors ignored.
void SyncDirectory(const std::filesystem::path& directory);
// Flushes everything written to the file system that holds `directory`, in
// one go (syncfs on Linux, sync elsewhere); errors ignored. Windows has no
// such call for an ordinary user: there it does nothing, and files are
// flushed one by one (File::Sync) where kFileSystemFlushesAtOnce is false.
void SyncFileSystemOf(const std::filesystem::path& directory);
#ifdef _WIN32
inline constexpr bool kFileSystemFlushesAtOnce = false;
#else
inline constexpr bool kFileSystemFlushesAtOnce = true;
#endif

// A file longer than it can rightly be; the message names it and both lengths.
class FileTooLarge : public std::runtime_error {
public:
    FileTooLarge(const std::filesystem::path& path, std::uint64_t length, std::uint64_t mostBytes);
};

// "<path>: это не файл", for a directory, FIFO or device where a file is expected.
[[noreturn]] void ThrowNotAFile(const std::filesystem::path& path);

}  // namespace platform
