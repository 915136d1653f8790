#include "firmware_build.h"

#include "build_verification.h"
#include "container/byte_order.h"
#include "firmware_assembly.h"
#include "platform/replacing_file.h"
#include "platform/temporary_files.h"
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

std::string SizeLine(const BuildReport& report) {
    const auto change = static_cast<std::int64_t>(report.newLength) - std::int64_t{report.recordedLength};
    const std::string sign = change > 0 ? "+" : "";
    return "Размер файла: было " + std::to_string(report.recordedLength) + " байт, стало " +
           std::to_string(report.newLength) + " байт (" +
           (change == 0 ? "без изменений" : sign + std::to_string(change)) + ").";
}

}  // namespace

BuildReport BuildFirmware(const std::filesystem::path& workDir, const std::filesystem::path& output,
                          const BuildOptions& options) {
    BuildReport report;
    const platform::DirectoryListing directory(workDir);
    if (!workdir::HasRequiredFiles(directory)) return report;

    const WorkDirectoryContents contents = workdir::ReadWorkDirectory(directory);
    const AssembledFirmware built = AssembleFirmware(contents, WorkDirectoryItems(directory, contents));

    platform::SweepStaleTemporaryFiles(output.parent_path());
    platform::ReplacingFile file(output);
    file.file().Write(built.bytes);
    if (options.keepBackup) {
        std::filesystem::path backup = output;
        backup += ".bak";
        if (file.CommitKeepingBackup(backup)) report.backup = backup;
    } else {
        file.Commit();
    }

    report.outcome = BuildOutcome::kBuilt;
    report.newLength = built.bytes.size();
    report.recordedLength = container::ReadU32(&contents.header[container::kSizeFieldOffset]);
    report.verificationFailure = FindVerificationFailure(contents, built);
    return report;
}

std::vector<std::string> BuildReportLines(const BuildReport& report) {
    std::vector<std::string> lines = {kBuildSucceededMessage};
    lines.push_back(report.verificationFailure.empty() ? kVerificationPassedMessage
                                                       : kVerificationFailedPrefix + report.verificationFailure);
    if (report.backup) lines.push_back(kBackupMadePrefix + platform::PathToUtf8(*report.backup));
    lines.push_back(SizeLine(report));
    return lines;
}

}  // namespace build
