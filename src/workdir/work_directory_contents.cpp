#include "work_directory_contents.h"

#include <stdexcept>
#include <string>

#include "container/byte_order.h"
#include "container/item_extent.h"
#include "platform/file.h"

namespace workdir {
namespace {

using namespace container;

std::vector<std::uint8_t> ReadTableFile(const platform::DirectoryListing& directory, const std::string& name) {
    std::vector<std::uint8_t> bytes = platform::ReadWholeFile(directory.PathFor(name));
    if (bytes.size() % kEntrySize != 0) {
        throw std::runtime_error("Файл " + name + " имеет длину " + std::to_string(bytes.size()) +
                                 " байт, не кратную 8: каталог повреждён");
    }
    return bytes;
}

}  // namespace

WorkDirectoryContents ReadWorkDirectory(const platform::DirectoryListing& directory) {
    WorkDirectoryContents contents;
    contents.info = ParseFirmwareInfo(platform::ReadFileAt(directory.PathFor(kInfoReadName), 0, kInfoSize).data());
    const auto header = platform::ReadFileAt(directory.PathFor(kHeaderFileName), 0, kHeaderSize);
    std::copy(header.begin(), header.end(), contents.header.begin());
    const auto footer = platform::ReadFileAt(directory.PathFor(kFooterFileName), 0, kFooterSize);
    std::copy(footer.begin(), footer.end(), contents.footer.begin());
    contents.entries = ParseImgTable(ReadTableFile(directory, kImgTableFileName));
    contents.secondTable = ReadTableFile(directory, kScndTableFileName);
    return contents;
}

std::optional<WorkDirectoryItem> ReadItem(const platform::DirectoryListing& directory, std::size_t index) {
    const std::string pictureName = PictureFileName(index);
    if (directory.Contains(pictureName)) {
        WorkDirectoryItem item{ItemKind::kPicture, platform::ReadWholeFile(directory.PathFor(pictureName)), {}};
        if (item.bytes.size() < kTrailerSize) {
            throw std::runtime_error("Файл " + pictureName + " короче 4 байт: в нём нет даже размеров картинки");
        }
        std::copy(item.bytes.end() - kTrailerSize, item.bytes.end(), item.trailer.begin());
        item.bytes.resize(item.bytes.size() - kTrailerSize);
        return item;
    }
    const std::string rawName = RawItemFileName(index);
    if (directory.Contains(rawName)) {
        return WorkDirectoryItem{ItemKind::kRaw, platform::ReadWholeFile(directory.PathFor(rawName)), {}};
    }
    return std::nullopt;
}

void CheckPictureIsWhole(std::size_t index, const WorkDirectoryItem& picture) {
    const std::uint16_t width = ReadU16(&picture.trailer[0]);
    const std::uint16_t height = ReadU16(&picture.trailer[2]);
    const auto length = WalkC10Operations(picture.bytes, width, height);
    if (length && *length <= picture.bytes.size()) return;
    throw std::runtime_error(PictureFileName(index) + " повреждён: в его " + std::to_string(picture.bytes.size()) +
                             " байтах данных нет всех точек картинки " + std::to_string(width) + " x " +
                             std::to_string(height));
}

}  // namespace workdir
