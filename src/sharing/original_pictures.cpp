#include "original_pictures.h"

#include "codec/decoder.h"
#include "container/firmware_bytes.h"
#include "container/firmware_items.h"
#include "container/table_extent.h"
#include "firmware_patch.h"
#include "patch/bps_patch.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "workdir/entry_list.h"
#include "workdir/required_files.h"

namespace sharing {

std::vector<std::optional<std::vector<std::uint8_t>>> WorkDirectoryPictures(const platform::DirectoryListing& listing) {
    std::vector<std::optional<std::vector<std::uint8_t>>> files;
    for (const workdir::ListedEntry& entry : workdir::ListEntries(listing)) {
        if (entry.file && entry.file->kind == container::ItemKind::kPicture) {
            files.emplace_back(platform::ReadWholeFileUpTo(entry.file->path, codec::kLongestC10File));
        } else {
            files.emplace_back();
        }
    }
    return files;
}

OriginalPictures ReadOriginalPictures(const std::filesystem::path& original, const container::FirmwareInfo& info) {
    std::error_code error;
    if (std::filesystem::is_directory(original, error)) {
        const platform::DirectoryListing listing = workdir::OpenWorkDirectory(original);
        const platform::PathLock reading(original, platform::PathLock::Mode::kShared);
        return {WorkDirectoryPictures(listing), {}, {}};
    }
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFileUpTo(original, kLongestPatchedFile);
    const container::FirmwareReader firmware(bytes);
    const auto table = container::ReadPictureTable(firmware, info.TableOffset, info.LoadAddress);
    const container::FirmwareItems items(firmware, table, info.TableOffset, info.LoadAddress);
    OriginalPictures pictures{{}, bytes.size(), patch::Crc32(bytes)};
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
        std::vector<std::uint8_t> file(picture.begin(), picture.end());
        const auto trailer = container::SerializeTrailer(table[index].Width, table[index].Height);
        file.insert(file.end(), trailer.begin(), trailer.end());
        pictures.files.push_back(std::move(file));
    }
    return pictures;
}

}  // namespace sharing
