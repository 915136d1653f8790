// Writes the fuzz targets' seed corpora, made from the test fixtures:
// make_seeds CORPUSDIR (one folder per target).
#include <filesystem>
#include <iostream>

#include "bmp_builder.h"
#include "codec/encoder.h"
#include "firmware_builder.h"
#include "patch/bps_patch.h"
#include "pictures/picture_files.h"
#include "platform/command_line.h"
#include "platform/file.h"
#include "sharing/pack_manifest.h"
#include "sharing/picture_identity.h"
#include "sharing/zip_archive.h"
#include "workdir/work_directory_files.h"

namespace {

using testing_support::Bytes;

// prefix is for the bytes a target reads first, such as its flags; it is taken by value because
// body is appended to it.
void Seed(const std::filesystem::path& dir, const std::string& name, Bytes prefix, const Bytes& body) {
    std::filesystem::create_directories(dir);
    prefix.insert(prefix.end(), body.begin(), body.end());
    platform::WriteWholeFile(dir / name, prefix);
}

// A length byte, then that many bytes: 300 bytes are cut to the first 255, since one byte holds no
// greater length.
Bytes Sized(const Bytes& bytes) {
    Bytes out = {static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 255))};
    out.insert(out.end(), bytes.begin(), bytes.begin() + out[0]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (platform::AsksForHelp(argc, argv)) {
        std::cout << "Usage: make_seeds CORPUSDIR\nWrites the fuzz targets' seed inputs into CORPUSDIR/<target>/.\n";
        return 0;
    }
    if (argc < 2) {
        std::cerr << "usage: make_seeds CORPUSDIR\n";
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    pictures::Bitmap icon(12, 7, pictures::MakeColor(255, 0, 0));
    icon.SetPixel(3, 3, pictures::MakeColor(0, 0, 255));
    // The single blue pixel at (3, 3) has the transparent colour, so the picture mixes transparent
    // and opaque pixels.
    const Bytes c10 = codec::EncodePicture(icon, pictures::MakeColor(0, 0, 255));

    // Flags 1 turns the transparency display on; the next four bytes are the display colour, low
    // byte first: 0x8C00EC.
    Seed(corpus / "decoder", "icon", {1, 0xEC, 0x00, 0x8C, 0}, c10);
    // One palette colour, 0xF800, and runs of 63 (0xFF) and 36 (0xE4) pixels, then a single one
    // (0x41): 100 pixels for the 10 x 10 trailer.
    Seed(corpus / "decoder", "red10", {0, 0, 0, 0, 0}, {9, 1, 0, 0xF8, 0xFF, 0, 0xE4, 0, 0x41, 0, 0x0A, 0, 0x0A, 0});
    Seed(corpus / "codec_roundtrip", "few", {12, 7, 3, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 1, 1}, Bytes(84, 1));

    // With flag 1 the target reads no table offset, so the firmware follows at once.
    Seed(corpus / "unpack", "sample-search", {1}, testing_support::SampleFirmware());
    // A source of 200 bytes (i * 7) and targets made of it.
    Bytes source(200);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    // The source's halves swapped, with 1, 2, 3 four times at position 50: 212 bytes whose blocks
    // lie elsewhere in the source or repeat within the target.
    Bytes moved(source.begin() + 100, source.end());
    moved.insert(moved.end(), source.begin(), source.begin() + 100);
    moved.insert(moved.begin() + 50, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3});
    // The byte 200 makes fuzz_bps build its own source of that length by the same i * 7 rule; if
    // the two rules differ, the patch no longer fits.
    Seed(corpus / "bps", "moved", {200}, patch::CreateBpsPatch(source, moved, "{\"tool\":\"c100pic-cli\"}"));
    Seed(corpus / "bps", "same", {200}, patch::CreateBpsPatch(source, source, ""));
    Bytes pair = source;
    pair.insert(pair.end(), moved.begin(), moved.end());
    Seed(corpus / "bps_writer", "moved", {200, 0, 0}, pair);
    // Splits at 100 and repeats 1 + 1 times: the target is the source's second half twice.
    Seed(corpus / "bps_writer", "twice", {100, 0, 1}, source);
    // Flags 0, then the table offset, low byte first: 0x400 here, 0x96 in the next seed.
    Seed(corpus / "unpack", "sample-manual", {0, 0x00, 0x04, 0, 0}, testing_support::SampleFirmware());
    Seed(corpus / "unpack", "around-table", {0, 0x96, 0, 0, 0}, testing_support::FirmwareAroundTable());

    Bytes work = {0};
    for (const Bytes& file : {Bytes{150, 0, 0, 0, 0, 0, 0, 2}, Bytes(96, 0xA0), testing_support::kFooter,
                              container::SerializeImgTable(std::vector<container::TImgEntry>{{12, 7, 0}, {4, 4, 0}}),
                              Bytes(16, 0x77), c10, Bytes(10, 3)}) {
        const Bytes sized = Sized(file);
        work.insert(work.end(), sized.begin(), sized.end());
    }
    Seed(corpus / "build", "two-entries", {}, work);

    Seed(corpus / "picture_files", "bmp", {0}, pictures::EncodePictureBytes(icon, pictures::PictureFormat::Bmp));
    Seed(corpus / "picture_files", "jpeg", {1}, pictures::EncodePictureBytes(icon, pictures::PictureFormat::Jpeg));
    std::vector<bool> transparent(icon.pixels().size(), false);
    transparent[5] = true;
    Seed(corpus / "picture_files", "png", {2},
         pictures::EncodePictureBytes(icon, pictures::PictureFormat::Png, transparent));
    // The BMP kinds this program never writes.
    using testing_support::Bmp;
    const Bytes palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    // One pixel, a skip of two to the right and one more pixel fill the row of 4; the other row
    // gets no data.
    Seed(corpus / "picture_files", "bmp-rle8", {0}, Bmp(4, 2, 8, 1, palette, {1, 0, 0, 2, 2, 0, 1, 1, 0, 0, 0, 1}));
    // A run of three alternating pixels (1, 2, 1), then three literal ones (2, 0, 1), make the row
    // of 6.
    Seed(corpus / "picture_files", "bmp-rle4", {0}, Bmp(6, 1, 4, 2, palette, {3, 0x12, 0, 3, 0x20, 0x10, 0, 1}));
    // The negative height means rows from the top down; the masks give 3, 10 and 3 bits, unlike
    // the usual 5-6-5.
    Seed(corpus / "picture_files", "bmp-bitfields16", {0},
         Bmp(2, -1, 16, 3, {}, {0x01, 0x80, 0xF8, 0x1F}, {0xE000, 0x1FF8, 0x0007}));
    // Palette entries have three bytes here, not four; the last data byte pads the row of 3 to
    // four bytes.
    Seed(corpus / "picture_files", "bmp-os2", {0},
         testing_support::Os2Bmp(3, 1, 8, {0, 0, 255, 0, 255, 0}, {1, 0, 1, 0}));
    // The top three bits of each row are its pixels, 010 and 101; zeros pad each row to four
    // bytes.
    Seed(corpus / "picture_files", "bmp-1bit", {0},
         Bmp(3, 2, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}));

    // A pack that turns fuzz_pack's red 4 x 4 entry 0 blue, applied, tried
    // dry and paired by index.
    const Bytes red = {9, 1, 0x00, 0xF8, 0xD0, 0, 4, 0, 4, 0};
    // Differs from red only in the palette colour; 0xD0 is one palette run of 16 pixels, the whole
    // 4 x 4 picture.
    const Bytes blue = {9, 1, 0x1F, 0x00, 0xD0, 0, 4, 0, 4, 0};
    sharing::PackManifest manifest;
    // The same offset and load address as in fuzz_pack's Firmware.info.
    manifest.tableOffset = 0x60;
    manifest.loadAddress = 0x2000000;
    // The hash is of the picture fuzz_pack writes as Img0.c10, so red must stay equal to those
    // bytes.
    manifest.pictures.push_back(
        {0, 4, 4, sharing::PictureHash(*sharing::DecodeC10File(red)), std::nullopt, "pictures/Img0.c10", ""});
    const std::string json = sharing::ManifestJson(manifest);
    // A temporary file beside the target folders; the Seed calls above have already created the
    // corpus folder.
    const std::filesystem::path zipFile = corpus / "pack.zip";
    {
        platform::File file = platform::File::Create(zipFile);
        sharing::WriteStoredZip({{"manifest.json", {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}},
                                 {"pictures/Img0.c10", blue}},
                                file);
        file.Close();
    }
    const Bytes pack = platform::ReadWholeFile(zipFile);
    std::filesystem::remove(zipFile);
    Seed(corpus / "pack", "apply", {0}, pack);
    Seed(corpus / "pack", "dry-run", {1}, pack);
    Seed(corpus / "pack", "by-index", {2}, pack);
    return 0;
}
