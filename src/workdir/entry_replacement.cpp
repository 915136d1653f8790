#include "entry_replacement.h"

#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/fitted_picture.h"
#include "container/byte_order.h"
#include "container/work_directory.h"
#include "load_picture.h"
#include "platform/file.h"
#include "platform/interruption.h"
#include "platform/picture_files.h"
#include "platform/replacing_file.h"
#include "platform/temporary_files.h"

namespace workdir {
namespace {

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The width and height in the trailer of an Img<N>.c10.
std::pair<std::uint16_t, std::uint16_t> ReadTrailer(const std::filesystem::path& file, const std::string& name) {
    std::uint8_t trailer[codec::kTrailerSize];
    platform::File current = platform::File::OpenForReading(file);
    const std::uint64_t length = current.Length();
    if (length < codec::kTrailerSize) throw ReplaceRefused(name + " короче 4 байт");
    current.ReadExactAt(length - codec::kTrailerSize, trailer, codec::kTrailerSize);
    return {container::ReadU16(trailer), container::ReadU16(trailer + 2)};
}

}  // namespace

ReplacementPicture LoadReplacement(const std::filesystem::path& file) {
    try {
        ReplacementPicture picture;
        if (IsC10FileName(file)) {
            picture.bitmap = LoadPicture(file);
        } else {
            picture.bitmap = platform::ReadPictureFile(file, &picture.transparent);
        }
        return picture;
    } catch (const platform::Interrupted&) {
        throw;
    } catch (const std::exception& e) {
        throw ReplaceRefused(std::string("файл не читается: ") + e.what());
    }
}

EntryReplacement PrepareEntryReplacement(const platform::DirectoryListing& workDir,
                                         const std::vector<container::TImgEntry>& table, std::uint64_t index,
                                         ReplacementPicture picture, const ReplaceOptions& options) {
    const std::string name = container::PictureFileName(index);
    if (index >= table.size() || !workDir.Contains(name)) {
        throw ReplaceRefused("у записи " + std::to_string(index) + " нет картинки C10");
    }
    EntryReplacement replacement;
    replacement.target = workDir.PathFor(name);
    // The picture's size is its trailer's, as the page shows it.
    const auto [width, height] = ReadTrailer(replacement.target, name);
    if (std::uint64_t{width} * height > codec::kMaxDecodedPixels) {
        throw ReplaceRefused(name + ": Картинка C10 слишком велика: " + Size(width, height) + " точек");
    }
    replacement.warning = container::PictureSizeMismatch(index, width, height, table[index]);

    if (picture.bitmap.width() != width || picture.bitmap.height() != height) {
        if (!options.fit) {
            throw ReplaceRefused("размер " + Size(picture.bitmap.width(), picture.bitmap.height()) +
                                 " не совпадает с размером картинки " + Size(width, height) +
                                 " (--fit обрежет или дополнит белым)");
        }
        picture.transparent =
            codec::FittedTo(picture.transparent, picture.bitmap.width(), picture.bitmap.height(), width, height);
        picture.bitmap = codec::FittedTo(std::move(picture.bitmap), width, height);
    }
    replacement.encoded = codec::EncodePicture(picture.bitmap, options.transparent, picture.transparent);
    return replacement;
}

EntryReplacement ReplaceEntryPicture(const platform::DirectoryListing& workDir, std::uint64_t index,
                                     const std::filesystem::path& pictureFile, const ReplaceOptions& options) {
    platform::SweepStaleTemporaryFiles(workDir.directory());
    const std::vector<container::TImgEntry> table = ReadPictureTableFile(workDir);
    EntryReplacement replacement =
        PrepareEntryReplacement(workDir, table, index, LoadReplacement(pictureFile), options);
    platform::ReplaceWholeFile(replacement.target, {replacement.encoded});
    return replacement;
}

std::vector<container::TImgEntry> ReadPictureTableFile(const platform::DirectoryListing& workDir) {
    return container::ParseImgTable(platform::ReadWholeFile(workDir.PathFor(container::kImgTableFileName)));
}

}  // namespace workdir
