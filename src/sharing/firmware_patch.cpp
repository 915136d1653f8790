/*
 * Makes and applies patches with the whole result computed in memory before the output is
 * replaced. Both functions first refuse an output path that is a forbidden input, then lock the
 * output, read their inputs and compute; an error in any of these steps is thrown before the
 * replacing starts.
 */
#include "firmware_patch.h"

#include "container/table_search.h"
#include "json_texts.h"
#include "patch/bps_number.h"
#include "patch/bps_patch.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/interruption.h"
#include "platform/large_buffer.h"
#include "platform/output_path.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "platform/temporary_files.h"

namespace sharing {
namespace {

constexpr std::uint32_t kUsualLoadAddress = 0x2000000;

}  // namespace

std::string PatchMetadata(std::span<const std::uint8_t> original) {
    return PatchMetadataJson(container::FindPictureTable(original, kUsualLoadAddress));
}

std::uint64_t CreatePatchFile(const std::filesystem::path& original, const std::filesystem::path& modified,
                              const std::filesystem::path& out, bool overwrite) {
    platform::RefuseOutputOverInput(out, {original, modified});
    const platform::PathLock writing(out, platform::PathLock::Mode::kExclusive);
    // Checked under the lock, so that no other holder of it can change the output between this
    // check and the writing.
    platform::RefuseOtherKind(out, patch::kBpsMagic, "патч BPS", overwrite);
    // Both files in one buffer that is not cleared first: every byte is read.
    platform::File sourceFile = platform::File::OpenForReading(original);
    platform::File targetFile = platform::File::OpenForReading(modified);
    const std::uint64_t sourceSize = sourceFile.Length(), targetSize = targetFile.Length();
    // Both lengths are checked before the allocation, which therefore stays within 512 MiB.
    if (sourceSize > kLongestPatchedFile) throw platform::FileTooLarge(original, sourceSize, kLongestPatchedFile);
    if (targetSize > kLongestPatchedFile) throw platform::FileTooLarge(modified, targetSize, kLongestPatchedFile);
    const auto bytes = platform::AllocateLarge<std::uint8_t>(sourceSize + targetSize);
    sourceFile.ReadExactAt(0, bytes.get(), sourceSize);
    targetFile.ReadExactAt(0, bytes.get() + sourceSize, targetSize);
    const std::span<const std::uint8_t> source(bytes.get(), sourceSize), target(bytes.get() + sourceSize, targetSize);
    const std::vector<std::uint8_t> patch =
        patch::CreateBpsPatch(source, target, PatchMetadata(source), [] { platform::ThrowIfInterrupted(); });
    platform::ReplaceWholeFile(out, {patch});
    return patch.size();
}

PatchApplyReport ApplyPatchFile(const std::filesystem::path& patchFile, const std::filesystem::path& original,
                                const std::filesystem::path& out, const PatchApplyOptions& options) {
    platform::RefuseOutputOverInput(out, {patchFile});
    const platform::PathLock writing(out, platform::PathLock::Mode::kExclusive);
    const std::vector<std::uint8_t> patch = platform::ReadWholeFileUpTo(patchFile, kLongestPatchedFile * 2);
    // Held in full before anything is written, which is what lets the output be the original
    // itself.
    const std::vector<std::uint8_t> source = platform::ReadWholeFileUpTo(original, kLongestPatchedFile);
    std::vector<std::uint8_t> target;
    try {
        target = patch::ApplyBpsPatch(patch, source, kLongestPatchedFile);
    } catch (const patch::BpsSourceMismatch&) {
        // Passed on unchanged, so that the caller can tell this case by its type; other patch
        // errors get the patch's path put in front of their text.
        throw;
    } catch (const patch::BpsError& e) {
        throw patch::BpsError(platform::PathToUtf8(patchFile) + ": " + e.what());
    }

    PatchApplyReport report;
    std::error_code error;
    // The comparison is of the files, not of how the paths are spelled. It gives false when the
    // output does not exist, so a new output goes through the check below as well.
    if (!options.replaceOtherFirmware && !std::filesystem::equivalent(out, original, error)) {
        // A result shorter than a header has nothing to compare, and taking the header's span from
        // it would be undefined; any file already there then counts as other firmware.
        report.otherFirmware = target.size() < container::kHeaderSize
                                   ? std::filesystem::exists(out, error)
                                   : build::IsOtherFirmware(out, std::span(target).first<container::kHeaderSize>());
        if (report.otherFirmware) return report;
    }
    // A bare name such as new.bin has an empty parent path, so the current folder is named
    // instead.
    platform::SweepStaleTemporaryFiles(out.has_parent_path() ? out.parent_path() : ".");
    platform::ReplacingFile file(out);
    file.file().WriteAt(0, target);
    report.kept = build::CommitKeepingOriginal(file);
    return report;
}

}  // namespace sharing
