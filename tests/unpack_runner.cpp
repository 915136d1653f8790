#include "unpack_runner.h"

#include "firmware_builder.h"

namespace testing_support {

UnpackRun Unpack(const std::filesystem::path& firmware, const std::filesystem::path& dir, std::uint32_t tableOffset,
                 const std::function<void(TRepack&, const std::string&)>& onProgress) {
    UnpackRun run;
    TRepack job;
    job.FirmwareFileName = firmware.string();
    job.UnpackDir = dir.string();
    job.TableOffset = tableOffset;
    job.LoadAddress = kLoadAddress;
    job.OnProgress = [&](const std::string& text, std::uint8_t percent) {
        run.progress.emplace_back(text, percent);
        if (onProgress) onProgress(job, text);
    };
    job.OnFinished = [&](TRepack&) { run.finishedCalled = true; };
    job.Start();
    job.WaitFor();
    run.result = job.UnpackResult();
    run.error = job.ErrorMessage();
    run.tableOffset = job.TableOffset;
    return run;
}

}  // namespace testing_support
