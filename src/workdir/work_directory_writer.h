#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "container/firmware_info.h"
#include "container/firmware_items.h"
#include "container/firmware_layout.h"
#include "container/img_entry.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/replacing_file_batch.h"

namespace workdir {

// Writes an unpack's files into a work directory, all together: each file
// waits in a staging folder in the directory until Commit(), which gives
// every file its name and then removes the item files of an earlier unpack
// that this one did not write. A writer destroyed before Commit() leaves
// the directory as it was. A file is written under the name it already has
// in any letter case.
class WorkDirectoryWriter {
public:
    using Bytes = std::span<const std::uint8_t>;

    // The directory must exist.
    explicit WorkDirectoryWriter(const std::filesystem::path& directory);

    // True when the directory held a work directory (its five fixed files)
    // when the writer was made.
    bool HoldsEarlierUnpack() const { return holdsEarlierUnpack_; }

    void WriteHeader(Bytes header);
    void WriteTables(const std::vector<container::TImgEntry>& imgTable,
                     const std::vector<container::TScndEntry>& scndTable);
    void WriteFooterAndInfo(Bytes footer, const container::FirmwareInfo& info);
    // Img<index>.c10 or Img<index>.bin; `write` writes its bytes (a
    // picture's followed by its trailer).
    void WriteItem(std::size_t index, container::ItemKind kind, const std::function<void(platform::File&)>& write);

    // The file of that name an earlier unpack left, if any.
    std::optional<std::filesystem::path> ExistingItemFile(std::size_t index, container::ItemKind kind) const;

    // The item files (Img<N>.c10 / Img<N>.bin in any letter case, regular
    // files or links) in the directory that this writer has not written:
    // what Commit() removes.
    std::vector<std::filesystem::path> ItemFilesNotWritten() const;

    void Commit();

private:
    void Write(const std::string& name, const std::function<void(platform::File&)>& write);
    void Write(const std::string& name, std::initializer_list<Bytes> pieces);

    platform::DirectoryListing listing_;
    bool holdsEarlierUnpack_ = false;
    platform::ReplacingFileBatch batch_;
    std::unordered_set<std::string> written_;  // as they are named on disk
};

}  // namespace workdir
