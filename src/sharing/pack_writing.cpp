/*
 * Assembles a pack in three steps: PictureRecord describes one picture, AddPicture files it with
 * its bytes, and WritePack turns the finished manifest and list into a zip. The paths are made
 * once, in PictureRecord, and reused as the zip's entry names, so manifest and archive agree on
 * them.
 */
#include "pack_writing.h"

#include "pictures/picture_files.h"
#include "platform/replacing_file.h"
#include "workdir/work_directory_files.h"
#include "zip_archive.h"

namespace sharing {

PackPicture PictureRecord(std::size_t index, std::uint16_t width, std::uint16_t height, std::string original,
                          std::optional<std::size_t> occurrence) {
    PackPicture record;
    record.index = index;
    record.width = width;
    record.height = height;
    record.original = std::move(original);
    record.occurrence = occurrence;
    record.file = "pictures/" + workdir::PictureFileName(index);
    record.preview = "pictures/Img" + std::to_string(index) + ".png";
    return record;
}

std::vector<std::uint8_t> PreviewPng(const codec::DecodedPicture& picture) {
    return pictures::EncodePreviewPng(picture.bitmap, picture.transparent);
}

void AddPicture(PackManifest& manifest, ZipFiles& files, PackPicture record, std::span<const std::uint8_t> c10,
                std::span<const std::uint8_t> preview) {
    // Both names are copied out before the record is moved into the manifest below; after the move
    // they could be gone.
    files.emplace_back(record.file, c10);
    files.emplace_back(record.preview, preview);
    manifest.pictures.push_back(std::move(record));
}

void WritePack(const std::filesystem::path& path, const PackManifest& manifest, ZipFiles files) {
    const std::string json = ManifestJson(manifest);
    // This entry only points into `json`, which must stay alive and unchanged until the zip is
    // written.
    files.insert(files.begin(), {kManifestName, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}});
    platform::ReplacingFile output(path);
    WriteStoredZip(files, output.file());
    output.Commit();
}

}  // namespace sharing
