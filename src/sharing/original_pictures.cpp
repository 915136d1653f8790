#include "original_pictures.h"

#include <algorithm>
#include <string_view>

#include "codec/decoder.h"
#include "container/firmware_bytes.h"
#include "container/firmware_items.h"
#include "container/firmware_layout.h"
#include "container/firmware_tables.h"
#include "firmware_patch.h"
#include "patch/bps_patch.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "workdir/entry_list.h"
#include "workdir/required_files.h"

namespace sharing {
namespace {

using container::TImgEntry;

bool SameSizes(const std::vector<TImgEntry>& entries, const workdir::WorkDirectoryContents& folder) {
    return std::equal(
        entries.begin(), entries.end(), folder.entries.begin(), folder.entries.end(),
        [](const TImgEntry& a, const TImgEntry& b) { return a.Width == b.Width && a.Height == b.Height; });
}

// A firmware file held in memory, and its tables at the folder's offset;
// none when they cannot be read there.
struct FirmwareFile {
    std::vector<std::uint8_t> bytes;
    std::optional<container::FirmwareTables> tables;
};

FirmwareFile ReadFirmwareFile(const std::filesystem::path& path, const container::FirmwareInfo& info) {
    FirmwareFile file{platform::ReadWholeFileUpTo(path, kLongestPatchedFile), {}};
    try {
        file.tables =
            container::ReadFirmwareTables(container::FirmwareReader(file.bytes), info.TableOffset, info.LoadAddress);
    } catch (const std::runtime_error&) {
        // Tables that run past the end, or too long a table: not this firmware.
    }
    return file;
}

bool FileIsFirmwareOf(const FirmwareFile& file, const workdir::WorkDirectoryContents& folder) {
    return container::SameHeaderBesideSizeField(file.bytes, folder.header) && file.tables &&
           SameSizes(file.tables->entries, folder);
}

OriginalPictures PicturesOf(const FirmwareFile& file) {
    const container::FirmwareReader firmware(file.bytes);
    const std::vector<TImgEntry>& table = file.tables->entries;
    const container::FirmwareItems items = file.tables->Items(firmware);
    OriginalPictures pictures{{}, file.bytes.size(), patch::Crc32(file.bytes)};
    SharedContents contents;
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (!table[index].HasItem()) {
            pictures.files.emplace_back();
            continue;
        }
        const container::ItemExtent item = items.Locate(index);
        if (item.kind != container::ItemKind::kPicture) {
            pictures.files.emplace_back();
            continue;
        }
        const auto picture = firmware.Bytes(item.offset, item.length);
        std::vector<std::uint8_t> bytes(picture.begin(), picture.end());
        const auto trailer = container::SerializeTrailer(table[index].Width, table[index].Height);
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        pictures.files.push_back(contents.Share(std::move(bytes)));
    }
    return pictures;
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A work directory as the original, read under one lock: nothing when it is
// not of `folder`'s firmware; its pictures when `withPictures`.
std::optional<OriginalPictures> ReadWorkDirectoryOriginal(const std::filesystem::path& original,
                                                          const workdir::WorkDirectoryContents& folder,
                                                          bool withPictures) {
    const platform::DirectoryListing listing = workdir::OpenWorkDirectory(original);
    const platform::PathLock reading(original, platform::PathLock::Mode::kShared);
    const workdir::WorkDirectoryContents contents = workdir::ReadWorkDirectory(listing);
    if (!container::SameHeaderBesideSizeField(contents.header, folder.header) || !SameSizes(contents.entries, folder)) {
        return std::nullopt;
    }
    return OriginalPictures{withPictures ? WorkDirectoryPictures(listing) : PictureFiles{}, {}, {}};
}

}  // namespace

SharedBytes SharedContents::Share(std::vector<std::uint8_t> bytes) {
    const std::size_t key =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<SharedBytes>& known = byHash_[key];
    for (const SharedBytes& same : known) {
        if (*same == bytes) return same;
    }
    known.push_back(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
    return known.back();
}

PictureFiles WorkDirectoryPictures(const platform::DirectoryListing& listing) {
    PictureFiles files;
    SharedContents contents;
    for (const workdir::ListedEntry& entry : workdir::ListEntries(listing)) {
        if (entry.file && entry.file->kind == container::ItemKind::kPicture) {
            files.push_back(contents.Share(platform::ReadWholeFileUpTo(entry.file->path, codec::kLongestC10File)));
        } else {
            files.emplace_back();
        }
    }
    return files;
}

bool IsFirmwareOf(const std::filesystem::path& original, const workdir::WorkDirectoryContents& folder) {
    if (IsDirectory(original)) return ReadWorkDirectoryOriginal(original, folder, false).has_value();
    return FileIsFirmwareOf(ReadFirmwareFile(original, folder.info), folder);
}

std::optional<OriginalPictures> ReadOriginalPictures(const std::filesystem::path& original,
                                                     const workdir::WorkDirectoryContents& folder) {
    if (IsDirectory(original)) return ReadWorkDirectoryOriginal(original, folder, true);
    const FirmwareFile file = ReadFirmwareFile(original, folder.info);
    if (!FileIsFirmwareOf(file, folder)) return std::nullopt;
    return PicturesOf(file);
}

}  // namespace sharing
