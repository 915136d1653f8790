/*
 * Loads a work directory for a build: the fixed files at once, then the items one entry at a time.
 * ReadItem yields a picture with its data in memory, or a raw item as a path and a length only;
 * ForEachItemPiece hides that difference from whoever copies the bytes. CheckPictureIsWhole is a
 * separate step that the caller has to ask for.
 */
#include "work_directory_contents.h"

#include <stdexcept>
#include <string>

#include "codec/c10_walk.h"
#include "codec/decoder.h"
#include "container/byte_order.h"
#include "picture_table_file.h"
#include "platform/file.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

using namespace container;

}  // namespace

WorkDirectoryContents ReadWorkDirectory(const platform::DirectoryListing& directory) {
    WorkDirectoryContents contents;
    contents.info = ParseFirmwareInfo(platform::ReadFileAt(directory.PathFor(kInfoReadName), 0, kInfoSize).data());
    const auto header = platform::ReadFileAt(directory.PathFor(kHeaderFileName), 0, kHeaderSize);
    // Exactly kHeaderSize bytes were asked for, the size of the array, so the copy fills it and
    // goes no further; the footer is handled alike.
    std::copy(header.begin(), header.end(), contents.header.begin());
    const auto footer = platform::ReadFileAt(directory.PathFor(kFooterFileName), 0, kFooterSize);
    std::copy(footer.begin(), footer.end(), contents.footer.begin());
    contents.entries = ReadPictureTable(directory);
    contents.secondTablePath = directory.PathFor(kScndTableFileName);
    // Dividing first rounds the limit down to whole records: a limit of 20 bytes would become 16.
    contents.secondTableLength = TableFileLength(contents.secondTablePath, kLongestFirmware / kEntrySize * kEntrySize);
    return contents;
}

std::optional<WorkDirectoryItem> ReadItem(const platform::DirectoryListing& directory, std::size_t index) {
    const auto file = FindItemFile(directory, index);
    if (!file) return std::nullopt;
    if (file->kind == ItemKind::kPicture) {
        WorkDirectoryItem item{ItemKind::kPicture, file->path, 0, {}, {}};
        item.bytes = platform::ReadWholeFileUpTo(item.path, codec::kLongestC10File);
        // Must come before the trailer is taken, or `end() - kTrailerSize` would point before the
        // start of the bytes.
        if (item.bytes.size() < kTrailerSize) {
            throw std::runtime_error("Файл " + PictureFileName(index) +
                                     " короче 4 байт: в нём нет даже размеров картинки");
        }
        // The trailer is copied out before the resize drops it. A file of 100 bytes leaves 96 of
        // data, and `length` counts those 96.
        std::copy(item.bytes.end() - kTrailerSize, item.bytes.end(), item.trailer.begin());
        item.bytes.resize(item.bytes.size() - kTrailerSize);
        item.length = item.bytes.size();
        return item;
    }
    return WorkDirectoryItem{
        ItemKind::kRaw, file->path, platform::FileLengthUpTo(file->path, kLongestFirmware), {}, {}};
}

void ForEachItemPiece(const WorkDirectoryItem& item, const std::function<void(std::span<const std::uint8_t>)>& use) {
    if (item.kind == ItemKind::kPicture) {
        use(item.bytes);
    } else {
        // The file is opened again here, so `length`, measured by ReadItem, has to hold for it
        // still.
        platform::ReadFileInPieces(item.path, 0, item.length, use);
    }
}

void CheckPictureIsWhole(std::size_t index, const WorkDirectoryItem& picture) {
    const std::uint16_t width = ReadU16(&picture.trailer[0]);
    const std::uint16_t height = ReadU16(&picture.trailer[2]);
    // Data left over after the last pixel is accepted: with 96 bytes held, a walk that ends at 90
    // passes, while one that would need 97, or gives no length, is refused.
    const auto length = codec::WalkC10Operations(picture.bytes, width, height);
    if (length && *length <= picture.bytes.size()) return;
    throw std::runtime_error(PictureFileName(index) + " повреждён: в его " + std::to_string(picture.bytes.size()) +
                             " байтах данных нет всех точек картинки " + std::to_string(width) + " x " +
                             std::to_string(height));
}

}  // namespace workdir
