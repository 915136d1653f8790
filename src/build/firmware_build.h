#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build_verification.h"
#include "firmware_target.h"

namespace build {

inline constexpr const char* kBuildSucceededMessage = "Сборка завершена успешно.";
inline constexpr const char* kVerificationPassedMessage =
    "Проверка пройдена: новый файл распаковывается заново без потерь.";
inline constexpr const char* kVerificationFailedPrefix = "Сборка завершена, но проверка не пройдена: ";
inline constexpr const char* kDoNotFlashPrefix = "Не прошивайте этот файл: ";

enum class BuildOutcome {
    kBuilt,
    kMissingFiles,   // a required file is missing; nothing was created or touched
    kOtherFirmware,  // the target is another firmware (OtherFirmwareSentence); nothing written
};

struct BuildOptions {
    // Keep a file that the build replaces as "<file>.bak", unless that
    // exists (see ChooseBackupName).
    bool keepBackup = true;
    // Replace a target whose header is not Header.bin's (its size field
    // aside): another firmware, not this one or an earlier build of it.
    bool replaceOtherFirmware = false;
};

struct BuildReport {
    BuildOutcome outcome = BuildOutcome::kMissingFiles;
    std::filesystem::path output;  // the new file
    std::uint32_t tableOffset = 0;
    std::uint64_t newLength = 0;
    std::uint32_t recordedLength = 0;             // Header.bin's size field
    std::optional<std::filesystem::path> backup;  // made by this build
    // Backup names taken by something that is not a regular file (a link, a
    // folder), which the build passed over for the next (see BackupName).
    std::vector<std::filesystem::path> backupNamesPassedOver;
    std::string verificationFailure;  // empty: the new file unpacks again without loss
    // Set when the table search over the new file would not find T.
    std::optional<OtherSearchResult> otherSearchResult;
    // One sentence per entry with non-zero sides but no item file, which
    // keeps its old Address: "Запись 3: нет файла ...".
    std::vector<std::string> keptAddresses;

    bool Verified() const { return outcome == BuildOutcome::kBuilt && verificationFailure.empty(); }
};

// Builds a new firmware file from a work directory: assembles it into a new
// file beside `output` (items copied in pieces, gaps left as holes, so
// memory stays bounded whatever the work directory says) and moves it over
// `output` only when complete, so after any error the file at `output` is as
// it was. When the build replaces an
// existing file and `<output>.bak` does not exist yet, the old file is kept
// under that name first (or under `<output>.bak.1`, ... when `.bak` is a
// link or a folder: ChooseBackupName). The new file is unpacked again from
// the disk and compared with the work directory (FindVerificationFailure); a
// failed check leaves the new file in place and is reported, not raised.
BuildReport BuildFirmware(const std::filesystem::path& workDir, const std::filesystem::path& output,
                          const BuildOptions& options = {});

// What a finished build tells the user, line by line: the entries that
// kept their old Address, that it succeeded and passed the verification
// (or, first of all, that the verification failed and the file is not to
// be flashed), a warning when the table search would find the table
// elsewhere, the backup it made, how the size changed, and a warning when
// the new file is longer than the original (Header.bin's size field).
std::vector<ReportLine> BuildReportLines(const BuildReport& report);

}  // namespace build
