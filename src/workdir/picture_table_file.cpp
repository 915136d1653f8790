/*
 * Reads the picture table of a work directory as whole 8-byte records. TableFileLength is the
 * gate: each reader here passes through it first, so dividing the length into entries leaves no
 * remainder. The count and the full read work from a listing taken earlier, while the single entry
 * is looked up on the disk again.
 */
#include "picture_table_file.h"

#include <stdexcept>

#include "container/firmware_layout.h"
#include "platform/file.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

using container::kEntrySize;

// 65,535 entries of 8 bytes: 524,280 bytes.
constexpr std::uint64_t kLongestPictureTable = container::kMostTableEntries * kEntrySize;

}  // namespace

std::uint64_t TableFileLength(const std::filesystem::path& path, std::uint64_t mostBytes) {
    const std::uint64_t length = platform::FileLengthUpTo(path, mostBytes);
    // A length of 24 passes as three records and 20 is refused, 4 bytes being left over; an empty
    // file passes as a table of no records.
    if (length % kEntrySize != 0) {
        throw std::runtime_error("Файл " + platform::PathToUtf8(path.filename()) + " имеет длину " +
                                 std::to_string(length) + " байт, не кратную 8: каталог повреждён");
    }
    return length;
}

std::uint64_t CountPictureTableEntries(const platform::DirectoryListing& directory) {
    return TableFileLength(directory.PathFor(kImgTableFileName), kLongestPictureTable) / kEntrySize;
}

std::vector<container::TImgEntry> ReadPictureTable(const platform::DirectoryListing& directory) {
    const std::filesystem::path path = directory.PathFor(kImgTableFileName);
    const std::uint64_t length = TableFileLength(path, kLongestPictureTable);
    return container::ParseImgTable(platform::ReadFileAt(path, 0, length));
}

container::TImgEntry ReadPictureTableEntry(const std::filesystem::path& directory, std::uint64_t index) {
    const std::filesystem::path path = WorkDirectoryFile(directory, kImgTableFileName);
    // Called for its checks alone. The index is not compared with the length here: entry 3 is
    // bytes 24 to 31, and reaching past the end is left to ReadFileAt.
    TableFileLength(path, kLongestPictureTable);
    return container::ReadImgEntry(platform::ReadFileAt(path, index * kEntrySize, kEntrySize).data());
}

std::string PictureSizeMismatch(std::size_t index, std::uint16_t trailerWidth, std::uint16_t trailerHeight,
                                const container::TImgEntry& entry) {
    if (trailerWidth == entry.Width && trailerHeight == entry.Height) return {};
    auto size = [](std::uint32_t width, std::uint32_t height) {
        return std::to_string(width) + " x " + std::to_string(height);
    };
    return "Размер картинки в " + PictureFileName(index) + " (" + size(trailerWidth, trailerHeight) +
           ") не совпадает с размером записи " + std::to_string(index) + " в " + kImgTableFileName + " (" +
           size(entry.Width, entry.Height) + ")";
}

}  // namespace workdir
