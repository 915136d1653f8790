// The build, two ways:
//  - on arbitrary work-directory contents (the five fixed files and a few
//    picture files, each of a length the input gives): a failed build must
//    leave the earlier output as it was;
//  - on a work directory as an unpack writes it (one file per entry with an
//    item, whole pictures whose trailer is the entry's size, raw items that
//    do not start with the picture tag, a second table that ends the picture
//    table): the build must succeed and its file must unpack again without
//    loss (the build's own verification).
#include "build/firmware_build.h"
#include "container/byte_order.h"
#include "container/firmware_info.h"
#include "container/img_entry.h"
#include "fuzz_input.h"
#include "platform/file.h"
#include "scratch_dir.h"
#include "workdir/work_directory_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void BuildArbitraryWorkDirectory(FuzzInput& input, const std::filesystem::path& work,
                                 const std::filesystem::path& output) {
    const char* names[] = {"Firmware.info", "Header.bin", "Footer.bin", "ImgTbl.bin", "ScndTbl.bin",
                           "Img0.c10",      "Img1.bin",   "Img2.c10",   "img3.BIN",   "Img4.c10"};
    const std::uint8_t present = input.Byte();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::size_t length = input.Byte();
        const Bytes bytes = input.Bytes(length);
        // The fixed files are there unless the input says otherwise; pictures by choice.
        const bool write = i < 5 ? (present & 1) == 0 || i != present % 5 : (present >> (i - 4)) & 1;
        if (write) platform::WriteWholeFile(work / names[i], bytes);
    }
    // Keep the tables near the front: a table offset of up to 4 GiB makes a
    // file of that length, which is valid but slow to fuzz.
    if (std::filesystem::exists(work / "Firmware.info") && std::filesystem::file_size(work / "Firmware.info") >= 4) {
        auto info = platform::ReadWholeFile(work / "Firmware.info");
        info[2] = 0;
        info[3] = 0;
        platform::WriteWholeFile(work / "Firmware.info", info);
    }
    try {
        build::BuildFirmware(work, output, {.keepBackup = false});
    } catch (const std::exception&) {
        if (platform::ReadWholeFile(output) != Bytes{1, 2, 3}) __builtin_trap();
    }
}

// A whole C10 picture of width x height from the input's operations, made even.
Bytes WholePicture(FuzzInput& input, std::uint16_t width, std::uint16_t height) {
    const std::uint8_t paletteSize = input.Byte() % 8;
    Bytes picture = {9, paletteSize};
    for (int i = 0; i < 2 * paletteSize; ++i) picture.push_back(input.Byte());
    for (unsigned pixels = 0; pixels < unsigned{width} * height;) {
        // Past the input's end, palette runs of 63 finish the picture.
        const std::uint8_t control = input.Rest().empty() ? 0xFF : input.Byte();
        const unsigned count = control & 0x3F;
        picture.push_back(control);
        const unsigned operands = std::array<unsigned, 4>{2 * count, count, 2, 1}[control >> 6];
        for (unsigned i = 0; i < operands; ++i) picture.push_back(input.Byte());
        pixels += count;
    }
    if (picture.size() % 2) picture.push_back(0);
    return picture;
}

void BuildUnpackedWorkDirectory(FuzzInput& input, const std::filesystem::path& work,
                                const std::filesystem::path& output) {
    using namespace container;
    const std::uint32_t loadAddress = input.U32() & 0x7FFFFFFF;
    const std::uint32_t tableOffset = kHeaderSize + input.Byte() * 4 + input.Byte();
    const std::size_t entryCount = 1 + input.Byte() % 12;
    const std::size_t records = input.Byte() % 4;

    Bytes secondTable = input.Bytes(records * kEntrySize);
    secondTable.resize(records * kEntrySize, 0);
    if (records > 0) secondTable[0] = secondTable[1] = 0;  // the record that ended the picture table
    std::vector<TImgEntry> entries;
    for (std::size_t i = 0; i < entryCount; ++i) {
        const std::uint8_t shape = input.Byte();
        TImgEntry entry{static_cast<std::uint16_t>(1 + shape % 16), static_cast<std::uint16_t>(1 + (shape >> 4)),
                        loadAddress};
        if (i == 0 && (input.Byte() & 1)) entry.Width = 0;  // only the first entry may be without an item
        entries.push_back(entry);
        if (!entry.HasItem()) continue;
        if (input.Byte() & 1) {
            const auto trailer = SerializeTrailer(entry.Width, entry.Height);
            Bytes picture = WholePicture(input, entry.Width, entry.Height);
            picture.insert(picture.end(), trailer.begin(), trailer.end());
            platform::WriteWholeFile(work / workdir::PictureFileName(i), picture);
        } else {
            Bytes raw = input.Bytes(1 + input.Byte() + (input.Byte() & 3) * 256);
            if (raw.empty() || raw[0] == 9) raw.insert(raw.begin(), 0x5A);
            platform::WriteWholeFile(work / workdir::RawItemFileName(i), raw);
        }
    }
    Bytes header = input.Bytes(kHeaderSize);
    header.resize(kHeaderSize, 0);
    platform::WriteWholeFile(work / workdir::kHeaderFileName, header);
    platform::WriteWholeFile(work / workdir::kFooterFileName, Bytes{1, 2, 3, 4, 5, 6});
    platform::WriteWholeFile(work / workdir::kImgTableFileName, SerializeImgTable(entries));
    platform::WriteWholeFile(work / workdir::kScndTableFileName, secondTable);
    const auto info = SerializeFirmwareInfo({tableOffset, loadAddress});
    platform::WriteWholeFile(work / workdir::kInfoFileName, Bytes(info.begin(), info.end()));

    if (!build::BuildFirmware(work, output, {.keepBackup = false}).Verified()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    EmptyScratchDir();
    const std::filesystem::path work = ScratchDir() / "work";
    std::filesystem::create_directory(work);
    const std::filesystem::path output = ScratchDir() / "new.bin";
    platform::WriteWholeFile(output, Bytes{1, 2, 3});
    if (input.Byte() & 1) {
        BuildUnpackedWorkDirectory(input, work, output);
    } else {
        BuildArbitraryWorkDirectory(input, work, output);
    }
    return 0;
}
