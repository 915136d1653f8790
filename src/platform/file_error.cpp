#include "file_error.h"

#include <cerrno>

namespace platform {

std::string FileErrorText(int errorCode) {
    switch (errorCode) {
        case ENOENT:
        case ENOTDIR: return "File not found";
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ: return "Invalid filename";
        case EMFILE:
        case ENFILE: return "Too many open files";
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case EBUSY:
        case EEXIST:  // a new file's name already taken (by a planted link, say)
        case ELOOP: return "File access denied";
        case ENOSPC:
        case EFBIG:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "Disk full";
        default: return "I/O error " + std::to_string(errorCode);
    }
}

void ThrowFileError(int errorCode, const std::filesystem::path& path) {
    throw FileError(FileErrorText(errorCode), path);
}

void ThrowFileError(const std::error_code& error, const std::filesystem::path& path) {
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        const std::error_condition condition = error.default_error_condition();
        if (condition.category() == std::generic_category()) ThrowFileError(condition.value(), path);
    }
    throw FileError("I/O error " + std::to_string(error.value()), path);
}

}  // namespace platform
