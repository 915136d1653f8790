#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>

namespace unpack {

// Removes every item file (Img<N>.c10 / Img<N>.bin in any letter case) from
// `directory` whose name is not in `written`: what an earlier unpack of
// another firmware left there. Other files, and directories of any name,
// stay. A name that cannot be removed raises a file error naming it.
void RemoveItemFilesNotWritten(const std::filesystem::path& directory, const std::unordered_set<std::string>& written);

}  // namespace unpack
