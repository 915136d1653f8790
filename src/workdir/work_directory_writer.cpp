/*
 * Writes an unpacked firmware into a folder, possibly over an earlier unpack. The named writers
 * all end in the first Write, which stages the file in the batch and records its name in
 * `written_`. Commit moves the batch into place, then uses that record to find and delete item
 * files this unpack did not write, so everything has to be written before it is called.
 */
#include "work_directory_writer.h"

#include "platform/file_error.h"
#include "required_files.h"
#include "work_directory_files.h"

namespace workdir {

// `listing_` has to be initialised first, as the check reads it. The answer is fixed here because
// Write later adds names to the listing.
WorkDirectoryWriter::WorkDirectoryWriter(const std::filesystem::path& directory)
    : listing_(directory), holdsEarlierUnpack_(HasRequiredFiles(listing_)) {}

void WorkDirectoryWriter::Write(const std::string& name, const std::function<void(platform::File&)>& write) {
    const std::filesystem::path path = listing_.PathFor(name);
    batch_.Add(path, write);
    if (!listing_.Contains(name)) listing_.Add(name);
    // Taken from the path and not from `name`, as the listing may know the file in another letter
    // case, and ItemFilesNotWritten compares exactly with the names on the disk.
    written_.insert(platform::PathToUtf8(path.filename()));
}

void WorkDirectoryWriter::Write(const std::string& name, std::initializer_list<Bytes> pieces) {
    // The pieces are held by reference and live only as long as this call, so batch_.Add has to
    // run the function before it returns.
    Write(name, [&pieces](platform::File& file) {
        for (const auto& piece : pieces) file.Write(piece);
    });
}

void WorkDirectoryWriter::WriteHeader(Bytes header) { Write(kHeaderFileName, {header}); }

void WorkDirectoryWriter::WriteTables(const std::vector<container::TImgEntry>& imgTable,
                                      const std::vector<container::TScndEntry>& scndTable) {
    Write(kImgTableFileName, {container::SerializeImgTable(imgTable)});
    Write(kScndTableFileName, {container::SerializeScndTable(scndTable)});
}

void WorkDirectoryWriter::WriteFooterAndInfo(Bytes footer, const container::FirmwareInfo& info) {
    Write(kFooterFileName, {footer});
    Write(kInfoFileName, {container::SerializeFirmwareInfo(info)});
}

void WorkDirectoryWriter::WriteItem(std::size_t index, container::ItemKind kind,
                                    const std::function<void(platform::File&)>& write) {
    Write(ItemFileName(index, kind), write);
}

std::optional<std::filesystem::path> WorkDirectoryWriter::ExistingItemFile(std::size_t index,
                                                                           container::ItemKind kind) const {
    const std::string name = ItemFileName(index, kind);
    if (!listing_.Contains(name)) return std::nullopt;
    return listing_.PathFor(name);
}

std::vector<std::filesystem::path> WorkDirectoryWriter::ItemFilesNotWritten() const {
    const std::filesystem::path& directory = listing_.directory();
    std::vector<std::filesystem::path> stale;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = platform::PathToUtf8(it->path().filename());
        // Names the unpack would not give, such as "Img07.bin" or a user's notes, are passed over
        // and so never deleted.
        if (written_.count(name) != 0 || !IsItemFileName(name)) continue;
        // Looks at a link itself and not at what it points to; a directory named like an item is
        // left alone.
        const auto type = it->symlink_status(error).type();
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink) {
            stale.push_back(it->path());
        }
    }
    // A listing that breaks off throws, so a partial list is not taken for the full one.
    if (error) platform::ThrowFileError(error, directory);
    return stale;
}

void WorkDirectoryWriter::Commit() {
    // Comes first: if it throws, no file of the earlier unpack has been deleted.
    batch_.Commit();
    // The directory now holds this firmware alone: item files of an earlier
    // unpack would otherwise be built into the next firmware.
    for (const auto& path : ItemFilesNotWritten()) {
        std::error_code error;
        // `remove` returns false without an error when the file is already gone, which counts as
        // done.
        if (!std::filesystem::remove(path, error) && error) platform::ThrowFileError(error, path);
    }
}

}  // namespace workdir
