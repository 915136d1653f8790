#include "work_directory_facts.h"

#include <cstdio>

#include "container/byte_order.h"
#include "container/rounding.h"
#include "platform/file.h"

namespace workdir {

using namespace container;
namespace {

std::string TwoDigitHex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

}  // namespace

FirmwareInfo ReadFirmwareInfo(const platform::DirectoryListing& directory) {
    return ParseFirmwareInfo(platform::ReadFileAt(directory.PathFor(kInfoReadName), 0, kInfoSize).data());
}

std::uint64_t ReadPictureCount(const platform::DirectoryListing& directory) {
    platform::File table = platform::File::OpenForReading(directory.PathFor(kImgTableFileName));
    return DivideRoundHalfEven(table.Length(), kEntrySize);
}

std::uint32_t ReadFirmwareSize(const platform::DirectoryListing& directory) {
    return ReadU32(platform::ReadFileAt(directory.PathFor(kHeaderFileName), 0, kHeaderSize).data() + kSizeFieldOffset);
}

std::string TableOffsetLine(std::uint32_t tableOffset) {
    return "Адрес таблицы картинок-" + TwoDigitHex(tableOffset) + "h";
}
std::string LoadAddressLine(std::uint32_t loadAddress) {
    return "Адрес загрузки bin'а-" + TwoDigitHex(loadAddress) + "h";
}
std::string PictureCountLine(std::uint64_t count) { return "Количество картинок-" + std::to_string(count); }
std::string FirmwareSizeLine(std::uint32_t size) { return "Размер bin'а-" + std::to_string(size); }

TImgEntry ReadTableEntry(const std::filesystem::path& tableFile, std::uint64_t index) {
    return ReadImgEntry(platform::ReadFileAt(tableFile, index * kEntrySize, kEntrySize).data());
}

}  // namespace workdir
