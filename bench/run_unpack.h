#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "synthetic_firmware.h"
#include "unpack/repackth.h"

namespace bench {

// Runs the unpack job to its end; the error message, if it failed.
inline std::string RunUnpack(const std::filesystem::path& firmware, const std::filesystem::path& workDir,
                             std::uint32_t tableOffset) {
    TRepack job;
    job.FirmwareFileName = firmware.string();
    job.UnpackDir = workDir.string();
    job.TableOffset = tableOffset;
    job.LoadAddress = kLoadAddress;
    job.Start();
    job.WaitFor();
    return job.ErrorMessage();
}

}  // namespace bench
