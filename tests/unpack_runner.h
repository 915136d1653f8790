#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "unpack/repackth.h"

namespace testing_support {

struct UnpackRun {
    std::uint8_t result = 0;
    std::string error;
    std::uint32_t tableOffset = 0;
    std::vector<std::pair<std::string, int>> progress;
    bool finishedCalled = false;
};

// Runs the unpack job to its end, recording what it showed; `onProgress`
// sees each progress call on the main thread.
UnpackRun Unpack(const std::filesystem::path& firmware, const std::filesystem::path& dir,
                 std::uint32_t tableOffset = unpack::kSearchForTable,
                 const std::function<void(TRepack&, const std::string&)>& onProgress = {});

}  // namespace testing_support
