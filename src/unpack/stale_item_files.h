#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace unpack {

// The item files (Img<N>.c10 / Img<N>.bin in any letter case, regular files
// or links) of `directory` whose names are not in `written`: what an
// earlier unpack of another firmware left there.
std::vector<std::filesystem::path> ItemFilesNotWritten(const std::filesystem::path& directory,
                                                       const std::unordered_set<std::string>& written);

// Removes them. Other files, and directories of any name, stay. A name that
// cannot be removed raises a file error naming it.
void RemoveItemFilesNotWritten(const std::filesystem::path& directory, const std::unordered_set<std::string>& written);

}  // namespace unpack
