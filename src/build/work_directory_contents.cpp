/*
 * Loads the fixed files of a work directory into one structure and fetches the bytes of an entry's
 * item on request. The fixed-size parts go through an exact-length read that ignores whatever
 * follows them, while the two tables are read whole and checked for complete records. Failures
 * leave as exceptions, so a caller gets either full contents or none.
 */
#include "work_directory_contents.h"

#include <stdexcept>
#include <string>

#include "platform/file.h"

namespace build {
namespace {

using namespace container;

// The first `count` bytes of a work-directory file.
std::vector<std::uint8_t> ReadFirstBytes(const platform::DirectoryListing& directory, const std::string& name,
                                         std::size_t count) {
    platform::File file = platform::File::OpenForReading(directory.PathFor(name));
    std::vector<std::uint8_t> bytes(count);
    file.ReadExact(bytes.data(), count);
    return bytes;
}

std::vector<std::uint8_t> ReadTableFile(const platform::DirectoryListing& directory, const std::string& name) {
    std::vector<std::uint8_t> bytes = platform::ReadWholeFile(directory.PathFor(name));
    // Only complete records pass: 20 bytes leave 20 % 8 = 4 and are refused, while an empty file
    // gives an empty table.
    if (bytes.size() % kEntrySize != 0) {
        throw std::runtime_error("Файл " + name + " имеет длину " + std::to_string(bytes.size()) +
                                 " байт, не кратную 8: каталог повреждён");
    }
    return bytes;
}

}  // namespace

WorkDirectoryContents ReadWorkDirectory(const platform::DirectoryListing& directory) {
    WorkDirectoryContents contents;
    contents.info = ParseFirmwareInfo(ReadFirstBytes(directory, kInfoFileName, kInfoSize).data());
    const auto header = ReadFirstBytes(directory, kHeaderFileName, kHeaderSize);
    std::copy(header.begin(), header.end(), contents.header.begin());
    const auto footer = ReadFirstBytes(directory, kFooterFileName, kFooterSize);
    std::copy(footer.begin(), footer.end(), contents.footer.begin());
    contents.entries = ParseImgTable(ReadTableFile(directory, kImgTableFileName));
    contents.secondTable = ReadTableFile(directory, kScndTableFileName);
    return contents;
}

// The picture file wins when both exist. nullopt means neither does, which differs from an empty
// raw file, returned as an empty vector.
std::optional<std::vector<std::uint8_t>> ReadItem(const platform::DirectoryListing& directory, std::size_t index) {
    const std::string pictureName = PictureFileName(index);
    if (directory.Contains(pictureName)) {
        std::vector<std::uint8_t> bytes = platform::ReadWholeFile(directory.PathFor(pictureName));
        // Must come before the resize below: the unsigned subtraction would otherwise wrap to a
        // huge size.
        if (bytes.size() < kTrailerSize) {
            throw std::runtime_error("Файл " + pictureName + " короче 4 байт: в нём нет даже размеров картинки");
        }
        bytes.resize(bytes.size() - kTrailerSize);
        return bytes;
    }
    const std::string rawName = RawItemFileName(index);
    if (directory.Contains(rawName)) return platform::ReadWholeFile(directory.PathFor(rawName));
    return std::nullopt;
}

}  // namespace build
