/*
 * Holds the naming rule for item files and the byte forms of the small records kept in a work
 * directory, along with the warning text for a picture whose trailer disagrees with its table
 * entry. The functions share no state and open no files; they work on names, numbers and bytes
 * handed to them.
 */
#include "work_directory.h"

#include <algorithm>

#include "byte_order.h"

namespace container {

std::string PictureSizeMismatch(std::size_t index, std::uint16_t trailerWidth, std::uint16_t trailerHeight,
                                const TImgEntry& entry) {
    if (trailerWidth == entry.Width && trailerHeight == entry.Height) return {};
    auto size = [](std::uint32_t width, std::uint32_t height) {
        return std::to_string(width) + " x " + std::to_string(height);
    };
    return "Размер картинки в " + PictureFileName(index) + " (" + size(trailerWidth, trailerHeight) +
           ") не совпадает с размером записи " + std::to_string(index) + " в " + kImgTableFileName + " (" +
           size(entry.Width, entry.Height) + ")";
}

namespace {

// ASCII letters in lower case, other bytes unchanged.
std::string Folded(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool IsItemFileName(const std::string& name) {
    const std::string folded = Folded(name);
    constexpr std::size_t kPrefix = 3, kSuffix = 4;  // "img", ".c10" / ".bin"
    // The length test must come first: it keeps the subtractions below from wrapping and ensures
    // at least one digit, since all_of accepts an empty range. "img.c10" has 7 characters and
    // fails; "img5.c10" has 8 and goes on.
    if (folded.size() < kPrefix + 1 + kSuffix || folded.compare(0, kPrefix, "img") != 0) return false;
    const std::string suffix = folded.substr(folded.size() - kSuffix);
    if (suffix != ".c10" && suffix != ".bin") return false;
    const std::string digits = folded.substr(kPrefix, folded.size() - kPrefix - kSuffix);
    // A lone zero passes, so "img0.bin" is accepted and "img05.bin" is not; each number has one
    // spelling apart from letter case.
    if (digits.size() > 1 && digits[0] == '0') return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::array<std::uint8_t, kInfoSize> SerializeFirmwareInfo(const FirmwareInfo& info) {
    std::array<std::uint8_t, kInfoSize> bytes{};
    WriteU32(&bytes[0], info.TableOffset);
    WriteU32(&bytes[4], info.LoadAddress);
    return bytes;
}

// The caller must supply at least kInfoSize bytes, as the pointer carries no length to check.
FirmwareInfo ParseFirmwareInfo(const std::uint8_t* bytes) { return {ReadU32(bytes), ReadU32(bytes + 4)}; }

std::array<std::uint8_t, kTrailerSize> SerializeTrailer(std::uint16_t width, std::uint16_t height) {
    std::array<std::uint8_t, kTrailerSize> bytes{};
    WriteU16(&bytes[0], width);
    WriteU16(&bytes[2], height);
    return bytes;
}

}  // namespace container
