#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "container/firmware_items.h"
#include "platform/directory_listing.h"

// The work directory holds the firmware file taken apart:
//   Header.bin     96 bytes, the header byte for byte
//   ImgTbl.bin     8 * entries, the picture table
//   ScndTbl.bin    8 * records, the second table (may be empty)
//   Footer.bin     6 bytes, the footer
//   Firmware.info  8 bytes: u32 table offset, u32 load address
//   Img<N>.c10     C10 picture of entry N, then u16 Width, u16 Height
//   Img<N>.bin     raw item of entry N
// Names are matched without regard to letter case.
namespace workdir {

inline constexpr const char* kHeaderFileName = "Header.bin";
inline constexpr const char* kImgTableFileName = "ImgTbl.bin";
inline constexpr const char* kScndTableFileName = "ScndTbl.bin";
inline constexpr const char* kFooterFileName = "Footer.bin";
inline constexpr const char* kInfoFileName = "Firmware.info";
inline constexpr const char* kInfoReadName = "FirmWare.info";  // the name readers open it by; the same file
// The five fixed files, which every work directory must hold.
inline constexpr const char* kRequiredFileNames[] = {kHeaderFileName, kImgTableFileName, kScndTableFileName,
                                                     kFooterFileName, kInfoFileName};

inline std::string PictureFileName(std::size_t index) { return "Img" + std::to_string(index) + ".c10"; }
inline std::string RawItemFileName(std::size_t index) { return "Img" + std::to_string(index) + ".bin"; }
inline std::string ItemFileName(std::size_t index, container::ItemKind kind) {
    return kind == container::ItemKind::kPicture ? PictureFileName(index) : RawItemFileName(index);
}

// An entry index as a name or a command gives it: decimal digits, at least
// one and at most nine (a picture table holds at most 65,535 entries).
inline constexpr std::size_t kMostIndexDigits = 9;
bool IsEntryIndexText(const std::string& digits);

// The digits N of a name Img<N><extension> in any letter case whose
// extension is one of `extensions` (lower case, with the dot); empty for
// any other name. The digits are not checked for length.
std::string IndexDigitsOfName(const std::string& name, const std::vector<std::string>& extensions);

// True for a name of the form Img<N>.c10 or Img<N>.bin in any letter case,
// N in decimal without leading zeros: the names the unpack gives items.
bool IsItemFileName(const std::string& name);

// The file that holds entry `index`'s item: Img<N>.c10, else Img<N>.bin,
// else none.
struct ItemFile {
    container::ItemKind kind = container::ItemKind::kRaw;
    std::filesystem::path path;
};
std::optional<ItemFile> FindItemFile(const platform::DirectoryListing& directory, std::size_t index);

// The file `name` of `directory` as it is named there (in any letter case),
// else directory / name: looked up afresh, the folder is not held.
std::filesystem::path WorkDirectoryFile(const std::filesystem::path& directory, const std::string& name);

// Img<index>.c10 in `directory`, looked up afresh (the folder is not held).
std::optional<std::filesystem::path> FindPictureFile(const std::filesystem::path& directory, std::size_t index);

}  // namespace workdir
