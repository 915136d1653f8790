#pragma once

#include <optional>
#include <string>

#include "container/firmware_bytes.h"
#include "firmware_assembly.h"
#include "workdir/work_directory_contents.h"

namespace build {

// Unpacks a newly assembled firmware file again, at the work directory's
// table offset and load address, as page 1 would (reading it through
// `newFile`, piece by piece), and checks that nothing is lost:
//   - it unpacks;
//   - the header (its size field aside), the footer and the second table
//     come back as the work directory holds them, and the picture table
//     with as many entries;
//   - every placed Img<N>.c10 comes back byte for byte, trailer included;
//   - every placed Img<N>.bin comes back equal, or equal followed only by
//     gap bytes (kGapFillByte, or zeros of a very long gap's hole, in front
//     of the tables, which no rule can tell from the item);
//   - assembling what came back gives the same file again (every item
//     that came back lands where it was found, the footer at the end).
// Returns what differs first, or an empty text when everything matches.
// When an entry kept its old Address for want of an item file, the first
// such entry is named in front as the likely cause.
std::string FindVerificationFailure(const WorkDirectoryContents& source, const AssembledFirmware& built,
                                    const container::FirmwareReader& newFile);

// Where the table search (as page 1's "автоматически" runs it) finds the
// picture table in the new file, when that is not T: the offset, or nothing
// when it finds none. Nothing is returned when it finds T. The search runs
// as the unpack's does, but passes over the gap in front of the tables,
// where no window can match (the gap's 0xFF bytes, or zeros, are no
// acceptable entry), so a gap of gigabytes costs nothing.
struct OtherSearchResult {
    std::optional<std::uint32_t> found;
};
std::optional<OtherSearchResult> FindOtherSearchResult(const container::FirmwareReader& newFile,
                                                       const container::FirmwareInfo& info, std::uint64_t gapStart);

}  // namespace build
