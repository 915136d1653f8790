#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// Paths typed by the user or shown to the user are UTF-8 strings.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string PathToUtf8(const std::filesystem::path& path);

// The file `name` in `directory`, matched without regard to letter case as
// DirectoryListing matches it (the same name wins); the exact name is tried
// first, and otherwise the folder is scanned once without being held.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& directory,
                                                          const std::string& name);

// The names in one directory, matched without regard to letter case also on
// a case-sensitive file system: "FirmWare.info" finds "Firmware.info".
// The directory is listed once; files created through the listing are added.
class DirectoryListing {
public:
    // A directory that does not exist (yet) lists as empty.
    explicit DirectoryListing(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }

    bool Contains(const std::string& name) const;

    // The path for `name`: the name itself when it is present, else the
    // present name that differs only in letter case, else directory/name
    // (where a new file of that name will be created).
    std::filesystem::path PathFor(const std::string& name) const;

    // Records that `name` now exists (it was just created).
    void Add(const std::string& name);

private:
    std::filesystem::path directory_;
    std::unordered_set<std::string> names_;
    std::unordered_map<std::string, std::string> namesByFoldedName_;
};

}  // namespace platform
