/*
 * Builds test inputs in memory, byte by byte: zip archives, pack manifests and C10 pictures.
 * StoredZip walks the files once, growing the local entries and the central directory side by
 * side, then joins them and closes with the end record. The text helpers give contents for its
 * entries, and LargePicture gives a picture of large dimensions in few bytes.
 */
#include "pack_builder.h"

#include <algorithm>

#include "firmware_builder.h"
#include "patch/bps_patch.h"

namespace testing_support {
namespace {

// Zip fields are little-endian, so the low byte goes out first: 0x1234 becomes 34 12. Bits above
// the sixteenth are dropped, which limits name lengths and file counts to 65535.
void PutU16(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 16; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void PutU32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

Bytes StoredZip(const std::vector<std::pair<std::string, Bytes>>& files) {
    Bytes zip, directory;
    for (const auto& [name, bytes] : files) {
        // Taken before the local header is appended, since the central record must point at that
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const std::uint32_t crc = patch::Crc32(bytes);
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // Local header: signature, version 2.0, flags, method 0 (stored), time, date, CRC, sizes, name, extra.
        PutU32(zip, 0x04034B50);
        for (std::uint32_t field : {20u, 0u, 0u, 0u, 0u}) PutU16(zip, field);
        for (std::uint32_t field : {crc, size, size}) PutU32(zip, field);
        PutU16(zip, static_cast<std::uint32_t>(name.size()));
        PutU16(zip, 0);
        zip.insert(zip.end(), name.begin(), name.end());
        zip.insert(zip.end(), bytes.begin(), bytes.end());
        // Central record: the same, and the local header's offset.
        PutU32(directory, 0x02014B50);
        for (std::uint32_t field : {20u, 20u, 0u, 0u, 0u, 0u}) PutU16(directory, field);
        for (std::uint32_t field : {crc, size, size}) PutU32(directory, field);
        for (std::uint32_t field : {static_cast<std::uint32_t>(name.size()), 0u, 0u, 0u, 0u}) PutU16(directory, field);
        PutU32(directory, 0);
        PutU32(directory, offset);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    // Read before the directory is appended: the size of all local entries is where the directory
    // starts.
    const auto directoryAt = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    PutU32(zip, 0x06054B50);
    for (std::uint32_t field :
         {0u, 0u, static_cast<std::uint32_t>(files.size()), static_cast<std::uint32_t>(files.size())}) {
        PutU16(zip, field);
    }
    PutU32(zip, static_cast<std::uint32_t>(directory.size()));
    PutU32(zip, directoryAt);
    PutU16(zip, 0);
    return zip;
}

std::string Manifest(const std::string& pictures, const std::string& extra) {
    return R"({"format":"c100pic-pack","version":1,"name":"","author":"","source":{"table_offset":"60",)"
           R"("load_address":"2000000"},"pictures":[)" +
           pictures + "]" + extra + "}";
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes LargePicture(std::uint16_t width, std::uint16_t height) {
    Bytes c10 = {9, 1, 0x00, 0xF8};
    // Each pass writes one run of at most 63 pixels of index 0, so 100 pixels become FF 00 and
    // then E5 00 (C0 plus 37). The product is widened first, because two 16-bit values multiply as
    // int, which 65535 x 65535 does not fit.
    for (std::uint64_t left = std::uint64_t{width} * height; left > 0; left -= std::min<std::uint64_t>(left, 63)) {
        c10.insert(c10.end(), {static_cast<std::uint8_t>(0xC0 + std::min<std::uint64_t>(left, 63)), 0});
    }
    return WithTrailer(c10, width, height);
}

}  // namespace testing_support
