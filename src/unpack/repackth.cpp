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
#include "platform/mapped_file.h"
#include "platform/replacing_file_batch.h"
#include "platform/temporary_files.h"
#include "stale_item_files.h"
#include "table_search.h"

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
                            std::initializer_list<std::span<const std::uint8_t>> pieces) {
    const std::filesystem::path path = directory.PathFor(name);
    written_->Add(path, pieces);
    if (!directory.Contains(name)) directory.Add(name);
    writtenNames_.insert(platform::PathToUtf8(path.filename()));
}

void TRepack::Execute() {
    unpackResult_ = unpack::kSuccess;
    unpackDirError_.clear();
    createdUnpackDir_ = false;
    SetOnTerminate([this] { RepackTerminated(); });
    writtenNames_.clear();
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
    platform::SweepStaleTemporaryFiles(platform::PathFromUtf8(UnpackDir));
    // The search reads the file in chunks; the rest is read through a
    // mapping, so that only the header, the tables and the items are read
    // in. The size field (at most 4 GiB - 1) bounds the mapping.
    const std::uint64_t length = ReadU32(&HeaderBuffer[kSizeFieldOffset]);
    if (!LocateTable(length)) {
        if (!Terminated()) unpackResult_ = unpack::kTableNotFound;
        return false;
    }
    const platform::MappedFile mapped(FirmwareFile, length);
    const Bytes firmware = mapped.bytes();
    ReadTables(firmware);
    if (Terminated()) return false;

    platform::DirectoryListing directory(platform::PathFromUtf8(UnpackDir));
    SaveHeaderAndTables(directory);
    SaveItems(firmware, directory);
    if (Terminated()) return false;
    SaveFooterAndInfo(firmware, directory);
    return true;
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

void TRepack::ReadTables(std::span<const std::uint8_t> firmware) {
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

void TRepack::SaveItems(std::span<const std::uint8_t> firmware, platform::DirectoryListing& directory) {
    Announce(unpack::kPhaseSavePictures);
    const FirmwareItems items(firmware, ImgTable, TableOffset, LoadAddress);
    for (std::size_t index = 0; index < ImgTable.size(); ++index) {
        if (Terminated()) return;
        const TImgEntry& entry = ImgTable[index];
        if (!entry.HasItem()) continue;

        const ItemExtent item = items.Locate(index);
        const Bytes bytes = BytesAt(firmware, item.offset, item.length);
        if (item.kind == ItemKind::kPicture) {
            WriteWorkFile(directory, PictureFileName(index), {bytes, SerializeTrailer(entry.Width, entry.Height)});
        } else {
            WriteWorkFile(directory, RawItemFileName(index), {bytes});
        }
        ShowPercent(static_cast<std::uint8_t>(DivideRoundHalfEven(index * 100, ImgTable.size())));
    }
}

void TRepack::SaveFooterAndInfo(std::span<const std::uint8_t> firmware, platform::DirectoryListing& directory) {
    WriteWorkFile(directory, kFooterFileName, {BytesAt(firmware, firmware.size() - kFooterSize, kFooterSize)});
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
