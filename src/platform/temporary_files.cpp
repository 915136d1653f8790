#include "temporary_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "directory_listing.h"
#include "text/number_text.h"

namespace platform {
namespace {

constexpr const char* kSuffix = ".c100pic-tmp";
constexpr const char* kStagingPrefix = ".c100pic-staging-";

// Asked of the system once: every temporary name carries it.
long ThisProcessId() {
#ifdef _WIN32
    static const long id = _getpid();
#else
    static const long id = static_cast<long>(getpid());
#endif
    return id;
}

#ifdef _WIN32
std::uint64_t TicksOf(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// Windows soon gives a process id to a new process: the process of that
// id is the one that made `path` only if it runs and started before `path`
// was made. One that cannot be asked (another user's) counts as running.
bool MakerRuns(long processId, const std::filesystem::path& path) {
    if (processId == ThisProcessId()) return true;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    FILETIME started{}, exited{}, kernel{}, user{};
    DWORD exitCode = 0;
    WIN32_FILE_ATTRIBUTE_DATA made{};
    const bool runs = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    const bool known = GetProcessTimes(process, &started, &exited, &kernel, &user) &&
                       GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &made);
    CloseHandle(process);
    return runs && (!known || TicksOf(started) <= TicksOf(made.ftCreationTime));
}
#else
bool MakerRuns(long processId, const std::filesystem::path&) {
    if (processId == ThisProcessId()) return true;
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}
#endif

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool AllHexDigits(const std::string& text) {
    if (text.size() != 16) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string RandomHexDigits() {
    std::random_device source;
    const std::uint64_t value = (std::uint64_t{source()} << 32) ^ source();
    return text::FormatHexDigits(value, 16, text::HexLetters::kLower);
}

// Whether this user made the entry (where the system tells owners). On
// Windows, where a folder's access list decides who may write in it, an
// entry is never a junction or link: removing one could reach elsewhere.
bool OwnedByThisUser([[maybe_unused]] const std::filesystem::path& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
#else
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && status.st_uid == geteuid();
#endif
}

// Whether a sweep may remove this entry: of a process that no longer runs,
// of the kind it was made as (a link of such a name is not ours), and made
// by this user.
bool IsStale(const std::filesystem::directory_entry& entry, long processId, std::filesystem::file_type kind) {
    std::error_code error;
    return !MakerRuns(processId, entry.path()) && entry.symlink_status(error).type() == kind &&
           OwnedByThisUser(entry.path());
}

}  // namespace

std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    std::string suffix = ".";
    suffix.append(std::to_string(ThisProcessId())).append("-").append(RandomHexDigits()).append(kSuffix);
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

bool IsTemporaryFileName(const std::string& name, long& processId) {
    const std::string suffix = kSuffix;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string stem = name.substr(0, name.size() - suffix.size());  // <target>.<pid>-<n>
    const std::size_t dash = stem.rfind('-');
    const std::size_t dot = stem.rfind('.', dash);
    if (dash == std::string::npos || dot == std::string::npos || dot == 0) return false;
    const std::string process = stem.substr(dot + 1, dash - dot - 1);
    if (!AllDigits(process) || !AllHexDigits(stem.substr(dash + 1))) return false;
    processId = std::stol(process);
    return true;
}

std::string NewStagingFolderName() {
    return kStagingPrefix + std::to_string(ThisProcessId()) + "-" + RandomHexDigits();
}

bool IsStagingFolderName(const std::string& name, long& processId) {
    const std::string prefix = kStagingPrefix;
    if (!name.starts_with(prefix)) return false;
    const std::size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos) return false;
    const std::string process = name.substr(prefix.size(), dash - prefix.size());
    if (!AllDigits(process) || !AllHexDigits(name.substr(dash + 1))) return false;
    processId = std::stol(process);
    return true;
}

void SweepStaleTemporaryFiles(const std::filesystem::path& directory) {
    std::error_code error;
    std::vector<std::filesystem::path> staleFiles, staleFolders;
    const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : directory;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = PathToUtf8(it->path().filename());
        long processId = 0;
        if (IsTemporaryFileName(name, processId) && IsStale(*it, processId, std::filesystem::file_type::regular)) {
            staleFiles.push_back(it->path());
        } else if (IsStagingFolderName(name, processId) &&
                   IsStale(*it, processId, std::filesystem::file_type::directory)) {
            staleFolders.push_back(it->path());
        }
    }
    for (const auto& path : staleFiles) std::filesystem::remove(path, error);
    for (const auto& path : staleFolders) std::filesystem::remove_all(path, error);
}

}  // namespace platform
