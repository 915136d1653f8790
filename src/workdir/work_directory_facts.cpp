/*
 * Reads single facts from the fixed files and words them for the user. The readers return plain
 * numbers and the line functions only format what they are given, so a value obtained elsewhere
 * can be shown the same way.
 */
#include "work_directory_facts.h"

#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "platform/file.h"
#include "text/number_text.h"
#include "work_directory_files.h"

namespace workdir {

using namespace container;
FirmwareInfo ReadFirmwareInfo(const platform::DirectoryListing& directory) {
    return ParseFirmwareInfo(platform::ReadFileAt(directory.PathFor(kInfoReadName), 0, kInfoSize).data());
}

std::uint32_t ReadFirmwareSize(const platform::DirectoryListing& directory) {
    // The whole header is asked for, though one field is used, so a cut-off Header.bin is refused.
    // The temporary buffer lives until ReadU32 has returned.
    return ReadU32(platform::ReadFileAt(directory.PathFor(kHeaderFileName), 0, kHeaderSize).data() + kSizeFieldOffset);
}

std::string TableOffsetLine(std::uint32_t tableOffset) {
    return "Адрес таблицы картинок-" + text::FormatHexAtLeastTwoDigits(tableOffset) + "h";
}
std::string LoadAddressLine(std::uint32_t loadAddress) {
    return "Адрес загрузки bin'а-" + text::FormatHexAtLeastTwoDigits(loadAddress) + "h";
}
std::string PictureCountLine(std::uint64_t count) { return "Количество картинок-" + std::to_string(count); }
std::string FirmwareSizeLine(std::uint32_t size) { return "Размер bin'а-" + std::to_string(size); }

}  // namespace workdir
