#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "codec/decoder.h"
#include "codec/picture_fingerprint.h"
#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "entry_pass.h"
#include "original_pictures.h"
#include "pack_manifest.h"
#include "pack_writing.h"
#include "picture_identity.h"
#include "picture_pack.h"
#include "platform/file.h"
#include "platform/interruption.h"
#include "platform/large_buffer.h"
#include "platform/output_path.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_edit.h"
#include "workdir/work_directory_facts.h"
#include "zip_archive.h"

namespace sharing {
namespace {

// A pack is read whole: no longer than this.
constexpr std::uint64_t kLongestPack = std::uint64_t{512} << 20;
// The name of every undo pack begins so.
constexpr const char* kUndoNamePrefix = "Отмена: ";

using PictureSize = std::pair<std::uint16_t, std::uint16_t>;

// A pack read from its file, whole, into a buffer that is not cleared
// first (in huge pages where the system has them: a pack of thousands of
// pictures is tens of MB).
struct Pack {
    platform::LargeArray<std::uint8_t> buffer;
    std::size_t size = 0;
    PackManifest manifest;

    std::span<const std::uint8_t> bytes() const { return {buffer.get(), size}; }
};

// Every refusal names the file.
Pack ReadPack(const std::filesystem::path& path) {
    Pack pack;
    platform::File file = platform::File::OpenForReading(path);
    const std::uint64_t length = file.Length();
    if (length > kLongestPack) throw platform::FileTooLarge(path, length, kLongestPack);
    pack.size = static_cast<std::size_t>(length);
    pack.buffer = platform::AllocateLarge<std::uint8_t>(pack.size);
    file.ReadExactAt(0, pack.buffer.get(), pack.size);
    try {
        const ZipReader zip(pack.bytes());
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

// The size a C10 file's trailer gives, read without decoding it.
std::optional<PictureSize> TrailerSize(const std::vector<std::uint8_t>& c10) {
    if (c10.size() < codec::kTrailerSize) return std::nullopt;
    const std::uint8_t* trailer = c10.data() + c10.size() - codec::kTrailerSize;
    return PictureSize{container::ReadU16(trailer), container::ReadU16(trailer + 2)};
}

// For each picture hash, the entries that show it, in index order.
struct Occurrences {
    std::vector<std::string> hashes;  // by index; empty: no picture (or none of the sizes looked at)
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

// A work directory's pictures as apply needs them: the hash of each one of
// a size the pack deals in (no other can match), read in one pass on both
// cores; the files themselves are read again only where they are needed.
struct FolderPictures {
    const EntryPictureFiles& files;
    Occurrences occurrences;

    FolderPictures(const EntryPictureFiles& pictureFiles, const std::set<PictureSize>& sizes)
        : files(pictureFiles), occurrences(HashesOf(pictureFiles, sizes)) {}

    std::size_t size() const { return files.size(); }

    // Whether entry `index` holds a whole C10 picture.
    bool HasPicture(std::size_t index) const {
        if (!occurrences.hashes[index].empty()) return true;
        std::vector<std::uint8_t> file;
        return files.Read(index, file) && codec::PictureFingerprint(file).has_value();
    }

private:
    static std::vector<std::string> HashesOf(const EntryPictureFiles& files, const std::set<PictureSize>& sizes) {
        std::vector<std::string> hashes(files.size());
        LookAtEach<std::string>(
            files.size(),
            [&](std::size_t index) {
                std::vector<std::uint8_t> file;
                if (!files.Read(index, file)) return std::string();
                const std::optional<PictureSize> size = TrailerSize(file);
                if (!size || !sizes.contains(*size)) return std::string();
                return PictureHashOfFile(file).value_or("");
            },
            [&](std::size_t index, std::string& hash) { hashes[index] = std::move(hash); });
        return hashes;
    }
};

// A file of the pack, read and hashed once however many records name it.
struct PackFile {
    std::vector<std::uint8_t> c10;  // kept only when it is a picture
    std::string hash;               // the picture's
    PictureSize size{};
    std::shared_ptr<const codec::DecodedPicture> picture;  // dry runs only: the report shows it
    std::string refusal;                                   // why it is not taken: empty when it is
    bool usable() const { return refusal.empty(); }
};
using SharedPackFile = std::shared_ptr<const PackFile>;

// A file of the pack as the zip gives it, refused when it is missing or its
// trailer is larger than any entry can be (it could match nothing).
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
    file.c10 = std::move(*c10);
    return file;
}

// The same file hashed (and decoded for the report, when asked), or
// refused when it is no whole C10 picture.
PackFile Hashed(PackFile file, const std::string& name, bool withPicture) {
    if (!file.usable()) return file;
    const std::optional<std::string> hash = PictureHashOfFile(file.c10);
    if (!hash) {
        file.refusal = name + " в наборе не картинка C10";
        file.c10.clear();
        return file;
    }
    file.hash = *hash;
    file.size = *TrailerSize(file.c10);
    if (withPicture) file.picture = std::make_shared<const codec::DecodedPicture>(*DecodeC10File(file.c10));
    return file;
}

// Each file the records name, read and hashed on both cores (the zip
// itself read by one at a time).
std::map<std::string, SharedPackFile> ReadPackFiles(const PackManifest& manifest, const ZipReader& zip,
                                                    bool withPictures) {
    std::vector<std::string> names;
    for (const PackPicture& record : manifest.pictures) names.push_back(record.file);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::mutex reading;
    std::map<std::string, SharedPackFile> byName;
    LookAtEach<PackFile>(
        names.size(),
        [&](std::size_t k) {
            PackFile file;
            {
                const std::lock_guard<std::mutex> lock(reading);
                file = ReadPackFile(names[k], zip);
            }
            return Hashed(std::move(file), names[k], withPictures);
        },
        [&](std::size_t k, PackFile& file) { byName[names[k]] = std::make_shared<const PackFile>(std::move(file)); });
    return byName;
}

// The sizes of the pictures a pack replaces and puts in.
std::set<PictureSize> SizesOf(const PackManifest& manifest, const std::map<std::string, SharedPackFile>& files) {
    std::set<PictureSize> sizes;
    for (const PackPicture& record : manifest.pictures) sizes.emplace(record.width, record.height);
    for (const auto& [name, file] : files) {
        if (file->usable()) sizes.insert(file->size);
    }
    return sizes;
}

// A pack picture, with the entries the pairing may give it.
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

PackRecord PairRecord(const PackPicture& record, const SharedPackFile& file, const Occurrences& occurrences) {
    PackRecord read{&record, file, {}, {}};
    if (!file->usable()) return read;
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

// Entry N's picture file as it is now (workdir::ReadEntryPicture).
using EntryPictureReader = std::function<workdir::EntryPicture(std::size_t entry)>;

// A pack picture put on its entry by the rules every replacement follows,
// the pack's file taken byte for byte; or why it is refused.
struct PreparedPicture {
    std::optional<workdir::EntryReplacement> replacement;
    std::vector<std::uint8_t> before;   // the entry's file as it is
    std::vector<std::uint8_t> preview;  // of its picture, for the undo pack (not in a dry run)
    std::string refusal;
};

PreparedPicture Prepare(std::size_t entry, const PackFile& file, const EntryPictureReader& entryPicture,
                        bool withPreview) {
    PreparedPicture prepared;
    try {
        workdir::EntryPicture current = entryPicture(entry);
        if (std::pair{current.width, current.height} != file.size) {
            prepared.refusal = "у записи " + std::to_string(entry) +
                               " другой размер: " + std::to_string(current.width) + " x " +
                               std::to_string(current.height) + ", а у картинки набора " +
                               std::to_string(file.size.first) + " x " + std::to_string(file.size.second);
            return prepared;
        }
        prepared.replacement = workdir::PrepareC10Replacement(current, *DecodeC10File(file.c10), file.c10);
        prepared.replacement->picture = {};  // only its encoding is written
        prepared.before = std::move(current.bytes);
        if (withPreview && !prepared.replacement->unchanged) {
            const auto old = DecodeC10File(prepared.before);
            if (old) prepared.preview = PreviewPng(*old);
        }
    } catch (const workdir::ReplaceRefused& e) {
        prepared.refusal = e.what();
    }
    return prepared;
}

// Where one pack picture goes, worked out on either core.
struct PlannedPicture {
    std::optional<std::size_t> entry;  // none: no place found
    bool showsNew = false;             // the entry shows the pack's picture already
    std::optional<PreparedPicture> prepared;
    bool staged = false;  // its new file is written to the staging folder already
};

// A pack picture that goes to an entry.
struct Placement {
    std::size_t entry = 0;
    SharedPackFile file;
    std::filesystem::path target;
    std::vector<std::uint8_t> before;   // the entry's file before
    std::vector<std::uint8_t> preview;  // of its picture before
};

// Hands each new picture to the folder's edit (none in a dry run); called
// from either core.
using StagePicture = std::function<void(const workdir::EntryReplacement&)>;

// What the pairing decides for all the pack's pictures at once.
struct Pairing {
    std::vector<PackRecord> records;
    bool applied = false;  // every picture stands where an earlier apply put it
};

Pairing PairRecords(const PackManifest& manifest, const std::map<std::string, SharedPackFile>& files,
                    const Occurrences& occurrences) {
    Pairing pairing;
    for (const PackPicture& record : manifest.pictures) {
        pairing.records.push_back(PairRecord(record, files.at(record.file), occurrences));
    }
    const auto& records = pairing.records;
    const bool anyReadable =
        std::any_of(records.begin(), records.end(), [](const PackRecord& read) { return read.file->usable(); });
    // Where an earlier apply put it: its entry shows the new picture, and an
    // original the pack took for the only one is gone (one still there
    // means the new picture showed on that entry before, not by an apply).
    pairing.applied = anyReadable && std::all_of(records.begin(), records.end(), [&](const PackRecord& read) {
                          return !read.file->usable() || (ShowsNewPicture(read, read.byOriginalOrNew, occurrences) &&
                                                          (read.record->occurrence || !read.byOriginal));
                      });
    return pairing;
}

// Where each of the pack's pictures goes in a folder whose pictures are
// `current`: the report's lines, and the pictures written. When every
// picture of the pack already stands where an earlier apply of it put it,
// the pack is applied: each is reported as there and nothing is written.
// Otherwise each goes to the entry of its original; one whose original is
// no longer there but whose entry shows it already is reported as there
// (the folder cannot tell an entry that showed the new picture from the
// start from one that an apply gave it, so an original still present wins).
// The entries are read, the new files prepared and the old pictures' previews
// made on both cores; the decisions are taken in the pack's order.
class PicturePlacer {
public:
    PicturePlacer(const Pairing& pairing, const FolderPictures& current, const EntryPictureReader& entryPicture,
                  const ApplyOptions& options, const StagePicture& stage, ApplyReport& report)
        : pairing_(pairing),
          current_(current),
          entryPicture_(entryPicture),
          options_(options),
          stage_(stage),
          report_(report),
          taken_(current.size(), false) {
        for (const PackRecord& read : pairing.records) {
            entries_.push_back(EntryFor(read));
            if (entries_.back()) ++claims_[*entries_.back()];
        }
    }

    std::vector<Placement> Run() {
        LookAtEach<PlannedPicture>(
            pairing_.records.size(), [this](std::size_t k) { return Plan(k); },
            [this](std::size_t k, PlannedPicture& planned) { Decide(k, planned); });
        return std::move(placements_);
    }

private:
    // By the original's content; else, when asked, at the pack's own index.
    std::optional<std::size_t> EntryFor(const PackRecord& read) const {
        if (!read.file->usable()) return std::nullopt;
        std::optional<std::size_t> entry = pairing_.applied ? read.byOriginalOrNew : read.byOriginal;
        if (!entry && ShowsNew(read, read.byOriginalOrNew)) entry = read.byOriginalOrNew;
        const std::size_t index = read.record->index;
        if (!entry && options_.byIndex && index < current_.size() && current_.HasPicture(index)) entry = index;
        return entry;
    }

    bool ShowsNew(const PackRecord& read, const std::optional<std::size_t>& entry) const {
        return ShowsNewPicture(read, entry, current_.occurrences);
    }

    PreparedPicture PrepareFor(std::size_t entry, const PackRecord& read) const {
        return Prepare(entry, *read.file, entryPicture_, stage_ != nullptr);
    }

    // On either core. A picture that alone claims its entry is staged as
    // soon as it is prepared; the others once the decision is taken.
    PlannedPicture Plan(std::size_t k) const {
        const PackRecord& read = pairing_.records[k];
        PlannedPicture planned;
        planned.entry = entries_[k];
        if (!planned.entry) return planned;
        planned.showsNew = ShowsNew(read, planned.entry);
        if (planned.showsNew) return planned;
        planned.prepared = PrepareFor(*planned.entry, read);
        const PreparedPicture& prepared = *planned.prepared;
        if (stage_ && claims_.at(*planned.entry) == 1 && prepared.refusal.empty() && !prepared.replacement->unchanged) {
            stage_(*prepared.replacement);
            planned.staged = true;
        }
        return planned;
    }

    // On this thread, in the pack's order.
    void Decide(std::size_t k, PlannedPicture& planned) {
        const PackRecord& read = pairing_.records[k];
        ApplyReport::Line line{read.record->index, 0, {}, read.file->picture};
        if (!read.file->usable()) return Refuse(line, read.file->refusal);
        if (!planned.entry) {
            line.reason = "её исходной картинки нет в этом каталоге";
            report_.notFound.push_back(line);
            return;
        }
        const std::size_t entry = *planned.entry;
        line.entry = entry;
        if (planned.showsNew && !taken_[entry]) {
            taken_[entry] = true;
            report_.alreadyThere.push_back(line);
            return;
        }
        if (!planned.prepared) planned.prepared = PrepareFor(entry, read);
        PreparedPicture& prepared = *planned.prepared;
        if (!prepared.refusal.empty()) return Refuse(line, prepared.refusal);
        if (taken_[entry]) {
            return Refuse(line, "запись " + std::to_string(entry) + " уже получает другую картинку набора");
        }
        taken_[entry] = true;
        const workdir::EntryReplacement& replacement = *prepared.replacement;
        if (!replacement.warning.empty()) {
            report_.warnings.push_back({read.record->index, entry, replacement.warning, {}});
        }
        if (replacement.unchanged) {
            report_.alreadyThere.push_back(line);
            return;
        }
        report_.applied.push_back(line);
        if (stage_ && !planned.staged) stage_(replacement);
        placements_.push_back(
            {entry, read.file, replacement.target, std::move(prepared.before), std::move(prepared.preview)});
    }

    void Refuse(ApplyReport::Line line, std::string reason) {
        line.entry = 0;
        line.reason = std::move(reason);
        report_.refused.push_back(std::move(line));
    }

    const Pairing& pairing_;
    const FolderPictures& current_;
    const EntryPictureReader& entryPicture_;
    const ApplyOptions& options_;
    const StagePicture& stage_;
    ApplyReport& report_;
    std::vector<std::optional<std::size_t>> entries_;  // by record: where it goes
    std::map<std::size_t, std::size_t> claims_;        // by entry: how many pictures it may get
    std::vector<bool> taken_;
    std::vector<Placement> placements_;
};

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

// Writes the pack that puts the old pictures back, matched by the new ones
// as they will stand.
void WriteUndoPack(const std::filesystem::path& path, const Pack& pack, const container::FirmwareInfo& info,
                   const FolderPictures& current, const std::vector<Placement>& placements) {
    std::vector<std::string> after = current.occurrences.hashes;
    for (const Placement& placement : placements) after[placement.entry] = placement.file->hash;
    const Occurrences afterwards(std::move(after));
    PackManifest undo{
        kUndoNamePrefix + pack.manifest.name, pack.manifest.author, {}, {}, info.TableOffset, info.LoadAddress, {}};
    ZipFiles files;
    for (const Placement& placement : placements) {
        const auto [width, height] = placement.file->size;
        AddPicture(undo, files,
                   PictureRecord(placement.entry, width, height, placement.file->hash,
                                 afterwards.OccurrenceOf(placement.entry)),
                   placement.before, placement.preview);
    }
    WritePack(path, undo, std::move(files));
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

// What an apply of `pack` does in a work directory held as `held`: the
// report's lines, and the pictures it puts in (each handed to `stage`).
struct PlannedApply {
    std::unique_ptr<const EntryPictureFiles> files;
    std::optional<FolderPictures> current;
    std::vector<Placement> placements;
};

PlannedApply PlanApply(const Pack& pack, const workdir::HeldWorkDirectory& held, const ApplyOptions& options,
                       const StagePicture& stage, ApplyReport& report) {
    report.packName = pack.manifest.name;
    report.packAuthor = pack.manifest.author;
    const ZipReader zip(pack.bytes());
    const std::map<std::string, SharedPackFile> packFiles = ReadPackFiles(pack.manifest, zip, options.dryRun);
    PlannedApply planned;
    planned.files = WorkDirectoryPictures(held.listing, held.table.size());
    planned.current.emplace(*planned.files, SizesOf(pack.manifest, packFiles));
    const EntryPictureReader entryPicture = [&held](std::size_t entry) {
        return workdir::ReadEntryPicture(held.listing, held.table, entry);
    };
    const Pairing pairing = PairRecords(pack.manifest, packFiles, planned.current->occurrences);
    planned.placements = PicturePlacer(pairing, *planned.current, entryPicture, options, stage, report).Run();
    return planned;
}

}  // namespace

ApplyReport ApplyPack(const std::filesystem::path& packFile, const std::filesystem::path& workDir,
                      const ApplyOptions& options) {
    const std::filesystem::path undoFile =
        options.dryRun ? std::filesystem::path() : UndoPackPath(workDir, options.undoFile);
    const Pack pack = ReadPack(packFile);
    ApplyReport report;
    if (options.dryRun) {
        const workdir::HeldWorkDirectory held = workdir::HoldWorkDirectory(workDir, platform::PathLock::Mode::kShared);
        PlanApply(pack, held, options, {}, report);
        return report;
    }
    workdir::WorkDirectoryEdit edit(workDir);
    const workdir::HeldWorkDirectory& held = edit.held();
    // Every new picture staged as it is decided (a full disk fails there)
    // before the undo pack is written, and the undo pack before any picture
    // moves.
    PlannedApply planned = PlanApply(
        pack, held, options, [&edit](const workdir::EntryReplacement& replacement) { edit.Stage(replacement); },
        report);
    if (planned.placements.empty()) return report;
    const platform::PathLock undoWriting(undoFile, platform::PathLock::Mode::kExclusive);
    WriteUndoPack(undoFile, pack, workdir::ReadFirmwareInfo(held.listing), *planned.current, planned.placements);
    for (Placement& placement : planned.placements) {
        report.replaced.push_back({placement.entry, placement.target, std::move(placement.before)});
    }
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
