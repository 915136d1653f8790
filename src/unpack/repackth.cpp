#include "repackth.h"

#include <filesystem>

#include "container/byte_order.h"
#include "container/firmware_bytes.h"
#include "container/firmware_items.h"
#include "container/rounding.h"
#include "container/table_extent.h"
#include "container/work_directory.h"
#include "platform/file_error.h"
#include "platform/interruption.h"
#include "platform/replacing_file_batch.h"
#include "platform/temporary_files.h"
#include "replaced_edits.h"
#include "stale_item_files.h"
#include "table_search.h"
#include "workdir/required_files.h"

namespace repackth {

std::string StatusText;
std::uint8_t ProgressPercent = 0;
platform::File FirmwareFile;
std::array<std::uint8_t, container::kHeaderSize> HeaderBuffer{};
std::vector<container::TImgEntry> ImgTable;
std::vector<container::TScndEntry> ScndTable;

}  // namespace repackth

using namespace container;
using namespace repackth;

namespace {

using Bytes = std::span<const std::uint8_t>;

// A run that ends without completing leaves no folder of its own behind:
// the work directory it created is removed again (it is empty once the
// batch's staging folder has gone; removing fails harmlessly otherwise).
class CreatedFolderRemoval {
public:
    CreatedFolderRemoval(const bool& created, const bool& complete, std::filesystem::path folder)
        : created_(created), complete_(complete), folder_(std::move(folder)) {}
    CreatedFolderRemoval(const CreatedFolderRemoval&) = delete;
    CreatedFolderRemoval& operator=(const CreatedFolderRemoval&) = delete;
    ~CreatedFolderRemoval() {
        if (!created_ || complete_) return;
        std::error_code ignored;
        std::filesystem::remove(folder_, ignored);
    }

private:
    const bool& created_;
    const bool& complete_;
    std::filesystem::path folder_;
};

}  // namespace

// Writes one work-directory file (replacing a file of that name in any
// letter case) and records the name it now has.
void TRepack::WriteWorkFile(platform::DirectoryListing& directory, const std::string& name,
                            const std::function<void(platform::File& file)>& write) {
    const std::filesystem::path path = directory.PathFor(name);
    written_->Add(path, write);
    if (!directory.Contains(name)) directory.Add(name);
    writtenNames_.insert(platform::PathToUtf8(path.filename()));
}

void TRepack::WriteWorkFile(platform::DirectoryListing& directory, const std::string& name,
                            std::initializer_list<std::span<const std::uint8_t>> pieces) {
    WriteWorkFile(directory, name, [&pieces](platform::File& file) {
        for (const auto& piece : pieces) file.Write(piece);
    });
}

void TRepack::Execute() {
    unpackResult_ = unpack::kSuccess;
    unpackDirError_.clear();
    firmwareChange_.clear();
    holdsEarlierUnpack_ = false;
    replacedEdits_.clear();
    offsetGiven_ = TableOffset != unpack::kSearchForTable;
    createdUnpackDir_ = false;
    SetOnTerminate([this] { RepackTerminated(); });
    writtenNames_.clear();
    // The work directory is held from its creation to the end of the commit
    // (declared first, this lets it go last).
    struct ReleaseLock {
        std::optional<platform::PathLock>& lock;
        ~ReleaseLock() { lock.reset(); }
    } releaseLock{unpackDirLock_};
    // The files wait in the batch's staging folder and take their names only
    // when the job got to its end: a stop, a refusal or an error (a full
    // disk, a damaged or shrinking firmware) commits nothing, so the folder
    // stays as it was and a folder the job created goes again.
    bool complete = false;
    // Declared before the batch, so that it acts once the batch has removed
    // its staging folder.
    const CreatedFolderRemoval removeCreatedFolder(createdUnpackDir_, complete, platform::PathFromUtf8(UnpackDir));
    platform::ReplacingFileBatch written;
    written_ = &written;
    try {
        if (!Unpack()) return;
    } catch (const container::ReadBeyondEnd&) {
        throw platform::FileError(platform::kReadBeyondEndOfFile, platform::PathFromUtf8(FirmwareFileName));
    } catch (const platform::FileError& e) {
        NoteWhetherTheFirmwareShrank(e);
        throw;
    }
    written.Commit();
    complete = true;
    // The directory now holds this firmware alone: item files of an earlier
    // unpack would otherwise be built into the next firmware.
    unpack::RemoveItemFilesNotWritten(platform::PathFromUtf8(UnpackDir), writtenNames_);
}

bool TRepack::Unpack() {
    // Opened for reading only: a read-only firmware file unpacks.
    FirmwareFile = platform::File::OpenForReading(platform::PathFromUtf8(FirmwareFileName));
    FirmwareFile.ReadExactAt(0, HeaderBuffer.data(), kHeaderSize);
    if (!SizeFieldMatchesLength()) {
        unpackResult_ = unpack::kBadFileStructure;
        return false;
    }
    if (!PrepareUnpackDir()) {
        unpackResult_ = unpack::kCannotCreateDirectory;
        return false;
    }
    unpackDirLock_.emplace(platform::PathFromUtf8(UnpackDir), platform::PathLock::Mode::kExclusive);
    platform::SweepStaleTemporaryFiles(platform::PathFromUtf8(UnpackDir));
    // The file is read through positioned reads into one buffer of 128 KiB
    // (the search through its own): memory stays the same however long the
    // file is, and a file cut short meanwhile is a read error, not a fault.
    const std::uint64_t length = ReadU32(&HeaderBuffer[kSizeFieldOffset]);
    if (!LocateTable(length)) {
        if (!Terminated()) unpackResult_ = unpack::kTableNotFound;
        return false;
    }
    const FirmwareReader firmware(length, [](std::uint64_t offset, std::span<std::uint8_t> out) {
        FirmwareFile.ReadExactAt(offset, out.data(), out.size());
    });
    ReadTables(firmware);
    if (Terminated()) return false;

    platform::DirectoryListing directory(platform::PathFromUtf8(UnpackDir));
    holdsEarlierUnpack_ = workdir::HasRequiredFiles(directory);
    SaveHeaderAndTables(directory);
    SaveItems(firmware, directory);
    if (Terminated()) return false;
    SaveFooterAndInfo(firmware, directory);
    return MayReplaceEdits(directory);
}

namespace {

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

}  // namespace

// An item file of an earlier unpack that this one would replace with other
// bytes: the user's edit, perhaps.
void TRepack::NoteIfEdited(const platform::DirectoryListing& directory, const std::string& name,
                           const FirmwareReader& firmware, std::uint64_t offset, std::uint64_t length, Bytes trailer) {
    if (!holdsEarlierUnpack_ || !directory.Contains(name)) return;
    const std::filesystem::path path = directory.PathFor(name);
    if (!HoldsItem(path, firmware, offset, length, trailer))
        replacedEdits_.push_back(platform::PathToUtf8(path.filename()));
}

// Adds the earlier unpack's item files that this one would remove, and asks
// whether to go on when any would be lost.
bool TRepack::MayReplaceEdits(const platform::DirectoryListing& directory) {
    if (!holdsEarlierUnpack_) return true;
    for (const auto& path : unpack::ItemFilesNotWritten(directory.directory(), writtenNames_)) {
        replacedEdits_.push_back(platform::PathToUtf8(path.filename()));
    }
    if (replacedEdits_.empty()) return true;
    // The hook is looked at on the main thread, where a window may take it away.
    bool confirmed = false;
    const std::string sentence = ReplacedEditsSentence();
    Synchronize([&] { confirmed = ConfirmReplacingEdits && ConfirmReplacingEdits(sentence); });
    if (!confirmed) unpackResult_ = unpack::kWouldReplaceEdits;
    return confirmed;
}

bool TRepack::GivenOffsetLikelyWrong() const {
    if (!offsetGiven_ || !Error() || !firmwareChange_.empty()) return false;
    try {
        std::rethrow_exception(Error());
    } catch (const platform::Interrupted&) {
        return false;
    } catch (const platform::FileError& e) {
        return std::string(e.what()) == platform::kReadBeyondEndOfFile;  // not a file that cannot be opened
    } catch (...) {
        return true;  // a table or item that does not fit
    }
}

std::string TRepack::ReplacedEditsSentence() const { return unpack::ReplacedEditsSentence(UnpackDir, replacedEdits_); }

// A read past the end of a firmware whose length was checked at the start
// means that another program cut it short meanwhile: say so.
void TRepack::NoteWhetherTheFirmwareShrank(const platform::FileError& error) {
    if (error.what() != std::string(platform::kReadBeyondEndOfFile) || !FirmwareFile.IsOpen()) return;
    const std::uint64_t before = ReadU32(&HeaderBuffer[kSizeFieldOffset]);
    try {
        const std::uint64_t now = FirmwareFile.Length();
        if (now < before) {
            firmwareChange_ = "Файл прошивки стал короче во время распаковки: было " + std::to_string(before) +
                              " байт, стало " + std::to_string(now) + ".";
        }
    } catch (const platform::FileError&) {
        // Its length is no longer known: nothing to add.
    }
}

bool TRepack::SizeFieldMatchesLength() { return FirmwareFile.Length() == ReadU32(&HeaderBuffer[kSizeFieldOffset]); }

// Creates the last path element when the directory does not exist yet.
bool TRepack::PrepareUnpackDir() {
    const std::filesystem::path directory = platform::PathFromUtf8(UnpackDir);
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return true;
    createdUnpackDir_ = std::filesystem::create_directory(directory, unpackDirError_);
    if (unpackDirError_) return false;
    if (std::filesystem::is_directory(directory, error)) return true;
    unpackDirError_ = std::make_error_code(std::errc::not_a_directory);  // a file of that name
    return false;
}

bool TRepack::LocateTable(std::uint64_t length) {
    if (TableOffset != unpack::kSearchForTable) return true;
    Announce(unpack::kPhaseSearch);
    unpack::TableSearchHooks hooks;
    hooks.progress = [this](std::uint8_t percent) { ShowPercent(percent); };
    hooks.stopRequested = [this] { return Terminated(); };
    const unpack::ByteSource read = [](std::uint64_t offset, std::span<std::uint8_t> out) {
        FirmwareFile.ReadExactAt(offset, out.data(), out.size());
        return out.size();
    };
    const auto found = unpack::FindPictureTable(read, length, LoadAddress, hooks);
    if (!found) return false;
    TableOffset = *found;
    return true;
}

void TRepack::ReadTables(const FirmwareReader& firmware) {
    Announce(unpack::kPhaseReadTable);
    ImgTable = ReadPictureTable(firmware, TableOffset, LoadAddress, [this] { return Terminated(); });
    entriesRead_ = ImgTable.size();
    if (Terminated()) return;

    const std::uint32_t tableEnd = static_cast<std::uint32_t>(TableOffset + ImgTable.size() * kEntrySize);
    ScndTable = ReadSecondTable(firmware, ImgTable, tableEnd, LoadAddress);
}

void TRepack::SaveHeaderAndTables(platform::DirectoryListing& directory) {
    Announce(unpack::kPhaseSaveTables);
    WriteWorkFile(directory, kHeaderFileName, {HeaderBuffer});
    WriteWorkFile(directory, kImgTableFileName, {SerializeImgTable(ImgTable)});
    WriteWorkFile(directory, kScndTableFileName, {SerializeScndTable(ScndTable)});
}

void TRepack::SaveItems(const FirmwareReader& firmware, platform::DirectoryListing& directory) {
    Announce(unpack::kPhaseSavePictures);
    const FirmwareItems items(firmware, ImgTable, TableOffset, LoadAddress);
    for (std::size_t index = 0; index < ImgTable.size(); ++index) {
        if (Terminated()) return;
        const TImgEntry& entry = ImgTable[index];
        if (!entry.HasItem()) continue;

        // Copied in pieces: an item of any length costs one buffer.
        const ItemExtent item = items.Locate(index);
        const bool picture = item.kind == ItemKind::kPicture;
        const std::string name = picture ? PictureFileName(index) : RawItemFileName(index);
        const auto trailer = SerializeTrailer(entry.Width, entry.Height);
        const Bytes ownTrailer = picture ? Bytes(trailer) : Bytes();
        NoteIfEdited(directory, name, firmware, item.offset, item.length, ownTrailer);
        WriteWorkFile(directory, name, [&](platform::File& file) {
            firmware.ForEachPiece(item.offset, item.length, [&](Bytes piece) { file.Write(piece); });
            file.Write(ownTrailer);
        });
        ShowPercent(static_cast<std::uint8_t>(DivideRoundHalfEven(index * 100, ImgTable.size())));
    }
}

void TRepack::SaveFooterAndInfo(const FirmwareReader& firmware, platform::DirectoryListing& directory) {
    WriteWorkFile(directory, kFooterFileName, {firmware.Bytes(firmware.size() - kFooterSize, kFooterSize)});
    WriteWorkFile(directory, kInfoFileName, {SerializeFirmwareInfo({TableOffset, LoadAddress})});
}

void TRepack::Announce(const char* phase) {
    StatusText = phase;
    ProgressPercent = 0;
    Synchronize([this] { SyncProgress(); });
}

// The display changes only when the value does, so unchanged values are not
// sent to the main thread (a search reports every 10000 bytes).
void TRepack::ShowPercent(std::uint8_t percent) {
    if (percent == ProgressPercent) return;
    ProgressPercent = percent;
    Synchronize([this] { SyncProgress(); });
}

void TRepack::SyncProgress() {
    if (OnProgress) OnProgress(StatusText, ProgressPercent);
}

void TRepack::RepackTerminated() {
    try {
        FirmwareFile.Close();
    } catch (...) {
        // The file was only read, and may never have been opened.
    }
    if (OnFinished) OnFinished(*this);
}
