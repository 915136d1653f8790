#pragma once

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
//     zero bytes (the gap in front of the tables, which no rule can tell
//     from the item);
//   - assembling what came back gives the same file again (every item
//     that came back lands where it was found, the footer at the end).
// Returns what differs first, or an empty text when everything matches.
// When an entry kept its old Address for want of an item file, the first
// such entry is named in front as the likely cause.
std::string FindVerificationFailure(const WorkDirectoryContents& source, const AssembledFirmware& built,
                                    const container::FirmwareReader& newFile);

}  // namespace build
