#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/firmware_layout.h"
#include "platform/replacing_file.h"

// The file a new firmware is written to: whether it may be written, whether
// it is another firmware, and the copy kept of the file it replaces. The
// build and the patches follow the same rules.
namespace build {

// One line of what a command tells the user.
struct ReportLine {
    std::string text;
    bool warning = false;  // wants attention (the command line prints it to stderr)
};

// Why a new firmware cannot be written at `target`, found before any work:
// the message names the folder the new file would go into, or says that
// `target` is a folder. Empty when the target looks writable.
std::string TargetProblem(const std::filesystem::path& target);

// Whether `target` is an existing file other than this firmware or a build
// of it: its first 96 bytes are not `header`, the size field aside.
bool IsOtherFirmware(const std::filesystem::path& target, std::span<const std::uint8_t, container::kHeaderSize> header);

// "<path>: это другая прошивка (её заголовок не совпадает с <what>)."
std::string OtherFirmwareSentence(const std::filesystem::path& target, const std::string& what = "Header.bin");

// The copy kept of the file a new firmware replaced.
struct KeptOriginal {
    std::optional<std::filesystem::path> backup;  // made now
    // Backup names taken by something that is not a regular file (a link, a
    // folder), which were passed over for the next (see ChooseBackupName).
    std::vector<std::filesystem::path> passedOver;
};

// Commits `file`; when `keepBackup`, the file it replaces is first kept as
// "<target>.bak" (or the next free name), unless that holds a copy already.
KeptOriginal CommitKeepingOriginal(platform::ReplacingFile& file, bool keepBackup = true);

// "Исходный файл сохранён: ..." (naming a .bak passed over), a warning that
// no copy could be kept, or nothing.
std::optional<ReportLine> KeptOriginalLine(const KeptOriginal& kept);

}  // namespace build
