#include "work_directory_files.h"

#include <algorithm>

#include "text/letter_case.h"

namespace workdir {

bool IsItemFileName(const std::string& name) {
    const std::string folded = text::FoldLetterCase(name);
    constexpr std::size_t kPrefix = 3, kSuffix = 4;  // "img", ".c10" / ".bin"
    if (folded.size() < kPrefix + 1 + kSuffix || folded.compare(0, kPrefix, "img") != 0) return false;
    const std::string suffix = folded.substr(folded.size() - kSuffix);
    if (suffix != ".c10" && suffix != ".bin") return false;
    const std::string digits = folded.substr(kPrefix, folded.size() - kPrefix - kSuffix);
    if (digits.size() > 1 && digits[0] == '0') return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<ItemFile> FindItemFile(const platform::DirectoryListing& directory, std::size_t index) {
    for (const auto kind : {container::ItemKind::kPicture, container::ItemKind::kRaw}) {
        const std::string name = ItemFileName(index, kind);
        if (directory.Contains(name)) return ItemFile{kind, directory.PathFor(name)};
    }
    return std::nullopt;
}

std::filesystem::path WorkDirectoryFile(const std::filesystem::path& directory, const std::string& name) {
    return platform::FindFileIgnoringCase(directory, name).value_or(directory / platform::PathFromUtf8(name));
}

std::optional<std::filesystem::path> FindPictureFile(const std::filesystem::path& directory, std::size_t index) {
    return platform::FindFileIgnoringCase(directory, PictureFileName(index));
}

}  // namespace workdir
