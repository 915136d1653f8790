#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/c10_format.h"
#include "img_entry.h"

// The work directory holds the firmware file taken apart:
//   Header.bin     96 bytes, the header byte for byte
//   ImgTbl.bin     8 * entries, the picture table
//   ScndTbl.bin    8 * records, the second table (may be empty)
//   Footer.bin     6 bytes, the footer
//   Firmware.info  8 bytes: u32 table offset, u32 load address
//   Img<N>.c10     C10 picture of entry N, then u16 Width, u16 Height
//   Img<N>.bin     raw item of entry N
// Names are matched without regard to letter case.
namespace container {

inline constexpr const char* kHeaderFileName = "Header.bin";
inline constexpr const char* kImgTableFileName = "ImgTbl.bin";
inline constexpr const char* kScndTableFileName = "ScndTbl.bin";
inline constexpr const char* kFooterFileName = "Footer.bin";
inline constexpr const char* kInfoFileName = "Firmware.info";
inline constexpr const char* kInfoReadName = "FirmWare.info";  // the name readers open it by; the same file
inline constexpr std::size_t kInfoSize = 8;
using codec::kTrailerSize;  // behind the C10 bytes of an Img<N>.c10
// The five fixed files, which every work directory must hold.
inline constexpr const char* kRequiredFileNames[] = {kHeaderFileName, kImgTableFileName, kScndTableFileName,
                                                     kFooterFileName, kInfoFileName};

inline std::string PictureFileName(std::size_t index) { return "Img" + std::to_string(index) + ".c10"; }
inline std::string RawItemFileName(std::size_t index) { return "Img" + std::to_string(index) + ".bin"; }

// True for a name of the form Img<N>.c10 or Img<N>.bin in any letter case,
// N in decimal without leading zeros: the names the unpack gives items.
bool IsItemFileName(const std::string& name);

// When the size in an Img<N>.c10's trailer differs from entry N's size in
// the picture table, the sentence that warns of it (a picture of the
// trailer's size would be built into that entry); empty when they agree.
std::string PictureSizeMismatch(std::size_t index, std::uint16_t trailerWidth, std::uint16_t trailerHeight,
                                const TImgEntry& entry);

// Firmware.info: the two numbers that the firmware file does not hold.
struct FirmwareInfo {
    std::uint32_t TableOffset = 0;
    std::uint32_t LoadAddress = 0;
};

std::array<std::uint8_t, kInfoSize> SerializeFirmwareInfo(const FirmwareInfo& info);
FirmwareInfo ParseFirmwareInfo(const std::uint8_t* bytes);

// The 4-byte trailer behind the C10 bytes of an Img<N>.c10: u16 Width, u16 Height.
std::array<std::uint8_t, kTrailerSize> SerializeTrailer(std::uint16_t width, std::uint16_t height);

}  // namespace container
