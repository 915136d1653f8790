#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/worker_thread.h"
#include "unpack/unpack_job.h"

// The window's unpack job: runs unpack::UnpackFirmware on a worker thread.
// Create it, set the four parameters and the main-thread hooks, then
// Start(). Terminate() asks the job to stop at its next safe point.
class TRepack : public platform::WorkerThread {
public:
    std::string FirmwareFileName;
    std::string UnpackDir;
    std::uint32_t TableOffset = unpack::kSearchForTable;  // the offset found, after a search
    std::uint32_t LoadAddress = 0;

    // Run on the main thread: the phase text and percentage (SyncProgress),
    // and the end of the job (RepackTerminated, after closing the file).
    std::function<void(const std::string& statusText, std::uint8_t percent)> OnProgress;
    std::function<void(TRepack& job)> OnFinished;
    // Asked on the main thread before the job replaces item files of an
    // earlier unpack that differ from this firmware's; true lets it go on.
    std::function<bool(const std::string& sentence)> ConfirmReplacingEdits;

    TRepack() = default;
    ~TRepack() override { StopAndWait(); }

    // How the job ended (once it has); its error is also Error().
    const unpack::UnpackReport& Report() const { return report_; }
    // 0 on success (and after an error), 1-4 as UnpackResultCode.
    std::uint8_t UnpackResult() const { return report_.checkResult; }

protected:
    void Execute() override;

private:
    unpack::UnpackReport report_;
};
