#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "unpack_result.h"

namespace unpack {

// TableOffset with all bits set asks the job to search for the table.
inline constexpr std::uint32_t kSearchForTable = 0xFFFFFFFFu;

// Phase texts, in the order the job announces them.
inline constexpr const char* kPhaseSearch = "Поиск таблицы картинок...";
inline constexpr const char* kPhaseReadTable = "Заполнение таблицы картинок...";
inline constexpr const char* kPhaseSaveTables = "Сохранение заголовков и таблиц...";
inline constexpr const char* kPhaseSavePictures = "Сохранение картинок...";

struct UnpackRequest {
    std::string firmwareFile;  // UTF-8 paths, as typed
    std::string folder;
    std::uint32_t tableOffset = kSearchForTable;
    std::uint32_t loadAddress = 0;
};

struct UnpackHooks {
    // The phase text and percentage: at each phase (with 0), then on each
    // change of the percentage.
    std::function<void(const std::string& phase, std::uint8_t percent)> progress;
    // Asked, with the sentence that names them, before the job replaces (or
    // removes) item files of an earlier unpack in the folder that differ
    // from this firmware's; true lets it go on. Without it, or answered
    // false, the job ends with kWouldReplaceEdits, writing nothing.
    std::function<bool(const std::string& sentence)> confirmReplacingEdits;
};

// How an unpack ended: refused by one of its checks (`checkResult`), ended
// by an error (`error` set; the checks passed, so `checkResult` is
// kSuccess), or stopped on request, quietly (`stopped`).
struct UnpackReport {
    UnpackResultCode checkResult = kSuccess;
    std::exception_ptr error;
    // For a result other than success, what the user is told: the result's
    // message, or the sentence naming the edits (kWouldReplaceEdits). For an
    // error, a second line that explains it when one is known (the firmware
    // shrank meanwhile); for kCannotCreateDirectory, the folder and why.
    std::string message;
    std::string note;
    // With an error in the firmware's content after a table offset was
    // given (not searched for): that offset is then likely wrong.
    bool givenOffsetLikelyWrong = false;
    bool stopped = false;
    std::uint32_t tableOffset = kSearchForTable;  // the offset used (found, after a search)
    std::size_t entriesRead = 0;
    std::vector<std::string> replacedEdits;  // with kWouldReplaceEdits: the files that differ

    bool Completed() const { return !error && !stopped && checkResult == kSuccess; }
};

// Takes a firmware file apart into a work directory. Its files replace
// those of the folder all together at its end; a job that stops or fails
// changes nothing there, and a folder it created goes again. It stops early
// when `stop` is requested, at a safe point: every 64 KiB of the table
// search, between table entries, between items.
UnpackReport UnpackFirmware(const UnpackRequest& request, const UnpackHooks& hooks, std::stop_token stop = {});

}  // namespace unpack
