#include "zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <exception>

namespace sharing {
namespace {

// libzip's own texts are English: a refusal says what failed in Russian,
// with libzip's error number for whoever looks into it.
[[noreturn]] void Fail(const std::string& what, zip_error_t* error) {
    const int code = error != nullptr ? zip_error_code_zip(error) : ZIP_ER_OK;
    throw ZipError("архив zip: " + what + (code == ZIP_ER_OK ? "" : " (ошибка libzip " + std::to_string(code) + ")"));
}

// Why an archive does not open, in the words of a pack's user.
[[noreturn]] void RefuseToOpen(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOZIP: throw ZipError("это не набор картинок (не zip-архив)");
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK: throw ZipError("zip-архив повреждён или обрезан");
        case ZIP_ER_MEMORY: throw ZipError("недостаточно памяти, чтобы открыть zip-архив");
        default: Fail("не открывается", error);
    }
}

// The file libzip writes the archive into: a source that reads as an empty
// archive and takes libzip's writes at their positions. libzip goes back to
// complete each entry's header once its data is written, so the writes are
// gathered in a window of the file (up to 1 MB) and go out in large pieces.
// Errors of the file are kept and raised again once libzip has returned
// (they never cross it).
struct FileTarget {
    static constexpr std::size_t kWindow = 1 << 20;

    platform::File& file;
    std::uint64_t position = 0;  // where libzip writes next
    std::uint64_t end = 0;       // the length written so far
    std::uint64_t windowStart = 0;
    std::vector<std::uint8_t> window;
    std::exception_ptr failure;
    zip_error_t error;

    void Flush() {
        if (!window.empty()) file.WriteAt(windowStart, window);
        windowStart += window.size();
        window.clear();
    }

    void Write(std::span<const std::uint8_t> bytes) {
        if (position < windowStart || position > windowStart + window.size()) {
            Flush();
            windowStart = position;
        }
        const std::size_t at = static_cast<std::size_t>(position - windowStart);
        if (at + bytes.size() > window.size()) window.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), window.begin() + static_cast<std::ptrdiff_t>(at));
        position += bytes.size();
        end = std::max(end, position);
        if (window.size() >= kWindow) Flush();
    }

    zip_int64_t Fail(int code) {
        zip_error_set(&error, code, 0);
        return -1;
    }

    // Runs a step that writes the file: `done` when it succeeds, else its
    // error kept for after libzip and a write error for libzip.
    template <typename Step>
    zip_int64_t Guarded(Step step, zip_int64_t done) {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
            return Fail(ZIP_ER_WRITE);
        }
        return done;
    }

    zip_int64_t Run(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(
                    ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                    ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE,
                    ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                    ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
            case ZIP_SOURCE_STAT: {
                // An archive of no bytes, to be written anew.
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                stat->size = 0;
                stat->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_COMMIT_WRITE: return Guarded([this] { Flush(); }, 0);
            case ZIP_SOURCE_READ:  // nothing to read: the archive is new
            case ZIP_SOURCE_SEEK:
            case ZIP_SOURCE_TELL:
            case ZIP_SOURCE_OPEN:
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
            case ZIP_SOURCE_ROLLBACK_WRITE:
            case ZIP_SOURCE_REMOVE: return 0;
            case ZIP_SOURCE_BEGIN_WRITE:
                position = end = windowStart = 0;
                window.clear();
                return 0;
            case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(position);
            case ZIP_SOURCE_SEEK_WRITE: {
                const zip_int64_t to = zip_source_seek_compute_offset(position, end, data, length, &error);
                if (to < 0) return -1;
                position = static_cast<std::uint64_t>(to);
                return 0;
            }
            case ZIP_SOURCE_WRITE:
                return Guarded(
                    [&] {
                        Write({static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)});
                    },
                    static_cast<zip_int64_t>(length));
            default: return Fail(ZIP_ER_OPNOTSUPP);
        }
    }

    static zip_int64_t Callback(void* target, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<FileTarget*>(target)->Run(data, length, command);
    }
};

}  // namespace

void WriteStoredZip(const std::vector<std::pair<std::string, std::span<const std::uint8_t>>>& files,
                    platform::File& out) {
    FileTarget target{out, 0, 0, 0, {}, nullptr, {}};
    zip_error_init(&target.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(FileTarget::Callback, &target, &error);
    if (!source) Fail("нет памяти", &error);
    zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(source);
        Fail("не создаётся", &error);
    }
    for (const auto& [name, bytes] : files) {
        zip_source_t* file = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = file ? zip_file_add(zip, name.c_str(), file, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            if (file && index < 0) zip_source_free(file);
            zip_discard(zip);
            Fail("файл " + name + " не добавляется", nullptr);
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        if (target.failure) std::rethrow_exception(target.failure);
        Fail("не записывается", nullptr);
    }
}

struct ZipReader::Archive {
    zip_t* zip = nullptr;
};

ZipReader::ZipReader(std::span<const std::uint8_t> bytes) : archive_(std::make_unique<Archive>()) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) Fail("нет памяти", &error);
    archive_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_->zip) {
        zip_source_free(source);
        RefuseToOpen(&error);
    }
}

ZipReader::~ZipReader() {
    if (archive_ && archive_->zip) zip_discard(archive_->zip);
}

std::optional<std::vector<std::uint8_t>> ZipReader::Read(const std::string& name, std::uint64_t mostBytes) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_->zip, name.c_str(), 0, &stat) != 0) return std::nullopt;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > mostBytes) Fail(name + " слишком велик", nullptr);
    zip_file_t* file = zip_fopen_index(archive_->zip, stat.index, 0);
    if (!file) Fail(name + " не читается", zip_get_error(archive_->zip));
    std::vector<std::uint8_t> bytes(stat.size);
    const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (read < 0 || static_cast<std::uint64_t>(read) != bytes.size()) Fail(name + " не читается", nullptr);
    return bytes;
}

}  // namespace sharing
