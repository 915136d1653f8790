#include "firmware_patch.h"

#include "json_texts.h"
#include "patch/bps_patch.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "container/table_search.h"

namespace sharing {
namespace {

constexpr std::uint32_t kUsualLoadAddress = 0x2000000;

}  // namespace

std::string PatchMetadata(std::span<const std::uint8_t> original) {
    return PatchMetadataJson(container::FindPictureTable(original, kUsualLoadAddress));
}

std::uint64_t CreatePatchFile(const std::filesystem::path& original, const std::filesystem::path& modified,
                              const std::filesystem::path& out) {
    const std::vector<std::uint8_t> source = platform::ReadWholeFileUpTo(original, kLongestPatchedFile);
    const std::vector<std::uint8_t> target = platform::ReadWholeFileUpTo(modified, kLongestPatchedFile);
    const std::vector<std::uint8_t> patch = patch::CreateBpsPatch(source, target, PatchMetadata(source));
    platform::ReplaceWholeFile(out, {patch});
    return patch.size();
}

void ApplyPatchFile(const std::filesystem::path& patchFile, const std::filesystem::path& original,
                    const std::filesystem::path& out) {
    const std::vector<std::uint8_t> patch = platform::ReadWholeFileUpTo(patchFile, kLongestPatchedFile * 2);
    const std::vector<std::uint8_t> source = platform::ReadWholeFileUpTo(original, kLongestPatchedFile);
    const std::vector<std::uint8_t> target = patch::ApplyBpsPatch(patch, source, kLongestPatchedFile);
    platform::ReplaceWholeFile(out, {target});
}

}  // namespace sharing
