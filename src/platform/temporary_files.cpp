#include "temporary_files.h"

#include <atomic>
#include <cerrno>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include "directory_listing.h"

namespace platform {
namespace {

constexpr const char* kSuffix = ".c100pic-tmp";

// Asked of the system once: every temporary name carries it.
long ThisProcessId() {
#ifdef _WIN32
    static const long id = _getpid();
#else
    static const long id = static_cast<long>(getpid());
#endif
    return id;
}

bool ProcessRuns(long processId) {
    if (processId == ThisProcessId()) return true;
#ifdef _WIN32
    return true;  // no cheap test: leave the file
#else
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
#endif
}

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    static std::atomic<unsigned long> counter{0};
    std::string suffix = ".";
    suffix.append(std::to_string(ThisProcessId())).append("-").append(std::to_string(counter++)).append(kSuffix);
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
    if (!AllDigits(process) || !AllDigits(stem.substr(dash + 1))) return false;
    processId = std::stol(process);
    return true;
}

void SweepStaleTemporaryFiles(const std::filesystem::path& directory) {
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : directory;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        long processId = 0;
        std::error_code typeError;
        if (IsTemporaryFileName(PathToUtf8(it->path().filename()), processId) && !ProcessRuns(processId) &&
            it->symlink_status(typeError).type() == std::filesystem::file_type::regular) {
            stale.push_back(it->path());
        }
    }
    for (const auto& path : stale) std::filesystem::remove(path, error);
}

}  // namespace platform
