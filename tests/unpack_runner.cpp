/*
 * Runs one unpack with a stop source of its own and flattens the report into plain values that
 * tests can compare. The progress hook records each call before handing the stop source to the
 * caller's callback, so the call that triggers a stop is recorded too.
 */
#include "unpack_runner.h"

#include "firmware_builder.h"

namespace testing_support {

std::string ErrorMessage(const unpack::UnpackReport& report) {
    if (!report.error) return {};
    try {
        // An exception_ptr gives up its object only by rethrowing; one not derived from
        // std::exception would pass on to the caller.
        std::rethrow_exception(report.error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

UnpackRun Unpack(const std::filesystem::path& firmware, const std::filesystem::path& dir, std::uint32_t tableOffset,
                 const std::function<void(std::stop_source&, const std::string&)>& onProgress) {
    UnpackRun run;
    std::stop_source stop;
    unpack::UnpackHooks hooks;
    hooks.progress = [&](const std::string& text, std::uint8_t percent) {
        run.progress.emplace_back(text, percent);
        if (onProgress) onProgress(stop, text);
    };
    const unpack::UnpackReport report =
        unpack::UnpackFirmware({firmware.string(), dir.string(), tableOffset, kLoadAddress}, hooks, stop.get_token());
    run.result = report.checkResult;
    run.error = ErrorMessage(report);
    run.note = report.note;
    run.tableOffset = report.tableOffset;
    run.stopped = report.stopped;
    return run;
}

}  // namespace testing_support
