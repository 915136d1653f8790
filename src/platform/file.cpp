/*
 * Opens, reads, writes and flushes binary files, turning failures into exceptions that carry the
 * path. A File owns one stdio stream: writes pass through its buffer in pieces, while reads on
 * POSIX go straight to the descriptor, so ReadAt flushes pending writes first. writePosition_
 * follows the stream so that WriteAt seeks only when the offset really changes. Written data needs
 * an explicit Close, because the destructor discards the error of the final flush. The free
 * functions at the end wrap open, transfer and close for whole files or ranges, and flush
 * directories or file systems.
 */
#include "file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "directory_listing.h"
#include "file_error.h"
#include "interruption.h"

namespace platform {
namespace {

// Large writes go out in pieces, so an interruption is noticed between them.
constexpr std::size_t kWritePiece = 1u << 20;
constexpr std::size_t kWriteBufferSize = 64 * 1024;

// Returns null on failure and leaves the error in errno. The "b" keeps Windows from translating
// line endings.
std::FILE* OpenHandle(const std::filesystem::path& path, bool forWriting) {
#ifdef _WIN32
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

#ifndef _WIN32
// Opens an existing regular file for reading and returns its descriptor
// (-1 with errno set when it cannot be opened) and its length. The open
// itself does not wait (a FIFO without a writer would block it); what it
// opened is then checked to be a regular file. Reads of a regular file
// never wait on O_NONBLOCK, so it stays set.
int OpenRegularDescriptor(const std::filesystem::path& path, std::uint64_t& length) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    // The check is made on the open descriptor, not on the path, so it holds for the very file
    // that will be read even if the path is replaced meanwhile.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // Nothing owns the descriptor yet, so it has to be closed before the throw.
        close(fd);
        ThrowNotAFile(path);
    }
    length = static_cast<std::uint64_t>(status.st_size);
    return fd;
}

// Reads exactly `count` bytes at `offset`; fewer when the file ends first.
std::size_t ReadDescriptorAt(int fd, std::uint64_t offset, void* buffer, std::size_t count) {
    // pread may deliver less than asked, so the loop goes on until the count is met, the file ends
    // or an error occurs. With 10 bytes asked and 7 left, it gets 7, then 0, and returns 7. An
    // error gives the largest size_t, with errno set, which callers must test before treating the
    // result as a count.
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            pread(fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return static_cast<std::size_t>(-1);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
#endif

std::FILE* OpenRegularFile(const std::filesystem::path& path) {
#ifdef _WIN32
    std::error_code error;
    // A path that does not exist passes this check, so that the open below reports the system's
    // own error for it.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) ThrowNotAFile(path);
    return OpenHandle(path, false);
#else
    std::uint64_t length = 0;
    const int fd = OpenRegularDescriptor(path, length);
    if (fd < 0) return nullptr;
    std::FILE* handle = fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds; after that, fclose on the stream
    // closes both.
    if (handle == nullptr) close(fd);
    return handle;
#endif
}

// Uses the 64-bit calls because plain fseek takes a long, which has 32 bits on Windows and could
// not reach past 2 GiB.
int SeekHandle(std::FILE* handle, std::uint64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(handle, static_cast<__int64>(offset), origin);
#else
    return fseeko(handle, static_cast<off_t>(offset), origin);
#endif
}

std::int64_t TellHandle(std::FILE* handle) {
#ifdef _WIN32
    return _ftelli64(handle);
#else
    return ftello(handle);
#endif
}

}  // namespace

File File::OpenForReading(const std::filesystem::path& path) {
    // Cleared so that a value left by an earlier call is not reported; if the open fails without
    // setting one, ENOENT stands in.
    errno = 0;
    std::FILE* handle = OpenRegularFile(path);
    if (handle == nullptr) ThrowFileError(errno != 0 ? errno : ENOENT, path);
    return File(handle, path);
}

File File::Create(const std::filesystem::path& path) { return Create(path, path); }

File File::Create(const std::filesystem::path& path, std::filesystem::path shownPath) {
    errno = 0;
    std::FILE* handle = OpenHandle(path, true);
    if (handle == nullptr) ThrowFileError(errno != 0 ? errno : EACCES, shownPath);
    return ForWriting(handle, std::move(shownPath));
}

File File::CreateNew(const std::filesystem::path& path, std::filesystem::path shownPath) {
    errno = 0;
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* handle = fd < 0 ? nullptr : _fdopen(fd, "w+b");
#else
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* handle = fd < 0 ? nullptr : fdopen(fd, "w+b");
#endif
    if (handle == nullptr) {
        // Saved before the descriptor is closed, since closing may overwrite errno. The descriptor
        // is still open here only if wrapping it in a stream failed.
        const int error = errno != 0 ? errno : EACCES;
#ifdef _WIN32
        if (fd >= 0) _close(fd);
#else
        if (fd >= 0) close(fd);
#endif
        ThrowFileError(error, shownPath);
    }
    return ForWriting(handle, std::move(shownPath));
}

// A created file writes through a buffer of its own.
File File::ForWriting(std::FILE* handle, std::filesystem::path shownPath) {
    File file(handle, std::move(shownPath));
    file.writeBuffer_ = std::make_unique<char[]>(kWriteBufferSize);
    // setvbuf has to come before any other operation on the stream, and the buffer must live until
    // fclose. It is held on the heap, so moving the File leaves its address unchanged. A non-null
    // writeBuffer_ also tells ReadAt that there may be writes to flush.
    std::setvbuf(handle, file.writeBuffer_.get(), _IOFBF, kWriteBufferSize);
    return file;
}

// The source is left with a null handle, so its destructor closes nothing and the stream has one
// owner.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      writePosition_(other.writePosition_),
      writeBuffer_(std::move(other.writeBuffer_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The old stream is closed while its own buffer still exists, because fclose writes out
        // what is pending there. Replacing writeBuffer_ first would leave the stream pointing at
        // freed memory.
        if (handle_ != nullptr) std::fclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        writePosition_ = other.writePosition_;
        writeBuffer_ = std::move(other.writeBuffer_);
    }
    return *this;
}

File::~File() {
    // Runs before the members are destroyed, so writeBuffer_ is still there for the last flush.
    if (handle_ != nullptr) std::fclose(handle_);
}

// An error code of zero becomes EIO, so a failure without a known cause still raises an
// input/output error.
void File::Fail(int errorCode) const { ThrowFileError(errorCode != 0 ? errorCode : EIO, path_); }

int File::Descriptor() const {
#ifdef _WIN32
    return _fileno(handle_);
#else
    return fileno(handle_);
#endif
}

std::uint64_t File::Length() {
#ifndef _WIN32
    struct stat status {};
    if (fstat(Descriptor(), &status) != 0) Fail(errno);
    if (S_ISREG(status.st_mode)) return static_cast<std::uint64_t>(status.st_size);
#endif
    // Elsewhere the length is found by seeking to the end, and the earlier position is then
    // restored so that the caller's place in the stream is kept.
    const std::int64_t position = TellHandle(handle_);
    if (position < 0 || SeekHandle(handle_, 0, SEEK_END) != 0) Fail(errno);
    const std::int64_t end = TellHandle(handle_);
    if (end < 0 || SeekHandle(handle_, static_cast<std::uint64_t>(position), SEEK_SET) != 0) Fail(errno);
    return static_cast<std::uint64_t>(end);
}

// Leaves writePosition_ untouched; each caller has to set it to match.
void File::Seek(std::uint64_t offset) {
    if (SeekHandle(handle_, offset, SEEK_SET) != 0) Fail(errno);
}

void File::ReadExactAt(std::uint64_t offset, void* buffer, std::size_t count) {
    if (ReadAt(offset, buffer, count) < count) throw FileError(kReadBeyondEndOfFile, path_);
}

std::size_t File::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    ThrowIfInterrupted();
    // A positioned read bypasses the stdio buffer, so bytes still held there would be missing from
    // the result.
    if (writeBuffer_ && std::fflush(handle_) != 0) Fail(errno);  // what was written, read back
    if (count == 0) return 0;
    errno = 0;
#ifdef _WIN32
    Seek(offset);
    // Reading moved the position shared with writing. The unknown value matches no ordinary
    // offset, so the next WriteAt seeks again.
    writePosition_ = kUnknownPosition;
    const std::size_t got = std::fread(buffer, 1, count, handle_);
    if (got < count && std::ferror(handle_)) Fail(errno);
#else
    // A positioned read: no seek, and nothing copied through the handle's buffer.
    const std::size_t got = ReadDescriptorAt(Descriptor(), offset, buffer, count);
    if (got == static_cast<std::size_t>(-1)) Fail(errno);
#endif
    return got;
}

std::vector<std::uint8_t> File::ReadWhole() {
    const std::uint64_t length = Length();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // If the file has shrunk since its length was taken, this raises; bytes appended since then
    // are left out.
    ReadExactAt(0, bytes.data(), bytes.size());
    return bytes;
}

void File::Write(std::span<const std::uint8_t> bytes) {
    // The body runs at least once, so even an empty write checks for an interruption. 2.5 MiB go
    // out as 1, 1 and 0.5 MiB, and an interruption between them leaves the earlier pieces written.
    // A failure may also show only later, when the buffer is flushed.
    do {
        ThrowIfInterrupted();
        const std::size_t piece = std::min(bytes.size(), kWritePiece);
        errno = 0;
        if (piece > 0 && std::fwrite(bytes.data(), 1, piece, handle_) != piece) Fail(errno);
        NoteWrite();
        writePosition_ += piece;
        bytes = bytes.subspan(piece);
    } while (!bytes.empty());
}

void File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // Consecutive writes skip the flush and seek: after 100 bytes from offset 0, WriteAt(100)
    // simply continues, whereas WriteAt(4096) moves and leaves a gap.
    if (offset != writePosition_) {
        if (std::fflush(handle_) != 0) Fail(errno);
        Seek(offset);
        writePosition_ = offset;
    }
    Write(bytes);
}

void File::Sync() {
    errno = 0;
    // Two steps are needed: fflush hands the stdio buffer to the system, and the call below makes
    // the system put it on the disk. Without the first, the buffered bytes would be left out.
    if (std::fflush(handle_) != 0) Fail(errno);
#ifdef _WIN32
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(handle_))))) {
        ThrowWindowsError(GetLastError(), path_);
    }
#else
    if (fsync(fileno(handle_)) != 0) Fail(errno);
#endif
}

void File::Close() {
    if (handle_ == nullptr) return;
    errno = 0;
    // Given up before fclose, which ends the stream even when it fails; the destructor then cannot
    // close it twice. A second Close returns at once.
    std::FILE* handle = std::exchange(handle_, nullptr);
    const int status = std::fclose(handle);
    // Kept before the buffer is released, which may change errno. The buffer itself can go only
    // now that fclose has finished with it.
    const int error = errno;
    writeBuffer_.reset();
    if (status != 0) Fail(error);
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    // The largest 64-bit value serves as no limit, since no length exceeds it.
    return ReadWholeFileUpTo(path, ~std::uint64_t{0});
}

// Not a FileError, so a handler for FileError alone does not catch it.
FileTooLarge::FileTooLarge(const std::filesystem::path& path, std::uint64_t length, std::uint64_t mostBytes)
    : std::runtime_error(PathToUtf8(path) + ": слишком большой файл, " + std::to_string(length) +
                         " байт (допустимо не больше " + std::to_string(mostBytes) + ")") {}

std::uint64_t FileLengthUpTo(const std::filesystem::path& path, std::uint64_t mostBytes) {
#ifdef _WIN32
    File file = File::OpenForReading(path);
    const std::uint64_t length = file.Length();
#else
    std::uint64_t length = 0;
    errno = 0;
    const int fd = OpenRegularDescriptor(path, length);
    if (fd < 0) ThrowFileError(errno != 0 ? errno : ENOENT, path);
    close(fd);
#endif
    // A length equal to the limit is accepted.
    if (length > mostBytes) throw FileTooLarge(path, length, mostBytes);
    return length;
}

// Opens, learns the length from the open file, refuses a file longer than
// `mostBytes`, reads and closes: nothing more.
std::vector<std::uint8_t> ReadWholeFileUpTo(const std::filesystem::path& path, std::uint64_t mostBytes) {
#ifdef _WIN32
    File file = File::OpenForReading(path);
    const std::uint64_t length = file.Length();
    if (length > mostBytes) throw FileTooLarge(path, length, mostBytes);
    return file.ReadWhole();
#else
    // This path reads without a File, so it makes the check that ReadAt would otherwise make.
    ThrowIfInterrupted();
    std::uint64_t length = 0;
    errno = 0;
    const int fd = OpenRegularDescriptor(path, length);
    if (fd < 0) ThrowFileError(errno != 0 ? errno : ENOENT, path);
    std::vector<std::uint8_t> bytes;
    int error = 0;
    std::size_t got = 0;
    // The bare descriptor has no owner to close it, so the handler does so when the length is
    // refused or the allocation fails.
    try {
        // Comes before the resize, so an oversized file costs no memory.
        if (length > mostBytes) throw FileTooLarge(path, length, mostBytes);
        bytes.resize(static_cast<std::size_t>(length));
        got = ReadDescriptorAt(fd, 0, bytes.data(), bytes.size());
        error = errno;
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    if (got == static_cast<std::size_t>(-1)) ThrowFileError(error != 0 ? error : EIO, path);
    // The file became shorter after its length was taken.
    if (got < bytes.size()) throw FileError(kReadBeyondEndOfFile, path);
    return bytes;
#endif
}

void ReadFileInPieces(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t count,
                      const std::function<void(std::span<const std::uint8_t>)>& use) {
    File file = File::OpenForReading(path);
    // The buffer is no larger than the range itself. With a count of zero the file is still
    // opened, so a missing one raises, but `use` is not called.
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(count, kWritePiece)));
    while (count > 0) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(count, piece.size()));
        file.ReadExactAt(offset, piece.data(), size);
        // The span is valid only during the call, as the next piece overwrites the buffer. If the
        // file ends early, the pieces before that point have already been handed on.
        use(std::span<const std::uint8_t>(piece.data(), size));
        offset += size;
        count -= size;
    }
}

std::vector<std::uint8_t> ReadFileAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t count) {
    File file = File::OpenForReading(path);
    std::vector<std::uint8_t> bytes(count);
    file.ReadExactAt(offset, bytes.data(), count);
    return bytes;
}

#ifndef _WIN32
namespace {

// Runs `flush` on a descriptor of the directory (the current one for an
// empty path); a directory that cannot be opened is passed over.
template <typename Flush>
void FlushDirectory(const std::filesystem::path& directory, Flush flush) {
    const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    flush(fd);
    close(fd);
}

}  // namespace
#endif

void SyncDirectory(const std::filesystem::path& directory) {
#ifndef _WIN32
    FlushDirectory(directory, [](int fd) { fsync(fd); });
#else
    (void)directory;  // MoveOver writes its renames through on this platform
#endif
}

void SyncFileSystemOf(const std::filesystem::path& directory) {
#ifdef __linux__
    // syncfs covers just the file system holding the descriptor; sync, used on other POSIX
    // systems, takes no directory and covers them all.
    FlushDirectory(directory, [](int fd) { syncfs(fd); });
#elif !defined(_WIN32)
    (void)directory;
    sync();
#else
    (void)directory;  // see kFileSystemFlushesAtOnce
#endif
}

// The message already contains the path, so the path argument is left empty.
void ThrowNotAFile(const std::filesystem::path& path) { throw FileError(PathToUtf8(path) + ": это не файл", {}); }

void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // An existing file is emptied here, so a failure further on leaves it incomplete.
    File file = File::Create(path);
    file.Write(bytes);
    // Called explicitly because small contents may still be in the buffer, and a failure to write
    // them raises only from here.
    file.Close();
}

}  // namespace platform
