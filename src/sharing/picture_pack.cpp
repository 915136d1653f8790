#include "picture_pack.h"

#include <algorithm>
#include <deque>
#include <map>

#include "codec/decoder.h"
#include "codec/picture_fingerprint.h"
#include "codec/pixel_runs.h"
#include "entry_pass.h"
#include "original_pictures.h"
#include "pack_manifest.h"
#include "pack_writing.h"
#include "picture_identity.h"
#include "platform/file.h"
#include "platform/output_path.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_facts.h"

namespace sharing {
namespace {

// A zip begins with a local file header.
constexpr std::uint8_t kZipSignature[] = {'P', 'K', 3, 4};

// What the first pass learns of an entry: its original picture's start
// fingerprint, and whether the folder's file differs from the original's
// in its bytes (only those are decoded).
struct EntryCompared {
    std::optional<std::uint64_t> startFingerprint;
    bool differs = false;
};

// A picture as its fingerprint and its hash tell it.
struct IdentifiedPicture {
    std::uint64_t fingerprint = 0;
    std::string hash;
};

// The originals' pictures by the fingerprints of their starts (the first
// pass makes those for every entry, cheaply). Whether two of them are the
// same picture is decided by their whole fingerprints, then their hashes,
// each worked out only for entries whose start agrees with one asked about.
class OriginalOccurrences {
public:
    OriginalOccurrences(const EntryPictureFiles& files, std::vector<std::optional<std::uint64_t>> starts)
        : files_(files), starts_(std::move(starts)) {
        for (std::size_t index = 0; index < starts_.size(); ++index) {
            if (starts_[index]) byStart_.emplace_back(*starts_[index], index);
        }
        std::sort(byStart_.begin(), byStart_.end());
    }

    // Where entry `index`, whose original picture is `original`, stands
    // among the entries showing that picture, when there are several.
    std::optional<std::size_t> OccurrenceOf(std::size_t index, const IdentifiedPicture& original) {
        if (!starts_.at(index)) return std::nullopt;
        // Entries of one start, in index order.
        const auto [first, last] = std::equal_range(byStart_.begin(), byStart_.end(), std::pair{*starts_[index], index},
                                                    [](const auto& a, const auto& b) { return a.first < b.first; });
        if (last - first < 2) return std::nullopt;
        std::size_t before = 0, same = 0;
        for (auto member = first; member != last; ++member) {
            if (member->second != index && !Shows(member->second, original)) continue;
            ++same;
            if (member->second < index) ++before;
        }
        if (same < 2) return std::nullopt;
        return before;
    }

private:
    // What is known of an original: its fingerprint once read, its hash
    // once a fingerprint agreed with it.
    struct Known {
        bool read = false;
        std::optional<std::uint64_t> fingerprint;
        std::optional<std::string> hash;
    };

    bool Shows(std::size_t index, const IdentifiedPicture& picture) {
        Known& known = known_[index];
        std::vector<std::uint8_t> file;
        if (!known.read) {
            files_.Read(index, file);
            known.fingerprint = codec::PictureFingerprint(file);
            known.read = true;
        }
        if (known.fingerprint != picture.fingerprint) return false;
        if (!known.hash) {
            if (file.empty()) files_.Read(index, file);
            known.hash = PictureHashOfFile(file).value_or("");
        }
        return *known.hash == picture.hash;
    }

    const EntryPictureFiles& files_;
    std::vector<std::optional<std::uint64_t>> starts_;  // by index
    std::vector<std::pair<std::uint64_t, std::size_t>> byStart_;
    std::map<std::size_t, Known> known_;
};

// A changed entry, compared by its pictures.
struct ChangedEntry {
    enum class Kind { kNotPicture, kSamePicture, kCarried } kind = Kind::kNotPicture;
    // Carried: the original picture's size and hash, the new C10 file and
    // its preview (not made in a dry run).
    std::uint16_t width = 0, height = 0;
    IdentifiedPicture original;
    std::vector<std::uint8_t> c10, preview;
};

// Entry `index`, whose files differ in their bytes, compared by its
// pictures: by their fingerprints, their hashes deciding where those agree;
// only a picture carried is decoded (for its preview).
ChangedEntry CompareChanged(std::size_t index, const EntryPictureFiles& originals, const EntryPictureFiles& folder,
                            bool withFiles) {
    std::vector<std::uint8_t> originalFile;
    ChangedEntry changed;
    originals.Read(index, originalFile);
    folder.Read(index, changed.c10);
    const auto before = codec::PictureFingerprint(originalFile), after = codec::PictureFingerprint(changed.c10);
    if (!before || !after) return changed;
    changed.original = {*before, *PictureHashOfFile(originalFile)};
    if (*before == *after && changed.original.hash == PictureHashOfFile(changed.c10)) {
        changed.kind = ChangedEntry::Kind::kSamePicture;
        return changed;
    }
    changed.kind = ChangedEntry::Kind::kCarried;
    const codec::C10Layout layout = codec::ReadC10Layout(originalFile, codec::kMaxDecodedPixels);
    changed.width = layout.width;
    changed.height = layout.height;
    if (withFiles) {
        changed.preview = PreviewPng(*DecodeC10File(changed.c10));
    } else {
        changed.c10.clear();
    }
    return changed;
}

// "<original>.bak" when it is the firmware `folder` was unpacked from.
std::optional<std::filesystem::path> LikelyOriginal(const std::filesystem::path& original,
                                                    const workdir::WorkDirectoryContents& folder) {
    std::filesystem::path backup = original;
    backup += ".bak";
    std::error_code error;
    if (!std::filesystem::is_regular_file(backup, error) || !IsFirmwareOf(backup, folder)) return std::nullopt;
    return backup;
}

}  // namespace

PackReport CreatePack(const std::filesystem::path& original, const std::filesystem::path& modified,
                      const std::filesystem::path& out, const PackOptions& options) {
    std::optional<platform::PathLock> writing;
    if (!options.dryRun) {
        platform::RefuseOutputOverInput(out, {original, modified});
        writing.emplace(out, platform::PathLock::Mode::kExclusive);
        platform::RefuseOtherKind(out, kZipSignature, "набор картинок (zip)", options.overwrite);
    }
    const platform::DirectoryListing listing = workdir::OpenWorkDirectory(modified);
    const platform::PathLock reading(modified, platform::PathLock::Mode::kShared);
    const workdir::WorkDirectoryContents folder = workdir::ReadWorkDirectory(listing);
    PackReport report;
    std::optional<OriginalPictures> read = ReadOriginalPictures(original, folder);
    if (!read) {
        report.outcome = PackOutcome::kNotTheFirmware;
        report.likelyOriginal = LikelyOriginal(original, folder);
        return report;
    }
    const EntryPictureFiles& originals = *read->files;
    const std::unique_ptr<const EntryPictureFiles> changedFiles = WorkDirectoryPictures(listing, folder.entries.size());
    const std::size_t count = std::min(originals.size(), changedFiles->size());

    // Files compared by their bytes first, the starts of the originals
    // fingerprinted on the way; only the files that differ are decoded.
    std::vector<std::optional<std::uint64_t>> starts(count);
    std::vector<std::size_t> differing;
    LookAtEach<EntryCompared>(
        count,
        [&](std::size_t index) {
            std::vector<std::uint8_t> before, after;
            const bool hasBefore = originals.Read(index, before), hasAfter = changedFiles->Read(index, after);
            return EntryCompared{hasBefore ? codec::PictureStartFingerprint(before) : std::nullopt,
                                 hasBefore != hasAfter || before != after};
        },
        [&](std::size_t index, EntryCompared& compared) {
            starts[index] = compared.startFingerprint;
            if (compared.differs) differing.push_back(index);
        });
    OriginalOccurrences occurrences(originals, std::move(starts));

    PackManifest manifest{options.name,
                          options.author,
                          read->sourceSize,
                          read->TakeSourceCrc(),
                          folder.info.TableOffset,
                          folder.info.LoadAddress,
                          {}};
    ZipFiles files;
    std::deque<ChangedEntry> carried;  // the files' bytes, where they stay until they are written
    LookAtEach<ChangedEntry>(
        differing.size(),
        [&](std::size_t k) { return CompareChanged(differing[k], originals, *changedFiles, !options.dryRun); },
        [&](std::size_t k, ChangedEntry& changed) {
            const std::size_t index = differing[k];
            if (changed.kind == ChangedEntry::Kind::kNotPicture) report.notPictures.push_back(index);
            if (changed.kind != ChangedEntry::Kind::kCarried) return;
            report.entries.push_back(index);
            if (options.dryRun) return;
            const std::optional<std::size_t> occurrence = occurrences.OccurrenceOf(index, changed.original);
            carried.push_back(std::move(changed));
            const ChangedEntry& kept = carried.back();
            AddPicture(manifest, files, PictureRecord(index, kept.width, kept.height, kept.original.hash, occurrence),
                       kept.c10, kept.preview);
        });
    report.pictures = report.entries.size();
    if (report.pictures == 0) {
        report.outcome = PackOutcome::kNoChange;
        report.likelyOriginal = LikelyOriginal(original, folder);
        return report;
    }
    if (options.dryRun) return report;
    WritePack(out, manifest, std::move(files));
    return report;
}

std::string PackNotWrittenText(const PackReport& report, const std::filesystem::path& original,
                               const std::filesystem::path& modified) {
    std::string text = report.outcome == PackOutcome::kNotTheFirmware
                           ? platform::PathToUtf8(original) + ": это не та прошивка, из которой распакован каталог " +
                                 platform::PathToUtf8(modified) + "."
                           : "Картинки каталога не отличаются от исходной прошивки: набор не создан.";
    if (report.likelyOriginal) {
        text +=
            " Исходный файл, вероятно, сохранён как " + platform::PathToUtf8(report.likelyOriginal->filename()) + ".";
    }
    return text;
}

}  // namespace sharing
