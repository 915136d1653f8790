/*
 * Maps entry indexes to file names and back, and finds the files in a folder. FindItemFile answers
 * from a listing already taken, whereas WorkDirectoryFile and FindPictureFile search the folder at
 * each call.
 */
#include "work_directory_files.h"

#include <algorithm>

#include "text/letter_case.h"

namespace workdir {

namespace {

bool AllDigits(const std::string& text) {
    // True for empty text as well, so callers that need a digit test for emptiness themselves.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsEntryIndexText(const std::string& digits) {
    // Nine digits give at most 999,999,999, which fits in 32 bits.
    return !digits.empty() && digits.size() <= kMostIndexDigits && AllDigits(digits);
}

std::string IndexDigitsOfName(const std::string& name, const std::vector<std::string>& extensions) {
    const std::string folded = text::FoldLetterCase(name);
    constexpr std::size_t kPrefix = 3;  // "img"
    const std::size_t dot = folded.rfind('.');
    // In "Img12.c10" the dot is at 5, leaving "12"; in "Img.c10" it is at 3, leaving no digits, so
    // the name is refused.
    if (dot == std::string::npos || dot <= kPrefix || folded.compare(0, kPrefix, "img") != 0) return {};
    if (std::find(extensions.begin(), extensions.end(), folded.substr(dot)) == extensions.end()) return {};
    std::string digits = folded.substr(kPrefix, dot - kPrefix);
    return AllDigits(digits) ? digits : std::string();
}

bool IsItemFileName(const std::string& name) {
    const std::string digits = IndexDigitsOfName(name, {".c10", ".bin"});
    // "Img0.bin" passes and "Img07.bin" does not: ItemFileName never produces the latter.
    return !digits.empty() && (digits.size() == 1 || digits[0] != '0');
}

std::optional<ItemFile> FindItemFile(const platform::DirectoryListing& directory, std::size_t index) {
    // The picture is tried first, so when an entry has both files the raw one is ignored.
    for (const auto kind : {container::ItemKind::kPicture, container::ItemKind::kRaw}) {
        const std::string name = ItemFileName(index, kind);
        if (directory.Contains(name)) return ItemFile{kind, directory.PathFor(name)};
    }
    return std::nullopt;
}

std::filesystem::path WorkDirectoryFile(const std::filesystem::path& directory, const std::string& name) {
    // A file that is not found still gets a path, which leaves the failure to whoever opens it.
    return platform::FindFileIgnoringCase(directory, name).value_or(directory / platform::PathFromUtf8(name));
}

std::optional<std::filesystem::path> FindPictureFile(const std::filesystem::path& directory, std::size_t index) {
    return platform::FindFileIgnoringCase(directory, PictureFileName(index));
}

}  // namespace workdir
