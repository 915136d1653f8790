#include "unpack_job.h"

#include <array>
#include <filesystem>
#include <optional>

#include "container/byte_order.h"
#include "container/firmware_bytes.h"
#include "container/firmware_info.h"
#include "container/firmware_items.h"
#include "container/firmware_layout.h"
#include "container/firmware_tables.h"
#include "container/rounding.h"
#include "container/table_search.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/interruption.h"
#include "platform/path_lock.h"
#include "replaced_edits.h"
#include "workdir/work_directory_edit.h"
#include "workdir/work_directory_writer.h"

namespace unpack {
namespace {

// Said of a file whose table or pictures run past its end when the table
// was searched for (a given offset has its own hint).
constexpr const char* kContentPastEnd =
    "Таблица картинок или картинки выходят за конец файла: файл повреждён или это не файл прошивки.";

using namespace container;
using Bytes = std::span<const std::uint8_t>;

// A run that ends without completing leaves no folder of its own behind:
// the work directory it created is removed again (it is empty once the
// writer's staging folder has gone; removing fails harmlessly otherwise).
class CreatedFolderRemoval {
public:
    explicit CreatedFolderRemoval(std::filesystem::path folder) : folder_(std::move(folder)) {}
    CreatedFolderRemoval(const CreatedFolderRemoval&) = delete;
    CreatedFolderRemoval& operator=(const CreatedFolderRemoval&) = delete;
    ~CreatedFolderRemoval() {
        if (!created || complete) return;
        std::error_code ignored;
        std::filesystem::remove(folder_, ignored);
    }
    bool created = false;
    bool complete = false;

private:
    std::filesystem::path folder_;
};

// Whether the file at `path` holds exactly the item's bytes and trailer.
bool HoldsItem(const std::filesystem::path& path, const FirmwareReader& firmware, std::uint64_t offset,
               std::uint64_t length, Bytes trailer) {
    try {
        if (platform::FileLengthUpTo(path, kLongestFirmware) != length + trailer.size()) return false;
        bool same = true;
        std::uint64_t at = offset;
        platform::ReadFileInPieces(path, 0, length, [&](Bytes piece) {
            if (same) same = std::ranges::equal(piece, firmware.Bytes(at, piece.size()));
            at += piece.size();
        });
        return same && std::ranges::equal(platform::ReadFileAt(path, length, trailer.size()), trailer);
    } catch (const platform::FileError&) {
        return false;  // unreadable, or no file at all: not what this firmware gives
    }
}

// One run of the job: its request, hooks and what it has found so far.
class UnpackRun {
public:
    UnpackRun(const UnpackRequest& request, const UnpackHooks& hooks, std::stop_token stop)
        : request_(request), hooks_(hooks), stop_(std::move(stop)), folder_(platform::PathFromUtf8(request.folder)) {
        report_.tableOffset = request.tableOffset;
    }

    UnpackReport Run();

private:
    bool Unpack(CreatedFolderRemoval& createdFolder);
    bool Stopped() const { return stop_.stop_requested(); }
    bool SizeFieldMatchesLength();
    bool PrepareFolder(CreatedFolderRemoval& createdFolder);
    bool LocateTable();
    void ReadTables(const FirmwareReader& firmware);
    void SaveItems(const FirmwareReader& firmware);
    void NoteIfEdited(std::size_t index, ItemKind kind, const FirmwareReader& firmware, const ItemExtent& item,
                      Bytes trailer);
    bool MayReplaceEdits();
    void NoteWhetherTheFirmwareShrank(const platform::FileError& error);
    bool GivenOffsetLikelyWrong() const;
    void Announce(const char* phase);
    void ShowPercent(std::uint8_t percent);
    void ReadFirmware(std::uint64_t offset, std::span<std::uint8_t> out) {
        firmwareFile_.ReadExactAt(offset, out.data(), out.size());
    }
    std::uint64_t SizeField() const { return ReadU32(&header_[kSizeFieldOffset]); }

    const UnpackRequest& request_;
    const UnpackHooks& hooks_;
    std::stop_token stop_;
    std::filesystem::path folder_;
    UnpackReport report_;
    platform::File firmwareFile_;
    std::array<std::uint8_t, kHeaderSize> header_{};
    FirmwareTables tables_;
    std::vector<TScndEntry> scndTable_;
    std::optional<platform::PathLock> lock_;
    std::optional<workdir::WorkDirectoryWriter> writer_;
    std::string phase_;
    std::uint8_t percent_ = 0;
};

UnpackReport UnpackRun::Run() {
    // Declared first, so that it acts last: once the writer has removed its
    // staging folder and the folder's lock is let go.
    CreatedFolderRemoval createdFolder(folder_);
    bool contentPastEnd = false;
    try {
        if (Unpack(createdFolder)) {
            createdFolder.complete = true;
        } else {
            report_.stopped = report_.checkResult == kSuccess;
            if (!report_.stopped && report_.message.empty()) report_.message = UnpackResultMessage(report_.checkResult);
        }
    } catch (const ReadBeyondEnd&) {
        // The file's own content runs past its end (its length was checked).
        report_.error = std::make_exception_ptr(
            platform::FileError(platform::kReadBeyondEndOfFile, platform::PathFromUtf8(request_.firmwareFile)));
        contentPastEnd = true;
    } catch (const platform::FileError& e) {
        NoteWhetherTheFirmwareShrank(e);
        report_.error = std::current_exception();
    } catch (...) {
        report_.error = std::current_exception();
    }
    writer_.reset();  // what was not committed goes with its staging folder
    lock_.reset();
    if (report_.error) report_.givenOffsetLikelyWrong = GivenOffsetLikelyWrong();
    if (contentPastEnd && report_.note.empty() && !report_.givenOffsetLikelyWrong) report_.note = kContentPastEnd;
    return report_;
}

bool UnpackRun::Unpack(CreatedFolderRemoval& createdFolder) {
    // Opened for reading only: a read-only firmware file unpacks.
    firmwareFile_ = platform::File::OpenForReading(platform::PathFromUtf8(request_.firmwareFile));
    firmwareFile_.ReadExactAt(0, header_.data(), kHeaderSize);
    if (!SizeFieldMatchesLength()) {
        report_.checkResult = kBadFileStructure;
        return false;
    }
    if (!PrepareFolder(createdFolder)) {
        report_.checkResult = kCannotCreateDirectory;
        return false;
    }
    // The folder is held from here until what the run wrote is committed or gone.
    lock_.emplace(workdir::HoldForWriting(folder_));
    // The file is read through positioned reads into one buffer of 128 KiB
    // (the search through its own): memory stays the same however long the
    // file is, and a file cut short meanwhile is a read error, not a fault.
    if (!LocateTable()) {
        if (!Stopped()) report_.checkResult = kTableNotFound;
        return false;
    }
    const FirmwareReader firmware(
        SizeField(), [this](std::uint64_t offset, std::span<std::uint8_t> out) { ReadFirmware(offset, out); });
    ReadTables(firmware);
    if (Stopped()) return false;

    writer_.emplace(folder_);
    Announce(kPhaseSaveTables);
    writer_->WriteHeader(header_);
    writer_->WriteTables(tables_.entries, scndTable_);
    SaveItems(firmware);
    if (Stopped()) return false;
    writer_->WriteFooterAndInfo(firmware.Bytes(firmware.size() - kFooterSize, kFooterSize),
                                {report_.tableOffset, request_.loadAddress});
    if (!MayReplaceEdits()) return false;
    writer_->Commit();
    return true;
}

bool UnpackRun::SizeFieldMatchesLength() { return firmwareFile_.Length() == SizeField(); }

// Creates the last path element when the folder does not exist yet.
bool UnpackRun::PrepareFolder(CreatedFolderRemoval& createdFolder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder_, error)) return true;
    std::error_code creating;
    createdFolder.created = std::filesystem::create_directory(folder_, creating);
    if (!creating && std::filesystem::is_directory(folder_, error)) return true;
    if (!creating) creating = std::make_error_code(std::errc::not_a_directory);  // a file of that name
    report_.note = request_.folder + ": " + platform::SystemErrorReason(creating);
    return false;
}

bool UnpackRun::LocateTable() {
    if (request_.tableOffset != kSearchForTable) return true;
    Announce(kPhaseSearch);
    TableSearchHooks search;
    search.progress = [this](std::uint8_t percent) { ShowPercent(percent); };
    search.stopRequested = [this] { return Stopped(); };
    const ByteSource read = [this](std::uint64_t offset, std::span<std::uint8_t> out) {
        ReadFirmware(offset, out);
        return out.size();
    };
    const auto found = FindPictureTable(read, SizeField(), request_.loadAddress, search);
    if (!found) return false;
    report_.tableOffset = *found;
    return true;
}

void UnpackRun::ReadTables(const FirmwareReader& firmware) {
    Announce(kPhaseReadTable);
    tables_ = ReadFirmwareTables(firmware, report_.tableOffset, request_.loadAddress, [this] { return Stopped(); });
    report_.entriesRead = tables_.entries.size();
    if (tables_.stopped) return;
    scndTable_ = ReadSecondTable(firmware, tables_);
}

void UnpackRun::SaveItems(const FirmwareReader& firmware) {
    Announce(kPhaseSavePictures);
    const FirmwareItems items = tables_.Items(firmware);
    const std::vector<TImgEntry>& entries = tables_.entries;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (Stopped()) return;
        const TImgEntry& entry = entries[index];
        if (!entry.HasItem()) continue;

        // Copied in pieces: an item of any length costs one buffer.
        const ItemExtent item = items.Locate(index);
        const auto trailer = SerializeTrailer(entry.Width, entry.Height);
        const Bytes ownTrailer = item.kind == ItemKind::kPicture ? Bytes(trailer) : Bytes();
        NoteIfEdited(index, item.kind, firmware, item, ownTrailer);
        writer_->WriteItem(index, item.kind, [&](platform::File& file) {
            firmware.ForEachPiece(item.offset, item.length, [&](Bytes piece) { file.Write(piece); });
            file.Write(ownTrailer);
        });
        ShowPercent(static_cast<std::uint8_t>(DivideRoundHalfEven(index * 100, entries.size())));
    }
}

// An item file of an earlier unpack that this one would replace with other
// bytes: the user's edit, perhaps.
void UnpackRun::NoteIfEdited(std::size_t index, ItemKind kind, const FirmwareReader& firmware, const ItemExtent& item,
                             Bytes trailer) {
    if (!writer_->HoldsEarlierUnpack()) return;
    const auto path = writer_->ExistingItemFile(index, kind);
    if (path && !HoldsItem(*path, firmware, item.offset, item.length, trailer)) {
        report_.replacedEdits.push_back(platform::PathToUtf8(path->filename()));
    }
}

// Adds the earlier unpack's item files that this one would remove, and asks
// whether to go on when any would be lost.
bool UnpackRun::MayReplaceEdits() {
    if (!writer_->HoldsEarlierUnpack()) return true;
    for (const auto& path : writer_->ItemFilesNotWritten()) {
        report_.replacedEdits.push_back(platform::PathToUtf8(path.filename()));
    }
    if (report_.replacedEdits.empty()) return true;
    const std::string sentence = ReplacedEditsSentence(request_.folder, report_.replacedEdits);
    if (hooks_.confirmReplacingEdits && hooks_.confirmReplacingEdits(sentence)) return true;
    report_.checkResult = kWouldReplaceEdits;
    report_.message = sentence;
    return false;
}

// A read past the end of a firmware whose length was checked at the start
// means that another program cut it short meanwhile: say so.
void UnpackRun::NoteWhetherTheFirmwareShrank(const platform::FileError& error) {
    if (error.what() != std::string(platform::kReadBeyondEndOfFile) || !firmwareFile_.IsOpen()) return;
    try {
        const std::uint64_t now = firmwareFile_.Length();
        if (now < SizeField()) {
            report_.note = "Файл прошивки стал короче во время распаковки: было " + std::to_string(SizeField()) +
                           " байт, стало " + std::to_string(now) + ".";
        }
    } catch (const platform::FileError&) {
        // Its length is no longer known: nothing to add.
    }
}

bool UnpackRun::GivenOffsetLikelyWrong() const {
    if (request_.tableOffset == kSearchForTable || !report_.note.empty()) return false;
    try {
        std::rethrow_exception(report_.error);
    } catch (const platform::Interrupted&) {
        return false;
    } catch (const platform::FileError& e) {
        return std::string(e.what()) == platform::kReadBeyondEndOfFile;  // not a file that cannot be opened
    } catch (...) {
        return true;  // a table or item that does not fit
    }
}

void UnpackRun::Announce(const char* phase) {
    phase_ = phase;
    percent_ = 0;
    if (hooks_.progress) hooks_.progress(phase_, percent_);
}

// Only changes are passed on (a search reports every 10000 bytes).
void UnpackRun::ShowPercent(std::uint8_t percent) {
    if (percent == percent_) return;
    percent_ = percent;
    if (hooks_.progress) hooks_.progress(phase_, percent_);
}

}  // namespace

UnpackReport UnpackFirmware(const UnpackRequest& request, const UnpackHooks& hooks, std::stop_token stop) {
    return UnpackRun(request, hooks, std::move(stop)).Run();
}

}  // namespace unpack
