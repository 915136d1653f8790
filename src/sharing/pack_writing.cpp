#include "pack_writing.h"

#include "pictures/picture_files.h"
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
    return pictures::EncodePictureBytes(picture.bitmap, pictures::PictureFormat::Png, picture.transparent);
}

void AddPicture(PackManifest& manifest, ZipFiles& files, PackPicture record, std::vector<std::uint8_t> c10,
                std::vector<std::uint8_t> preview) {
    files.emplace_back(record.file, std::move(c10));
    files.emplace_back(record.preview, std::move(preview));
    manifest.pictures.push_back(std::move(record));
}

std::vector<std::uint8_t> PackBytes(const PackManifest& manifest, ZipFiles files) {
    const std::string json = ManifestJson(manifest);
    files.insert(files.begin(), {kManifestName, std::vector<std::uint8_t>(json.begin(), json.end())});
    return MakeStoredZip(files);
}

}  // namespace sharing
