#pragma once

#include <cstdint>
#include <string>

namespace unpack {

// The unpack job's result code. An error that ends the job is reported
// separately, with its message; the code then stays kSuccess.
enum UnpackResultCode : std::uint8_t {
    kSuccess = 0,
    kBadFileStructure = 1,  // the header's size field differs from the file's length
    kCannotCreateDirectory = 2,
    kTableNotFound = 3,
    // The folder holds an earlier unpack whose item files differ from this
    // firmware's (edits), and replacing them was not confirmed: nothing written.
    kWouldReplaceEdits = 4,
};

// The message the user sees for codes 1-3; empty for success.
std::string UnpackResultMessage(std::uint8_t code);

}  // namespace unpack
