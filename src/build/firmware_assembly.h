#pragma once

#include <filesystem>

namespace build {

inline constexpr const char* kMissingFilesMessage = "Каталог не содержит необходимых файлов!";
inline constexpr const char* kBuildSucceededMessage = "Сборка завершена успешно.";

enum class BuildOutcome {
    kBuilt,
    kMissingFiles,  // a required file is missing; nothing was created or touched
};

// Assembles a new firmware file from a work directory:
//
//   0                 Header.bin, size field set to the file's length
//   96                the items of the entries in table order, back to back,
//                     up to the first item that would reach into the table
//                     region; zeros from its end up to T
//   T                 ImgTbl.bin with new Address values, then ScndTbl.bin
//   T + 8n + 8m       the remaining items, back to back
//   max(P, T+8n+8m)   Footer.bin (P: the end of the last item)
//
// T and the load address come from Firmware.info. An entry's item is its
// Img<N>.c10 less the 4-byte trailer, or else its Img<N>.bin; an entry with
// neither, or with a zero side, keeps its Address and gets no bytes.
// The file is written beside `output` and moved over it only when complete:
// after any error the file at `output` is as it was. Errors are raised as
// exceptions with a clear message.
BuildOutcome BuildFirmware(const std::filesystem::path& workDir, const std::filesystem::path& output);

}  // namespace build
