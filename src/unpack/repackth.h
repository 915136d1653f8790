#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "container/firmware_bytes.h"
#include "container/firmware_layout.h"
#include "container/img_entry.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/path_lock.h"
#include "platform/replacing_file_batch.h"
#include "platform/worker_thread.h"
#include "unpack_result.h"

namespace unpack {

// TableOffset with all bits set asks the job to search for the table.
inline constexpr std::uint32_t kSearchForTable = 0xFFFFFFFFu;

// Phase texts, in the order the job announces them.
inline constexpr const char* kPhaseSearch = "Поиск таблицы картинок...";
inline constexpr const char* kPhaseReadTable = "Заполнение таблицы картинок...";
inline constexpr const char* kPhaseSaveTables = "Сохранение заголовков и таблиц...";
inline constexpr const char* kPhaseSavePictures = "Сохранение картинок...";

}  // namespace unpack

// State shared by every unpack job; one job runs at a time.
namespace repackth {

extern std::string StatusText;
extern std::uint8_t ProgressPercent;
extern platform::File FirmwareFile;
extern std::array<std::uint8_t, container::kHeaderSize> HeaderBuffer;
extern std::vector<container::TImgEntry> ImgTable;
extern std::vector<container::TScndEntry> ScndTable;

}  // namespace repackth

// The unpack job: takes a firmware file apart into a work directory on a
// worker thread. Create it, set the four parameters and the main-thread
// hooks, then Start(). Its files replace those of the work directory all
// together at its end; a job that stops or fails changes nothing there. It
// stops early when asked to (Terminate()) at a safe point: every 64 KiB of
// the table search, between table entries, between items.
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
    // Asked on the main thread, with ReplacedEditsSentence, before the job
    // replaces (or removes) item files of an earlier unpack in the folder
    // that differ from this firmware's; true lets it go on. Without it, or
    // answered false, the job ends with kWouldReplaceEdits, writing nothing.
    std::function<bool(const std::string& sentence)> ConfirmReplacingEdits;

    TRepack() = default;
    ~TRepack() override { StopAndWait(); }

    // 0 on success (and after an error, see Error()), 1-3 as UnpackResultCode.
    std::uint8_t UnpackResult() const { return unpackResult_; }
    // The number of picture-table entries the job read (once it has ended).
    std::size_t EntriesRead() const { return entriesRead_; }
    // Why the work directory could not be created (with kCannotCreateDirectory).
    const std::error_code& UnpackDirError() const { return unpackDirError_; }
    // True when the job ended with an error in the firmware's content after
    // it was given a table offset (not told to search): that offset is then
    // likely wrong, and a search would find the table.
    bool GivenOffsetLikelyWrong() const;
    // The item files that differ from this firmware's (kWouldReplaceEdits),
    // and the sentence that names them.
    const std::vector<std::string>& ReplacedEdits() const { return replacedEdits_; }
    std::string ReplacedEditsSentence() const;
    // After a read past the end of a firmware that another program cut short
    // during the job: a sentence saying so; otherwise empty.
    const std::string& FirmwareChange() const { return firmwareChange_; }

protected:
    void Execute() override;

private:
    void SyncProgress();
    void RepackTerminated();
    void Announce(const char* phase);
    void ShowPercent(std::uint8_t percent);

    // The job's steps; true when it got to the end.
    bool Unpack();
    bool SizeFieldMatchesLength();
    bool PrepareUnpackDir();
    bool LocateTable(std::uint64_t length);
    void ReadTables(const container::FirmwareReader& firmware);
    void SaveHeaderAndTables(platform::DirectoryListing& directory);
    void SaveItems(const container::FirmwareReader& firmware, platform::DirectoryListing& directory);
    void SaveFooterAndInfo(const container::FirmwareReader& firmware, platform::DirectoryListing& directory);
    void NoteWhetherTheFirmwareShrank(const platform::FileError& error);
    void NoteIfEdited(const platform::DirectoryListing& directory, const std::string& name,
                      const container::FirmwareReader& firmware, std::uint64_t offset, std::uint64_t length,
                      std::span<const std::uint8_t> trailer);
    bool MayReplaceEdits(const platform::DirectoryListing& directory);

    void WriteWorkFile(platform::DirectoryListing& directory, const std::string& name,
                       const std::function<void(platform::File& file)>& write);
    void WriteWorkFile(platform::DirectoryListing& directory, const std::string& name,
                       std::initializer_list<std::span<const std::uint8_t>> pieces);

    std::atomic<std::uint8_t> unpackResult_{0};
    std::size_t entriesRead_ = 0;
    std::error_code unpackDirError_;
    std::string firmwareChange_;
    bool offsetGiven_ = false;
    bool holdsEarlierUnpack_ = false;  // the folder held a work directory when the job began
    std::vector<std::string> replacedEdits_;
    std::optional<platform::PathLock> unpackDirLock_;  // held while the job writes the directory
    bool createdUnpackDir_ = false;
    std::unordered_set<std::string> writtenNames_;  // as they are named on disk
    platform::ReplacingFileBatch* written_ = nullptr;
};
