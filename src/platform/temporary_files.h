#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A file is written under a temporary name beside its target and renamed
// over it when complete. The name has one fixed pattern, so that what an
// interrupted run leaves can be recognised:
//   <target name>.<process id>-<number>.c100pic-tmp
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

// True for a name of that pattern; `processId` receives its process id.
bool IsTemporaryFileName(const std::string& name, long& processId);

// Removes from `directory` the temporary files of processes that no longer
// run (a run killed outright leaves them). Run before writing into a
// folder; errors are ignored, as the files are only litter.
void SweepStaleTemporaryFiles(const std::filesystem::path& directory);

}  // namespace platform
