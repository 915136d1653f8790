#include "picture_pack.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "codec/decoder.h"
#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "original_pictures.h"
#include "pack_manifest.h"
#include "picture_identity.h"
#include "pictures/picture_files.h"
#include "platform/file.h"
#include "platform/interruption.h"
#include "platform/output_path.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_edit.h"
#include "workdir/work_directory_facts.h"
#include "workdir/work_directory_files.h"
#include "zip_archive.h"

namespace sharing {
namespace {

using ZipFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// A pack is read whole: no longer than this.
constexpr std::uint64_t kLongestPack = std::uint64_t{512} << 20;
// A zip begins with a local file header.
constexpr std::uint8_t kZipSignature[] = {'P', 'K', 3, 4};
// The name of every undo pack begins so.
constexpr const char* kUndoNamePrefix = "Отмена: ";

using SharedPicture = std::shared_ptr<const codec::DecodedPicture>;

// Files decoded on demand, each distinct one once (null: no picture, or one
// that does not decode).
class PictureDecoder {
public:
    SharedPicture operator()(const SharedBytes& file) {
        if (!file) return nullptr;
        const auto known = decoded_.find(file.get());
        if (known != decoded_.end()) return known->second;
        platform::ThrowIfInterrupted();
        auto made = DecodeC10File(*file);
        SharedPicture picture = made ? std::make_shared<const codec::DecodedPicture>(std::move(*made)) : nullptr;
        decoded_.emplace(file.get(), picture);
        return picture;
    }

private:
    std::map<const std::vector<std::uint8_t>*, SharedPicture> decoded_;
};

bool SameContent(const SharedBytes& a, const SharedBytes& b) { return a && b ? *a == *b : a == b; }

// Each distinct file decoded and hashed once, its picture let go at once:
// the hashes of a whole firmware's pictures in little memory (empty: no
// picture).
std::vector<std::string> PictureHashes(const PictureFiles& files) {
    std::vector<std::string> hashes(files.size());
    std::map<const std::vector<std::uint8_t>*, std::string> hashed;
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (!files[index]) continue;
        const auto known = hashed.find(files[index].get());
        if (known != hashed.end()) {
            hashes[index] = known->second;
            continue;
        }
        platform::ThrowIfInterrupted();
        const auto picture = DecodeC10File(*files[index]);
        hashes[index] = hashed.emplace(files[index].get(), picture ? PictureHash(*picture) : "").first->second;
    }
    return hashes;
}

// For each picture hash, the entries that show it, in index order.
struct Occurrences {
    std::vector<std::string> hashes;  // by index; empty: no picture
    std::map<std::string, std::vector<std::size_t>> entries;

    explicit Occurrences(std::vector<std::string> byIndex) : hashes(std::move(byIndex)) {
        for (std::size_t index = 0; index < hashes.size(); ++index) {
            if (!hashes[index].empty()) entries[hashes[index]].push_back(index);
        }
    }

    // The entries that show the picture `hash`, in index order.
    std::vector<std::size_t> Showing(const std::string& hash) const {
        const auto found = entries.find(hash);
        return found == entries.end() ? std::vector<std::size_t>{} : found->second;
    }

    // Where entry `index` stands among the entries of its picture, when
    // there are several.
    std::optional<std::size_t> OccurrenceOf(std::size_t index) const {
        const auto& same = entries.at(hashes[index]);
        if (same.size() < 2) return std::nullopt;
        return static_cast<std::size_t>(std::find(same.begin(), same.end(), index) - same.begin());
    }
};

// A work directory's pictures as apply needs them: every one hashed (kept
// as its hash alone), and decoded again only for the entries it touches.
struct FolderPictures {
    const PictureFiles& files;
    Occurrences occurrences;
    mutable PictureDecoder decode;

    explicit FolderPictures(const PictureFiles& pictureFiles)
        : files(pictureFiles), occurrences(PictureHashes(pictureFiles)) {}
    std::size_t size() const { return files.size(); }
    bool HasPicture(std::size_t index) const { return !occurrences.hashes[index].empty(); }
    SharedPicture Picture(std::size_t index) const { return decode(files[index]); }
};

PackPicture Record(std::size_t index, const codec::DecodedPicture& original, const Occurrences& occurrences) {
    PackPicture record;
    record.index = index;
    record.width = static_cast<std::uint16_t>(original.bitmap.width());
    record.height = static_cast<std::uint16_t>(original.bitmap.height());
    record.original = occurrences.hashes[index];
    record.occurrence = occurrences.OccurrenceOf(index);
    record.file = "pictures/" + workdir::PictureFileName(index);
    record.preview = "pictures/Img" + std::to_string(index) + ".png";
    return record;
}

// Adds a picture's record and files to a pack.
void AddPicture(PackManifest& manifest, ZipFiles& files, PackPicture record, const std::vector<std::uint8_t>& c10,
                const codec::DecodedPicture& shown) {
    files.emplace_back(record.file, c10);
    files.emplace_back(record.preview,
                       pictures::EncodePictureBytes(shown.bitmap, pictures::PictureFormat::Png, shown.transparent));
    manifest.pictures.push_back(std::move(record));
}

std::vector<std::uint8_t> PackBytes(const PackManifest& manifest, ZipFiles files) {
    const std::string json = ManifestJson(manifest);
    files.insert(files.begin(), {kManifestName, std::vector<std::uint8_t>(json.begin(), json.end())});
    return MakeStoredZip(files);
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
    workdir::WorkDirectoryContents folder;
    PictureFiles changedFiles;
    {
        const platform::PathLock reading(modified, platform::PathLock::Mode::kShared);
        folder = workdir::ReadWorkDirectory(listing);
        changedFiles = WorkDirectoryPictures(listing);
    }
    const container::FirmwareInfo& info = folder.info;
    PackReport report;
    const std::optional<OriginalPictures> read = ReadOriginalPictures(original, folder);
    if (!read) {
        report.outcome = PackOutcome::kNotTheFirmware;
        report.likelyOriginal = LikelyOriginal(original, folder);
        return report;
    }
    const OriginalPictures& originals = *read;
    // Files compared by their bytes first; only those that differ are
    // decoded and kept, the others only hashed.
    const Occurrences occurrences(PictureHashes(originals.files));
    PictureDecoder decode;

    PackManifest manifest{options.name,
                          options.author,
                          originals.sourceSize,
                          originals.sourceCrc,
                          info.TableOffset,
                          info.LoadAddress,
                          {}};
    ZipFiles files;
    for (std::size_t index = 0; index < std::min(originals.files.size(), changedFiles.size()); ++index) {
        if (SameContent(changedFiles[index], originals.files[index])) continue;
        const SharedPicture before = decode(originals.files[index]), after = decode(changedFiles[index]);
        if (!before || !after) {
            report.notPictures.push_back(index);
            continue;
        }
        if (codec::SamePicture(*before, *after)) continue;
        report.entries.push_back(index);
        if (options.dryRun) continue;
        AddPicture(manifest, files, Record(index, *before, occurrences), *changedFiles[index], *after);
    }
    report.pictures = report.entries.size();
    if (report.pictures == 0) {
        report.outcome = PackOutcome::kNoChange;
        report.likelyOriginal = LikelyOriginal(original, folder);
        return report;
    }
    if (options.dryRun) return report;
    platform::ReplaceWholeFile(out, {PackBytes(manifest, std::move(files))});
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

namespace {

// A pack read from its file.
struct Pack {
    std::vector<std::uint8_t> bytes;
    PackManifest manifest;
};

// A pack read whole; every refusal names the file.
Pack ReadPack(const std::filesystem::path& path) {
    Pack pack{platform::ReadWholeFileUpTo(path, kLongestPack), {}};
    try {
        const ZipReader zip(pack.bytes);
        const auto manifest = zip.Read(kManifestName, kLongestManifest);
        if (!manifest) throw std::runtime_error("в архиве нет manifest.json: это не набор картинок");
        pack.manifest = ParseManifest(std::string(manifest->begin(), manifest->end()));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(platform::PathToUtf8(path) + ": " + e.what());
    }
    return pack;
}

// Whether `path` holds an undo pack of this tool.
bool IsUndoPack(const std::filesystem::path& path) {
    try {
        return ReadPack(path).manifest.name.starts_with(kUndoNamePrefix);
    } catch (const std::exception&) {
        return false;
    }
}

// "<work>.undo.zip" beside the folder, or with a number when that exists.
std::filesystem::path FreeUndoName(const std::filesystem::path& folder) {
    for (int number = 1;; ++number) {
        const std::string suffix = number == 1 ? ".undo.zip" : ".undo-" + std::to_string(number) + ".zip";
        std::filesystem::path name = folder;
        name += suffix;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
    }
}

// A file of the pack, read and decoded once however many records name it.
struct PackFile {
    std::vector<std::uint8_t> c10;  // kept only when it decodes
    std::optional<codec::DecodedPicture> picture;
    std::string hash;     // the picture's
    std::string refusal;  // why it is not taken: empty when it is
};
using SharedPackFile = std::shared_ptr<const PackFile>;

// A pack picture that goes to an entry.
struct Placement {
    std::size_t packIndex = 0;
    std::size_t entry = 0;
    SharedPackFile file;
    workdir::EntryReplacement replacement;  // the pack's C10 file as the entry's new file
};

// Entry N's picture file as it is now (workdir::ReadEntryPicture).
using EntryPictureReader = std::function<workdir::EntryPicture(std::size_t entry)>;

// Why the entry's picture cannot take the pack's: "у записи N другой
// размер: …" when the sizes differ, as the replacement rules refuse it.
std::string OtherSize(std::size_t entry, const pictures::Bitmap& there, const pictures::Bitmap& picture) {
    return "у записи " + std::to_string(entry) + " другой размер: " + std::to_string(there.width()) + " x " +
           std::to_string(there.height()) + ", а у картинки набора " + std::to_string(picture.width()) + " x " +
           std::to_string(picture.height());
}

// A pack picture read, with the entries the pairing may give it.
struct PackRecord {
    const PackPicture* record = nullptr;
    SharedPackFile file;
    // The `occurrence`-th entry that shows the original.
    std::optional<std::size_t> byOriginal;
    // The same, entries that already show the new picture counted as
    // showing the original: where an earlier apply of this pack put it.
    std::optional<std::size_t> byOriginalOrNew;
};

std::optional<std::size_t> Nth(const std::vector<std::size_t>& entries, std::size_t occurrence) {
    if (occurrence >= entries.size()) return std::nullopt;
    return entries[occurrence];
}

// The size a C10 file's trailer gives, read without decoding it.
std::optional<std::pair<std::uint16_t, std::uint16_t>> TrailerSize(const std::vector<std::uint8_t>& c10) {
    if (c10.size() < codec::kTrailerSize) return std::nullopt;
    const std::uint8_t* trailer = c10.data() + c10.size() - codec::kTrailerSize;
    return std::pair{container::ReadU16(trailer), container::ReadU16(trailer + 2)};
}

// A file of the pack, decoded unless its trailer is larger than any entry
// can be (it could match nothing).
PackFile ReadPackFile(const std::string& name, const ZipReader& zip) {
    PackFile file;
    auto c10 = zip.Read(name, codec::kLongestC10File);
    if (!c10) {
        file.refusal = "в наборе нет файла " + name;
        return file;
    }
    const auto size = TrailerSize(*c10);
    if (size && (size->first > container::kMaxPictureSide || size->second > container::kMaxPictureSide)) {
        file.refusal = name + ": картинка " + std::to_string(size->first) + " x " + std::to_string(size->second) +
                       " больше любой записи (не больше 128 точек по стороне)";
        return file;
    }
    file.picture = DecodeC10File(*c10);
    if (!file.picture) {
        file.refusal = name + " в наборе не картинка C10";
        return file;
    }
    file.hash = PictureHash(*file.picture);
    file.c10 = std::move(*c10);
    return file;
}

PackRecord ReadRecord(const PackPicture& record, const ZipReader& zip, const Occurrences& occurrences,
                      std::map<std::string, SharedPackFile>& files) {
    platform::ThrowIfInterrupted();
    SharedPackFile& file = files[record.file];
    if (!file) file = std::make_shared<const PackFile>(ReadPackFile(record.file, zip));
    PackRecord read{&record, file, {}, {}};
    if (!file->picture) return read;
    const std::size_t occurrence = record.occurrence.value_or(0);
    std::vector<std::size_t> places = occurrences.Showing(record.original);
    read.byOriginal = Nth(places, occurrence);
    const std::vector<std::size_t> done = occurrences.Showing(file->hash);
    places.insert(places.end(), done.begin(), done.end());
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    read.byOriginalOrNew = Nth(places, occurrence);
    return read;
}

bool ShowsNewPicture(const PackRecord& read, const std::optional<std::size_t>& entry, const Occurrences& occurrences) {
    return entry && occurrences.hashes[*entry] == read.file->hash;
}

// Where each of the pack's pictures goes in a folder whose pictures are
// `current`: the report's lines, and the pictures to write. When every
// picture of the pack already stands where an earlier apply of it put it,
// the pack is applied: each is reported as there and nothing is written.
// Otherwise each goes to the entry of its original; one whose original is
// no longer there but whose entry shows it already is reported as there
// (the folder cannot tell an entry that showed the new picture from the
// start from one that an apply gave it, so an original still present wins).
std::vector<Placement> PlacePictures(const Pack& pack, const ZipReader& zip, const FolderPictures& current,
                                     const EntryPictureReader& entryPicture, const ApplyOptions& options,
                                     ApplyReport& report) {
    const Occurrences& occurrences = current.occurrences;
    std::vector<PackRecord> records;
    std::map<std::string, SharedPackFile> files;
    for (const PackPicture& record : pack.manifest.pictures) {
        records.push_back(ReadRecord(record, zip, occurrences, files));
    }
    const bool anyReadable = std::any_of(records.begin(), records.end(),
                                         [](const PackRecord& read) { return read.file->picture.has_value(); });
    const bool applied = anyReadable && std::all_of(records.begin(), records.end(), [&](const PackRecord& read) {
                             return !read.file->picture || ShowsNewPicture(read, read.byOriginalOrNew, occurrences);
                         });

    std::vector<Placement> placements;
    std::vector<bool> taken(current.size(), false);
    for (const PackRecord& read : records) {
        const PackPicture& record = *read.record;
        ApplyReport::Line line{record.index, 0, {}, {}};
        if (read.file->picture) line.picture = {read.file, &*read.file->picture};
        if (!read.file->picture) {
            line.reason = read.file->refusal;
            report.refused.push_back(line);
            continue;
        }
        // By the original's content; else, when asked, at the pack's own index.
        std::optional<std::size_t> entry = applied ? read.byOriginalOrNew : read.byOriginal;
        if (!entry && ShowsNewPicture(read, read.byOriginalOrNew, occurrences)) entry = read.byOriginalOrNew;
        if (!entry && options.byIndex && record.index < current.size() && current.HasPicture(record.index)) {
            entry = record.index;
        }
        if (!entry) {
            line.reason = "её исходной картинки нет в этом каталоге";
            report.notFound.push_back(line);
            continue;
        }
        if (ShowsNewPicture(read, entry, occurrences) && !taken[*entry]) {
            taken[*entry] = true;
            line.entry = *entry;
            report.alreadyThere.push_back(line);
            continue;
        }
        // Put in by the rules every replacement follows, the pack's file
        // taken byte for byte.
        workdir::EntryReplacement replacement;
        try {
            replacement = workdir::PrepareC10Replacement(entryPicture(*entry), *read.file->picture, read.file->c10);
        } catch (const workdir::PictureSizeDiffers&) {
            line.reason = OtherSize(*entry, current.Picture(*entry)->bitmap, read.file->picture->bitmap);
        } catch (const workdir::ReplaceRefused& e) {
            line.reason = e.what();
        }
        if (!line.reason.empty()) {
            report.refused.push_back(line);
            continue;
        }
        if (taken[*entry]) {
            line.reason = "запись " + std::to_string(*entry) + " уже получает другую картинку набора";
            report.refused.push_back(line);
            continue;
        }
        taken[*entry] = true;
        line.entry = *entry;
        if (!replacement.warning.empty()) report.warnings.push_back({record.index, *entry, replacement.warning, {}});
        if (replacement.unchanged) {
            report.alreadyThere.push_back(line);
            continue;
        }
        report.applied.push_back(line);
        placements.push_back({record.index, *entry, read.file, std::move(replacement)});
    }
    return placements;
}

// Whether every file an apply meant to replace still holds what it held.
bool NothingReplaced(const ApplyReport& report) {
    return std::all_of(report.replaced.begin(), report.replaced.end(), [](const ApplyReport::ReplacedFile& file) {
        try {
            return platform::ReadWholeFileUpTo(file.path, codec::kLongestC10File) == file.before;
        } catch (const std::exception&) {
            return false;
        }
    });
}

// The pack that puts the old pictures back, matched by the new ones as
// they will stand.
std::vector<std::uint8_t> UndoPack(const Pack& pack, const container::FirmwareInfo& info,
                                   const PictureFiles& currentFiles, const FolderPictures& current,
                                   const std::vector<Placement>& placements) {
    std::vector<std::string> after = current.occurrences.hashes;
    for (const Placement& placement : placements) after[placement.entry] = placement.file->hash;
    const Occurrences afterwards(std::move(after));
    PackManifest undo{
        kUndoNamePrefix + pack.manifest.name, pack.manifest.author, {}, {}, info.TableOffset, info.LoadAddress, {}};
    ZipFiles files;
    for (const Placement& placement : placements) {
        AddPicture(undo, files, Record(placement.entry, *placement.file->picture, afterwards),
                   *currentFiles[placement.entry], *current.Picture(placement.entry));
    }
    return PackBytes(undo, std::move(files));
}

// Where apply writes its undo pack (ApplyOptions::undoFile).
std::filesystem::path UndoPackPath(const std::filesystem::path& workDir, const std::filesystem::path& given) {
    if (given.empty()) {
        // Beside the folder as it was named ("work" gives "work.undo.zip"),
        // or by its real name where the name says nothing ("." or "..").
        const std::filesystem::path folder = workDir.has_filename() ? workDir : workDir.parent_path();
        const bool plain = folder.has_filename() && folder.filename() != "." && folder.filename() != "..";
        return FreeUndoName(plain ? folder : std::filesystem::canonical(workDir));
    }
    const std::string name = platform::PathToUtf8(given);
    std::error_code error;
    if (platform::IsInFolder(given, workDir)) {
        throw platform::OutputRefused(name + ": файл отмены не может лежать в каталоге " +
                                      platform::PathToUtf8(workDir) + "; укажите другое имя");
    }
    if (std::filesystem::exists(given, error) && !IsUndoPack(given)) {
        throw platform::OutputRefused(name + ": это не набор отмены c100pic; укажите другое имя");
    }
    return given;
}

}  // namespace

namespace {

// Where the pack's pictures go in a work directory held as `held`.
std::vector<Placement> PlanApply(const Pack& pack, const ZipReader& zip, const workdir::HeldWorkDirectory& held,
                                 const FolderPictures& current, const ApplyOptions& options, ApplyReport& report) {
    report.packName = pack.manifest.name;
    report.packAuthor = pack.manifest.author;
    const EntryPictureReader entryPicture = [&held](std::size_t entry) {
        return workdir::ReadEntryPicture(held.listing, held.table, entry);
    };
    return PlacePictures(pack, zip, current, entryPicture, options, report);
}

}  // namespace

ApplyReport ApplyPack(const std::filesystem::path& packFile, const std::filesystem::path& workDir,
                      const ApplyOptions& options) {
    const std::filesystem::path undoFile =
        options.dryRun ? std::filesystem::path() : UndoPackPath(workDir, options.undoFile);
    const Pack pack = ReadPack(packFile);
    const ZipReader zip(pack.bytes);
    ApplyReport report;
    if (options.dryRun) {
        const workdir::HeldWorkDirectory held = workdir::HoldWorkDirectory(workDir, platform::PathLock::Mode::kShared);
        const PictureFiles files = WorkDirectoryPictures(held.listing);
        PlanApply(pack, zip, held, FolderPictures(files), options, report);
        return report;
    }
    workdir::WorkDirectoryEdit edit(workDir);
    const workdir::HeldWorkDirectory& held = edit.held();
    const PictureFiles currentFiles = WorkDirectoryPictures(held.listing);
    const FolderPictures current(currentFiles);
    const std::vector<Placement> placements = PlanApply(pack, zip, held, current, options, report);
    if (placements.empty()) return report;

    // Every new picture staged (a full disk fails here) before the undo pack
    // is written, and the undo pack before any picture moves.
    for (const Placement& placement : placements) {
        edit.Stage(placement.replacement);
        report.replaced.push_back({placement.entry, placement.replacement.target, *currentFiles[placement.entry]});
    }
    const platform::PathLock undoWriting(undoFile, platform::PathLock::Mode::kExclusive);
    platform::ReplaceWholeFile(
        undoFile, {UndoPack(pack, workdir::ReadFirmwareInfo(held.listing), currentFiles, current, placements)});
    try {
        edit.Commit();
    } catch (...) {
        if (NothingReplaced(report)) {
            std::error_code ignored;
            std::filesystem::remove(undoFile, ignored);
        }
        throw;
    }
    report.undoFile = undoFile;
    return report;
}

}  // namespace sharing
