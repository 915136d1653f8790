/*
 * Replaces the picture of one entry in a work directory: the entry is checked, the required size
 * is taken from the end of its present file, the new picture is loaded and, if needed, fitted, and
 * the result is encoded over that file. The single write comes last, so a refusal leaves the entry
 * as it was. Trouble with reading the new picture surfaces as ReplaceRefused.
 */
#include "entry_replacement.h"

#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "codec/entry_picture.h"
#include "codec/load_picture.h"
#include "container/byte_order.h"
#include "container/work_directory.h"
#include "container/work_directory_facts.h"
#include "platform/file.h"
#include "platform/picture_files.h"

namespace cli {
namespace {

// `transparent` stays empty for a C10 input, because Load fills it only through ReadPictureFile.
struct LoadedPicture {
    codec::Bitmap bitmap;
    std::vector<bool> transparent;
};

LoadedPicture Load(const std::filesystem::path& file) {
    try {
        LoadedPicture picture;
        if (codec::IsC10FileName(file)) {
            picture.bitmap = codec::LoadPicture(file);
        } else {
            picture.bitmap = platform::ReadPictureFile(file, &picture.transparent);
        }
        return picture;
    } catch (const std::exception& e) {
        throw ReplaceRefused(std::string("файл не читается: ") + e.what());
    }
}

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// Reads the count from the directory on each call; a caller replacing several entries can read it
// once and use the other overload.
std::size_t ReplaceEntryPicture(const platform::DirectoryListing& workDir, std::uint64_t index,
                                const std::filesystem::path& pictureFile, const ReplaceOptions& options) {
    return ReplaceEntryPicture(workDir, container::ReadPictureCount(workDir), index, pictureFile, options);
}

std::size_t ReplaceEntryPicture(const platform::DirectoryListing& workDir, std::uint64_t entryCount,
                                std::uint64_t index, const std::filesystem::path& pictureFile,
                                const ReplaceOptions& options) {
    const std::string name = container::PictureFileName(index);
    // With 64 entries, index 63 is the last one accepted; 64 is refused even if a file of that
    // name exists.
    if (index >= entryCount || !workDir.Contains(name)) {
        throw ReplaceRefused("у записи " + std::to_string(index) + " нет картинки C10");
    }
    // The picture's size is its trailer's, as the page shows it.
    const std::filesystem::path target = workDir.PathFor(name);
    std::uint8_t trailer[codec::kTrailerSize];
    {
        // The block ends the lifetime of `current` before the same path is written below.
        platform::File current = platform::File::OpenForReading(target);
        const std::uint64_t length = current.Length();
        // The length is unsigned: for a 3-byte file the subtraction below would wrap round to a
        // huge offset, so short files are refused first.
        if (length < codec::kTrailerSize) throw ReplaceRefused(name + " короче 4 байт");
        current.ReadExactAt(length - codec::kTrailerSize, trailer, codec::kTrailerSize);
    }
    // The trailer holds the width in its first two bytes and the height in the next two.
    const std::uint16_t width = container::ReadU16(trailer);
    const std::uint16_t height = container::ReadU16(trailer + 2);

    LoadedPicture picture = Load(pictureFile);
    if (picture.bitmap.width() != width || picture.bitmap.height() != height) {
        if (!options.fit) {
            throw ReplaceRefused("размер " + Size(picture.bitmap.width(), picture.bitmap.height()) +
                                 " не совпадает с размером картинки " + Size(width, height) +
                                 " (--fit обрежет или дополнит белым)");
        }
        // The mask is fitted before the bitmap, since it needs the bitmap's old width and height
        // and the next statement moves the bitmap away.
        picture.transparent =
            codec::FittedTo(picture.transparent, picture.bitmap.width(), picture.bitmap.height(), width, height);
        picture.bitmap = codec::FittedTo(std::move(picture.bitmap), width, height);
    }
    return codec::WriteC10File(target, picture.bitmap, options.transparent, picture.transparent).size();
}

}  // namespace cli
