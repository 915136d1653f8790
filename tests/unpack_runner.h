#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "unpack/unpack_job.h"

namespace testing_support {

struct UnpackRun {
    std::uint8_t result = 0;
    std::string error;
    std::string note;  // the line that explains the error, when one is known
    std::uint32_t tableOffset = 0;
    bool stopped = false;
    std::vector<std::pair<std::string, int>> progress;
};

// Runs the unpack job to its end, recording what it showed; `onProgress`
// sees each progress call and may ask the job to stop.
UnpackRun Unpack(const std::filesystem::path& firmware, const std::filesystem::path& dir,
                 std::uint32_t tableOffset = unpack::kSearchForTable,
                 const std::function<void(std::stop_source&, const std::string&)>& onProgress = {});

// The message of the error that ended an unpack; empty when none did.
std::string ErrorMessage(const unpack::UnpackReport& report);

}  // namespace testing_support
