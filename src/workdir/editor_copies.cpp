/*
 * Writes entries' pictures as PNG copies into a staging folder and maps a copy's path back to its
 * entry. Write puts the index into the file name and EntryOf reads it back, so the name's form
 * must stay the same in both.
 */
#include "editor_copies.h"

#include "codec/decoder.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "platform/replacing_file.h"
#include "work_directory_edit.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

constexpr const char* kCopyExtension = ".png";

std::filesystem::path CopyName(std::uint64_t index) {
    return platform::PathFromUtf8("Img" + std::to_string(index) + kCopyExtension);
}

}  // namespace

EditorCopies::EditorCopies(const std::filesystem::path& workDir) : workDir_(workDir) {
    // Made while the folder is held, as every file in it is.
    const platform::PathLock writing = HoldForWriting(workDir);
    folder_ = std::make_unique<platform::StagingFolder>(workDir);
}

std::filesystem::path EditorCopies::Write(std::uint64_t index) {
    // Declared outside the block so that the shared hold on the work directory ends before the
    // copy is written.
    std::vector<std::uint8_t> png;
    {
        const HeldWorkDirectory held = HoldWorkDirectory(workDir_, platform::PathLock::Mode::kShared);
        const EntryPicture current = ReadEntryPicture(held.listing, held.table, index);
        const codec::DecodedPicture picture = codec::DecodePictureWithTransparency(current.bytes);
        png = pictures::EncodePictureBytes(picture.bitmap, pictures::PictureFormat::Png, picture.transparent);
    }
    std::filesystem::path copy = folder() / CopyName(index);
    platform::ReplaceWholeFile(copy, {png});
    return copy;
}

std::optional<std::uint64_t> EditorCopies::EntryOf(const std::filesystem::path& file) const {
    // Paths are compared as spelled: another spelling of the same folder does not match.
    if (file.parent_path() != folder()) return std::nullopt;
    const std::string digits = IndexDigitsOfName(platform::PathToUtf8(file.filename()), {kCopyExtension});
    // Checked before std::stoull, which throws on text that is no number.
    if (!IsEntryIndexText(digits)) return std::nullopt;
    return std::stoull(digits);
}

}  // namespace workdir
