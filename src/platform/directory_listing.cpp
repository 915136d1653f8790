/*
 * Converts between paths and UTF-8 strings and finds directory entries regardless of letter case.
 * FindFileIgnoringCase does one lookup with one scan, while DirectoryListing scans in its
 * constructor and answers later lookups from two tables: the exact names, and a folded form
 * leading to one chosen spelling. Both try the exact name first and then the smallest spelling in
 * byte order, so they must be changed together. A scan error raises nothing: the scan stops there,
 * and a missing directory yields no names.
 */
#include "directory_listing.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "text/letter_case.h"

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& text) {
    // Going through u8string makes the bytes count as UTF-8 on every platform; a plain std::string
    // would be read in the native narrow encoding on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& directory,
                                                          const std::string& name) {
    std::error_code error;
    const std::filesystem::path exact = directory / PathFromUtf8(name);
    if (std::filesystem::exists(exact, error)) return exact;
    // Of several names that differ only in case, the smallest: the one a
    // DirectoryListing of the folder chooses.
    const std::string folded = text::FoldLetterCase(name);
    std::optional<std::string> found;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::string candidate = PathToUtf8(it->path().filename());
        if (text::FoldLetterCase(candidate) == folded && (!found || candidate < *found)) found = std::move(candidate);
    }
    if (!found) return std::nullopt;
    return directory / PathFromUtf8(*found);
}

DirectoryListing::DirectoryListing(std::filesystem::path directory) : directory_(std::move(directory)) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error)) {
        names.push_back(PathToUtf8(it->path().filename()));
    }
    // Sorted so that, of several names differing only in case, the choice is
    // the same on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) Add(name);
}

bool DirectoryListing::Contains(const std::string& name) const {
    return names_.count(name) != 0 || namesByFoldedName_.count(text::FoldLetterCase(name)) != 0;
}

std::filesystem::path DirectoryListing::PathFor(const std::string& name) const {
    if (names_.count(name) != 0) return directory_ / PathFromUtf8(name);
    const auto found = namesByFoldedName_.find(text::FoldLetterCase(name));
    return directory_ / PathFromUtf8(found != namesByFoldedName_.end() ? found->second : name);
}

// emplace keeps the first spelling stored under a folded name, which is why the constructor adds
// sorted names: with "A.txt" and "a.txt" present, "A.TXT" leads to "A.txt". A spelling added later
// is still found exactly through names_.
void DirectoryListing::Add(const std::string& name) {
    names_.insert(name);
    namesByFoldedName_.emplace(text::FoldLetterCase(name), name);
}

}  // namespace platform
