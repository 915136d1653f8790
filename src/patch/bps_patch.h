#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// BPS patches, as the public-domain format describes them:
//   "BPS1"
//   number  source size
//   number  target size
//   number  metadata size, then the metadata bytes
//   actions, up to the last 12 bytes
//   u32 LE  CRC32 of the source
//   u32 LE  CRC32 of the target
//   u32 LE  CRC32 of the patch up to these last 4 bytes
// A number is 7 bits a byte, low bits first, the last byte marked by its
// top bit; each further byte's value is offset by one step, so every number
// has exactly one encoding. An action is a number n: kind n & 3, length
// (n >> 2) + 1.
namespace patch {

// A patch that is not a BPS patch, or is damaged.
class BpsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A patch made for another file than the one it is applied to.
class BpsSourceMismatch : public BpsError {
public:
    using BpsError::BpsError;
};

struct BpsHeader {
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::string metadata;
    std::uint32_t sourceCrc = 0;
    std::uint32_t targetCrc = 0;
};

// The header and checksums of a patch, its own checksum checked.
BpsHeader ReadBpsHeader(std::span<const std::uint8_t> patch);

// A patch that turns `source` into `target`. Runs that stand where they
// stood are read from the source (SourceRead); runs found elsewhere in the
// source or earlier in the target are copied from there (SourceCopy,
// TargetCopy), so data moved by a longer item costs a few bytes; the rest
// is carried in the patch (TargetRead). `checkpoint`, when given, is
// called every megabyte of positions (it may raise to stop the work).
std::vector<std::uint8_t> CreateBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                                         const std::string& metadata, const std::function<void()>& checkpoint = {});

// The target. The source's size and CRC32 are checked before anything is
// made (BpsSourceMismatch), every action's bounds while it is applied, and
// the target's CRC32 at the end (BpsError). The target may be no longer
// than `longestTarget` bytes.
std::vector<std::uint8_t> ApplyBpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                                        std::uint64_t longestTarget);

// CRC-32 of `bytes`; of a file read in pieces, each piece's CRC-32 from
// the one before.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t before = 0);

}  // namespace patch
