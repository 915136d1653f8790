/*
 * Wraps one firmware unpack as a worker's run, passing its progress and its question through
 * Synchronize() and keeping its report.
 */
#include "repackth.h"

void TRepack::Execute() {
    SetOnTerminate([this] {
        if (OnFinished) OnFinished(*this);
    });
    unpack::UnpackHooks hooks;
    // Each hook runs on the main thread, where a window may take it away.
    hooks.progress = [this](const std::string& phase, std::uint8_t percent) {
        Synchronize([&] {
            if (OnProgress) OnProgress(phase, percent);
        });
    };
    hooks.confirmReplacingEdits = [this](const std::string& sentence) {
        bool confirmed = false;
        // With no ConfirmReplacingEdits set, the answer is no.
        Synchronize([&] { confirmed = ConfirmReplacingEdits && ConfirmReplacingEdits(sentence); });
        return confirmed;
    };
    report_ = unpack::UnpackFirmware({FirmwareFileName, UnpackDir, TableOffset, LoadAddress}, hooks, StopToken());
    // Copied before the rethrow, so the report's offset is kept after an error too.
    TableOffset = report_.tableOffset;
    if (report_.error) std::rethrow_exception(report_.error);
}
