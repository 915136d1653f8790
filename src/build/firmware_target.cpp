/*
 * Checks where a new firmware file is to go, and puts it there. TargetProblem and IsOtherFirmware
 * only read the file system, so they can run before anything is written. CommitKeepingOriginal
 * then does the replacing, and KeptOriginalLine turns the KeptOriginal it returns into a line of
 * the report.
 */
#include "firmware_target.h"

#include <array>

#include "backup_name.h"
#include "platform/directory_listing.h"
#include "platform/file.h"

namespace build {

std::string TargetProblem(const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) {
        return platform::PathToUtf8(target) + ": это каталог; укажите имя нового файла прошивки в нём";
    }
    // A bare name such as "new.bin" has an empty parent path, which would fail the exists() check
    // below, so "." stands in for it.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (!std::filesystem::exists(folder, error)) {
        return "Нет каталога для нового файла: " + platform::PathToUtf8(folder);
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return "Не каталог: " + platform::PathToUtf8(folder) + " (в нём должен лечь новый файл)";
    }
    return {};
}

bool IsOtherFirmware(const std::filesystem::path& target,
                     std::span<const std::uint8_t, container::kHeaderSize> header) {
    std::error_code error;
    // A target that is missing or cannot be examined also ends here, since the error_code overload
    // returns false instead of throwing.
    if (!std::filesystem::is_regular_file(target, error)) return false;
    platform::File file = platform::File::OpenForReading(target);
    std::array<std::uint8_t, container::kHeaderSize> found{};
    const std::size_t read = file.ReadAt(0, found.data(), found.size());
    // Only the bytes read are compared: a 10-byte file gives a 10-byte span, not one padded with
    // the zeros of `found`.
    return !container::SameHeaderBesideSizeField(std::span(found).first(read), header);
}

std::string OtherFirmwareSentence(const std::filesystem::path& target, const std::string& what) {
    return platform::PathToUtf8(target) + ": это другая прошивка (её заголовок не совпадает с " + what + ").";
}

KeptOriginal CommitKeepingOriginal(platform::ReplacingFile& file, bool keepBackup) {
    KeptOriginal kept;
    if (!keepBackup) {
        file.Commit();
        return kept;
    }
    const BackupName backup = ChooseBackupName(file.target());
    kept.passedOver = backup.passedOver;
    // Having no backup name does not stop the build: the target is still replaced, and
    // `passedOver` tells the user why no copy was kept.
    if (backup.path.empty()) {
        file.Commit();
    } else if (file.CommitKeepingBackup(backup.path)) {
        kept.backup = backup.path;
    }
    return kept;
}

std::optional<ReportLine> KeptOriginalLine(const KeptOriginal& kept) {
    const std::string firstPassed = kept.passedOver.empty() ? "" : platform::PathToUtf8(kept.passedOver.front());
    if (kept.backup) {
        std::string line = "Исходный файл сохранён: " + platform::PathToUtf8(*kept.backup);
        if (!kept.passedOver.empty()) line += " (" + firstPassed + " — не обычный файл)";
        return ReportLine{line};
    }
    if (!kept.passedOver.empty()) {
        return ReportLine{"Резервная копия не сделана: " + firstPassed + " и следующие имена заняты не файлами.", true};
    }
    // With keepBackup off both fields stay empty, so the report says nothing about a backup.
    return std::nullopt;
}

}  // namespace build
