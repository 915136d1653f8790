#include "zip_archive.h"

#include <zip.h>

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

}  // namespace

std::vector<std::uint8_t> MakeStoredZip(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) Fail("нет памяти", &error);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(buffer);
        Fail("не создаётся", &error);
    }
    zip_source_keep(buffer);  // read back after the archive is closed
    for (const auto& [name, bytes] : files) {
        zip_source_t* file = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = file ? zip_file_add(zip, name.c_str(), file, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            if (file && index < 0) zip_source_free(file);
            zip_discard(zip);
            zip_source_free(buffer);
            Fail("файл " + name + " не добавляется", nullptr);
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(buffer);
        Fail("не записывается", nullptr);
    }
    std::vector<std::uint8_t> out;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        Fail("не читается", nullptr);
    }
    out.resize(stat.size);
    const zip_int64_t read = zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (read < 0 || static_cast<std::uint64_t>(read) != out.size()) Fail("не читается", nullptr);
    return out;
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
