#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "synthetic_firmware.h"
#include "unpack/unpack_job.h"

namespace bench {

// Runs the unpack job to its end; the error message, if it failed.
inline std::string RunUnpack(const std::filesystem::path& firmware, const std::filesystem::path& workDir,
                             std::uint32_t tableOffset) {
    const unpack::UnpackReport report =
        unpack::UnpackFirmware({firmware.string(), workDir.string(), tableOffset, kLoadAddress}, {});
    if (!report.error) return {};
    try {
        std::rethrow_exception(report.error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace bench
