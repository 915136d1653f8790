#include "firmware_build.h"

#include <algorithm>

#include "build_verification.h"
#include "container/byte_order.h"
#include "firmware_assembly.h"
#include "kept_address.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "platform/temporary_files.h"
#include "text/number_text.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_contents.h"

namespace build {
namespace {

// Reads each entry's item file; a picture that is placed must be whole.
ItemSource WorkDirectoryItems(const platform::DirectoryListing& directory, const WorkDirectoryContents& contents) {
    return [&directory, &contents](std::size_t index) {
        auto item = workdir::ReadItem(directory, index);
        if (item && item->kind == container::ItemKind::kPicture && contents.entries[index].HasItem()) {
            workdir::CheckPictureIsWhole(index, *item);
        }
        return item;
    };
}

// "Запись 3: нет файла ...; её прежний адрес ... оставлен и указывает ...".
std::vector<std::string> KeptAddresses(const WorkDirectoryContents& contents, const AssembledFirmware& built) {
    std::vector<std::string> sentences;
    for (std::size_t index : built.entriesWithoutItem) {
        sentences.push_back("Запись " + std::to_string(index) + ": " +
                            KeptAddressText(index, contents.entries[index], contents.info, built.length) + ".");
    }
    return sentences;
}

// A share in per cent as people read it: whole numbers from 1 on, tenths
// (with a decimal comma) below, and never 0 for a growth of a byte.
std::string PercentText(std::uint64_t part, std::uint64_t whole) {
    const std::uint64_t tenths = std::max<std::uint64_t>((part * 1000 + whole / 2) / whole, 1);
    if (tenths >= 10) return std::to_string((part * 100 + whole / 2) / whole);
    return "0," + std::to_string(tenths);
}

// "Внимание: новый файл длиннее исходного на N байт (+P %).", or nothing.
std::optional<std::string> LongerFileLine(const BuildReport& report) {
    if (report.newLength <= report.recordedLength) return std::nullopt;
    const std::uint64_t growth = report.newLength - report.recordedLength;
    std::string line = "Внимание: новый файл длиннее исходного на " + std::to_string(growth) + " байт";
    if (report.recordedLength > 0) line += " (+" + PercentText(growth, report.recordedLength) + " %)";
    return line + ".";
}

// "Размер: исходная прошивка N байт, новый файл M байт (±K)." The original
// is the firmware the folder was unpacked from (Header.bin's size field).
std::string SizeLine(const BuildReport& report) {
    const auto change = static_cast<std::int64_t>(report.newLength) - std::int64_t{report.recordedLength};
    const std::string sign = change > 0 ? "+" : "";
    return "Размер: исходная прошивка " + std::to_string(report.recordedLength) + " байт, новый файл " +
           std::to_string(report.newLength) + " байт (" +
           (change == 0 ? "без изменений" : sign + std::to_string(change)) + ").";
}

// "Внимание: автоматический поиск найдёт в новом файле таблицу по адресу
// XXXXXXh, а не по TTTTTTh: ...", or that it finds none.
std::string OtherSearchResultLine(const BuildReport& report) {
    const std::string table = text::FormatHexNumber(report.tableOffset);
    const auto& found = report.otherSearchResult->found;
    const std::string finds =
        found ? "найдёт в новом файле таблицу по адресу " + text::FormatHexNumber(*found) + "h, а не по " + table + "h"
              : "не найдёт в новом файле таблицу (она по адресу " + table + "h)";
    return "Внимание: автоматический поиск " + finds + ": распаковывайте его с адресом " + table + " вручную.";
}

}  // namespace

BuildReport BuildFirmware(const std::filesystem::path& workDir, const std::filesystem::path& output,
                          const BuildOptions& options) {
    BuildReport report;
    const platform::DirectoryListing directory(workDir);
    if (!workdir::HasRequiredFiles(directory)) return report;

    const platform::PathLock reading(workDir, platform::PathLock::Mode::kShared);
    const platform::PathLock writing(output, platform::PathLock::Mode::kExclusive);
    const WorkDirectoryContents contents = workdir::ReadWorkDirectory(directory);
    if (!options.replaceOtherFirmware && IsOtherFirmware(output, contents.header)) {
        report.outcome = BuildOutcome::kOtherFirmware;
        return report;
    }

    // Assembled straight into the new file (beside `output`, which changes
    // only at the commit), then checked by reading that file back.
    platform::SweepStaleTemporaryFiles(output.parent_path());
    platform::ReplacingFile file(output);
    const AssembledFirmware built = AssembleFirmware(contents, WorkDirectoryItems(directory, contents), file.file());
    const container::FirmwareReader newFile(built.length, [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        file.file().ReadExactAt(offset, out.data(), out.size());
    });
    report.verificationFailure = FindVerificationFailure(contents, built, newFile);
    report.otherSearchResult = FindOtherSearchResult(newFile, contents.info, built.gapStart);

    const KeptOriginal kept = CommitKeepingOriginal(file, options.keepBackup);
    report.backup = kept.backup;
    report.backupNamesPassedOver = kept.passedOver;

    report.outcome = BuildOutcome::kBuilt;
    report.output = output;
    report.tableOffset = contents.info.TableOffset;
    report.newLength = built.length;
    report.recordedLength = container::ReadU32(&contents.header[container::kSizeFieldOffset]);
    report.keptAddresses = KeptAddresses(contents, built);
    return report;
}

std::vector<ReportLine> BuildReportLines(const BuildReport& report) {
    std::vector<ReportLine> lines;
    if (report.verificationFailure.empty()) {
        for (const std::string& sentence : report.keptAddresses) lines.push_back({sentence, true});
        lines.push_back({kBuildSucceededMessage});
        lines.push_back({kVerificationPassedMessage});
    } else {
        lines.push_back({kVerificationFailedPrefix + report.verificationFailure + ".", true});
        lines.push_back({kDoNotFlashPrefix + platform::PathToUtf8(report.output) + ".", true});
        for (const std::string& sentence : report.keptAddresses) lines.push_back({sentence, true});
    }
    if (report.otherSearchResult) lines.push_back({OtherSearchResultLine(report), true});
    if (auto kept = KeptOriginalLine({report.backup, report.backupNamesPassedOver})) lines.push_back(*kept);
    lines.push_back({SizeLine(report)});
    if (const auto longer = LongerFileLine(report)) lines.push_back({*longer, true});
    return lines;
}

}  // namespace build
