#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A file is written under a temporary name beside its target and renamed
// over it when complete. The name has one fixed pattern, so that what an
// interrupted run leaves can be recognised, and a part no one can predict,
// so that nothing can be planted under it beforehand:
//   <target name>.<process id>-<16 random hexadecimal digits>.c100pic-tmp
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

// True for a name of that pattern; `processId` receives its process id.
bool IsTemporaryFileName(const std::string& name, long& processId);

// A batch of files is written into one hidden staging folder inside the
// target folder (StagingFolder), named
//   .c100pic-staging-<process id>-<16 random hexadecimal digits>
std::string NewStagingFolderName();
bool IsStagingFolderName(const std::string& name, long& processId);

// Removes from `directory` the temporary files and staging folders of
// processes that no longer run (a run killed outright leaves them), made by
// this user; a link of such a name is left alone. Run before writing into a folder; errors
// are ignored, as these are only litter.
void SweepStaleTemporaryFiles(const std::filesystem::path& directory);

}  // namespace platform
