/*
 * Gives access to the pictures of an original, which is either a firmware file or a work
 * directory, once it is found to belong to the same firmware as a given folder. The match compares
 * the header, its size field aside, and then the picture sizes in table order. On a match the
 * caller gets an EntryPictureFiles that fetches one picture per Read(), from positions noted in
 * the firmware file or from the folder's item files. For a firmware file a checksum of the whole
 * file is computed on another thread meanwhile, so its reads share one mutex.
 */
#include "original_pictures.h"

#include <algorithm>
#include <mutex>

#include "codec/decoder.h"
#include "container/firmware_bytes.h"
#include "container/firmware_info.h"
#include "container/firmware_items.h"
#include "container/firmware_layout.h"
#include "container/firmware_tables.h"
#include "firmware_patch.h"
#include "patch/bps_patch.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/path_lock.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_files.h"

namespace sharing {
namespace {

using container::TImgEntry;

// Compares sizes only, so pictures whose pixels were edited still match. Both ends are passed to
// std::equal, so lists of 3 and 4 entries compare unequal instead of being read past the shorter
// one's end.
bool SameSizes(const std::vector<TImgEntry>& entries, const workdir::WorkDirectoryContents& folder) {
    return std::equal(
        entries.begin(), entries.end(), folder.entries.begin(), folder.entries.end(),
        [](const TImgEntry& a, const TImgEntry& b) { return a.Width == b.Width && a.Height == b.Height; });
}

// A picture of the firmware file: where its C10 bytes lie, and the size its
// trailer gets (length 0: the entry holds no picture).
struct PictureExtent {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// A firmware file read through positioned reads, one at a time; no longer
// than any firmware this program reads (so that no item of it is longer
// than that either).
class FirmwareFile {
public:
    explicit FirmwareFile(const std::filesystem::path& path)
        : file_(platform::File::OpenForReading(path)), length_(file_.Length()) {
        if (length_ > kLongestPatchedFile) throw platform::FileTooLarge(path, length_, kLongestPatchedFile);
    }

    std::uint64_t length() const { return length_; }

    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
        // The checksum task and a caller's Read() use the same file from different threads; the
        // lock keeps their reads apart.
        const std::lock_guard<std::mutex> lock(reading_);
        file_.ReadExactAt(offset, out.data(), out.size());
    }

    container::FirmwareReader Reader() const {
        // The reader's callback holds `this`, so a reader must not outlive the FirmwareFile it
        // came from.
        return container::FirmwareReader(
            length_, [this](std::uint64_t offset, std::span<std::uint8_t> out) { ReadAt(offset, out); });
    }

    // The file's header and tables at the folder's offset, when they are
    // those of `folder`'s firmware; nothing otherwise.
    std::optional<container::FirmwareTables> TablesOf(const workdir::WorkDirectoryContents& folder) const {
        const container::FirmwareReader reader = Reader();
        try {
            if (!container::SameHeaderBesideSizeField(
                    reader.Bytes(0, std::min<std::uint64_t>(length_, container::kHeaderSize)), folder.header)) {
                return std::nullopt;
            }
            container::FirmwareTables tables =
                container::ReadFirmwareTables(reader, folder.info.TableOffset, folder.info.LoadAddress);
            // A matching header does not settle it: the table read at the folder's offset must
            // also have as many entries, of the same sizes in the same order.
            if (!SameSizes(tables.entries, folder)) return std::nullopt;
            return tables;
        } catch (const platform::FileError&) {
            // Handlers are tried in order, so this one has to stay ahead of the runtime_error one,
            // or a failed read could pass for a file of another firmware.
            throw;  // the file cannot be read
        } catch (const std::runtime_error&) {
            return std::nullopt;  // tables that run past the end, or too long a table: not this firmware
        }
    }

    std::uint32_t Crc32() const {
        std::uint32_t crc = 0;
        // Each piece continues from the checksum of those before it, so the result is that of the
        // whole file in one run.
        Reader().ForEachPiece(0, length_, [&](std::span<const std::uint8_t> piece) { crc = patch::Crc32(piece, crc); });
        return crc;
    }

private:
    // Mutable, like the mutex, because the const ReadAt() works through it.
    mutable platform::File file_;
    std::uint64_t length_;
    mutable std::mutex reading_;
};

class FirmwarePictures : public EntryPictureFiles {
public:
    FirmwarePictures(std::unique_ptr<FirmwareFile> file, const container::FirmwareTables& tables)
        : file_(std::move(file)) {
        const container::FirmwareReader reader = file_->Reader();
        const container::FirmwareItems items = tables.Items(reader);
        // New extents have length 0, so the entries skipped below, without an item or with one of
        // another kind, need no mark of their own for Read() to return false.
        extents_.resize(tables.entries.size());
        for (std::size_t index = 0; index < tables.entries.size(); ++index) {
            const TImgEntry& entry = tables.entries[index];
            if (!entry.HasItem()) continue;
            const container::ItemExtent item = items.Locate(index);
            if (item.kind != container::ItemKind::kPicture) continue;
            // The length limit on the file is 268,435,456 bytes, so the length of an item lying
            // within it fits 32 bits.
            extents_[index] = {item.offset, static_cast<std::uint32_t>(item.length), entry.Width, entry.Height};
        }
    }

    std::size_t size() const override { return extents_.size(); }

    bool Read(std::size_t index, std::vector<std::uint8_t>& out) const override {
        const PictureExtent& extent = extents_.at(index);
        out.clear();
        if (extent.length == 0) return false;
        // The picture's bytes come first and the trailer right behind them: with a length of
        // 1,000, the file fills bytes 0 to 999 and the trailer starts at 1,000. Its width and
        // height come from the table entry.
        out.resize(extent.length + codec::kTrailerSize);
        file_->ReadAt(extent.offset, std::span(out.data(), extent.length));
        const auto trailer = container::SerializeTrailer(extent.width, extent.height);
        std::copy(trailer.begin(), trailer.end(), out.begin() + extent.length);
        return true;
    }

private:
    std::unique_ptr<FirmwareFile> file_;
    std::vector<PictureExtent> extents_;
};

// Keeps a reference to the listing, not a copy, so whoever creates one must keep the listing alive
// as long.
class FolderPictureFiles : public EntryPictureFiles {
public:
    FolderPictureFiles(const platform::DirectoryListing& listing, std::size_t entries)
        : listing_(listing), size_(entries) {}

    std::size_t size() const override { return size_; }

    bool Read(std::size_t index, std::vector<std::uint8_t>& out) const override {
        out.clear();
        const std::optional<workdir::ItemFile> file = workdir::FindItemFile(listing_, index);
        // An item file of another kind counts as no picture, and `out` stays empty.
        if (!file || file->kind != container::ItemKind::kPicture) return false;
        out = platform::ReadWholeFileUpTo(file->path, codec::kLongestC10File);
        return true;
    }

private:
    const platform::DirectoryListing& listing_;
    std::size_t size_;
};

// A work directory as the original: its own listing, held with a shared
// lock for as long as its pictures are read.
class OriginalFolderPictures : public EntryPictureFiles {
public:
    OriginalFolderPictures(platform::DirectoryListing listing, const std::filesystem::path& path)
        : listing_(std::move(listing)),
          lock_(path, platform::PathLock::Mode::kShared),
          contents_(workdir::ReadWorkDirectory(listing_)),
          files_(listing_, contents_.entries.size()) {}

    std::size_t size() const override { return files_.size(); }
    bool Read(std::size_t index, std::vector<std::uint8_t>& out) const override { return files_.Read(index, out); }
    const workdir::WorkDirectoryContents& contents() const { return contents_; }

private:
    // The order of these members matters: the contents are read only once the lock is held, and
    // files_ refers to the listing_ member, not to the moved-from parameter. Destruction runs
    // backwards, so the lock outlasts files_ and contents_.
    platform::DirectoryListing listing_;
    platform::PathLock lock_;
    workdir::WorkDirectoryContents contents_;
    FolderPictureFiles files_;
};

bool IsDirectory(const std::filesystem::path& path) {
    // With an error code, a path that cannot be examined gives false instead of throwing, and the
    // callers then open it as a firmware file.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A work directory as the original: nothing when it is not of `folder`'s
// firmware.
std::unique_ptr<OriginalFolderPictures> OpenOriginalFolder(const std::filesystem::path& original,
                                                           const workdir::WorkDirectoryContents& folder) {
    auto pictures = std::make_unique<OriginalFolderPictures>(workdir::OpenWorkDirectory(original), original);
    const workdir::WorkDirectoryContents& contents = pictures->contents();
    if (!container::SameHeaderBesideSizeField(contents.header, folder.header) || !SameSizes(contents.entries, folder)) {
        // Returning here destroys `pictures`, which also releases its shared lock.
        return nullptr;
    }
    return pictures;
}

}  // namespace

std::unique_ptr<const EntryPictureFiles> WorkDirectoryPictures(const platform::DirectoryListing& listing,
                                                               std::size_t entries) {
    return std::make_unique<FolderPictureFiles>(listing, entries);
}

// False means another firmware; a file over the length limit throws instead. A folder's lock is
// held only during this call.
bool IsFirmwareOf(const std::filesystem::path& original, const workdir::WorkDirectoryContents& folder) {
    if (IsDirectory(original)) return OpenOriginalFolder(original, folder) != nullptr;
    return FirmwareFile(original).TablesOf(folder).has_value();
}

std::optional<OriginalPictures> ReadOriginalPictures(const std::filesystem::path& original,
                                                     const workdir::WorkDirectoryContents& folder) {
    if (IsDirectory(original)) {
        std::unique_ptr<OriginalFolderPictures> pictures = OpenOriginalFolder(original, folder);
        if (!pictures) return std::nullopt;
        // A folder is no single file, so the length and the checksum stay empty.
        return OriginalPictures{std::move(pictures), {}, {}};
    }
    auto file = std::make_unique<FirmwareFile>(original);
    const std::optional<container::FirmwareTables> tables = file->TablesOf(folder);
    if (!tables) return std::nullopt;
    // Taken before `file` is moved from, since it is null afterwards. The move hands over the
    // pointer only; the FirmwareFile stays at its address, so the reference holds while the
    // pictures live.
    const FirmwareFile& firmware = *file;
    OriginalPictures read{std::make_unique<FirmwarePictures>(std::move(file), *tables), firmware.length(), {}};
    // Runs while the caller already reads pictures. An error in the task is kept in the future and
    // raised when its result is asked for.
    read.sourceCrc = std::async(std::launch::async, [&firmware] { return firmware.Crc32(); });
    return read;
}

}  // namespace sharing
