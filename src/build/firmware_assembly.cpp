#include "firmware_assembly.h"

#include <algorithm>
#include <stdexcept>

#include "container/byte_order.h"
#include "container/work_directory.h"
#include "platform/replacing_file.h"
#include "work_directory_contents.h"

namespace build {
namespace {

using namespace container;

constexpr std::uint64_t kMaxFirmwareLength = 0xFFFFFFFFu;

std::uint64_t CheckedEnd(std::uint64_t position, std::uint64_t count) {
    if (position + count > kMaxFirmwareLength) {
        throw std::runtime_error("Новый файл прошивки получается длиннее 4 ГБ: его размер не поместится в заголовок");
    }
    return position + count;
}

// Places the items from offset 96 on, jumping over the table region
// [tableOffset, tableEnd) where an item would reach into it, and sets the
// Address of every placed entry. Returns the end of the last item.
std::uint64_t WriteItems(const platform::DirectoryListing& directory, WorkDirectoryContents& contents,
                         std::uint64_t tableEnd, platform::File& output) {
    const std::uint64_t tableOffset = contents.info.TableOffset;
    std::uint64_t position = kHeaderSize;
    for (std::size_t index = 0; index < contents.entries.size(); ++index) {
        const auto item = ReadItem(directory, index);
        TImgEntry& entry = contents.entries[index];
        if (!item || !entry.HasItem()) continue;

        // An item that would begin in front of the tables and reach into them
        // moves behind them; one that ends exactly at T stays in front.
        if (position <= tableOffset && tableOffset < position + item->size()) {
            position = tableEnd;
            output.Seek(position);
        }
        CheckedEnd(position, item->size());
        output.Write(*item);
        entry.Address = static_cast<std::uint32_t>(position) + contents.info.LoadAddress;
        position += item->size();
    }
    return position;
}

}  // namespace

BuildOutcome BuildFirmware(const std::filesystem::path& workDir, const std::filesystem::path& output) {
    const platform::DirectoryListing directory(workDir);
    if (!HasRequiredFiles(directory)) return BuildOutcome::kMissingFiles;
    WorkDirectoryContents contents = ReadWorkDirectory(directory);

    const std::uint64_t tableEnd = CheckedEnd(contents.info.TableOffset, contents.entries.size() * kEntrySize +
                                                                             contents.secondTable.size());
    platform::ReplacingFile file(output);
    file.file().Write(contents.header);
    const std::uint64_t itemsEnd = WriteItems(directory, contents, tableEnd, file.file());

    // The footer always ends the file, behind the items and the tables alike.
    const std::uint64_t footerOffset = std::max(itemsEnd, tableEnd);
    const std::uint64_t length = CheckedEnd(footerOffset, kFooterSize);
    file.file().Seek(footerOffset);
    file.file().Write(contents.footer);

    WriteU32(&contents.header[kSizeFieldOffset], static_cast<std::uint32_t>(length));
    file.file().Seek(0);
    file.file().Write(contents.header);
    file.file().Seek(contents.info.TableOffset);
    file.file().Write(SerializeImgTable(contents.entries));
    file.file().Write(contents.secondTable);
    file.Commit();
    return BuildOutcome::kBuilt;
}

}  // namespace build
