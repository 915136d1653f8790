/*
 * Turns errno values, std::error_code objects and Windows error codes into fixed texts, and throws
 * them as FileError together with the path. Where a code has an errno counterpart, its text comes
 * from FileErrorText, so one kind of failure reads the same on both platforms. FileErrorHint goes
 * the other way: it recognises a finished text by comparison and picks Russian advice for it,
 * which makes the texts keys as well as messages. SystemErrorReason stands apart and words an
 * error in Russian directly.
 */
#include "file_error.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#endif

namespace platform {
namespace {

// Written in front of codes that have no text of their own and matched again by FileErrorHint,
// which takes all that follows the trailing space as the code.
constexpr const char* kIoErrorPrefix = "I/O error ";

}  // namespace

std::string SystemErrorReason(const std::error_code& error) {
    // Translates a platform's own code to its portable errno equivalent, so that the cases below
    // serve Windows codes too.
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() != std::generic_category()) return "системная ошибка " + std::to_string(error.value());
    switch (condition.value()) {
        case ENOENT: return "нет такого файла или каталога";
        case ENOTDIR: return "часть пути — не каталог";
        case EACCES:
        case EPERM: return "нет доступа";
        case EROFS: return "диск только для чтения";
        case EEXIST: return "это имя уже занято";
        case ENOSPC: return "диск заполнен";
        case ENAMETOOLONG: return "слишком длинное имя";
        case EINVAL:
        case EILSEQ: return "недопустимое имя";
        default: return "системная ошибка " + std::to_string(condition.value());
    }
}

// One errno stands for its whole group here: ENOTDIR yields the same text as ENOENT and so gets
// the same hint. Rewording a text in FileErrorText needs no change here, but giving two groups one
// text would make the earlier test win.
std::string FileErrorHint(const std::string& message) {
    if (message == FileErrorText(ENOENT)) return "Файл или каталог не найден: проверьте имя и путь.";
    if (message == FileErrorText(EINVAL)) {
        return "Недопустимое имя файла: в нём запрещённые знаки, или путь слишком длинный.";
    }
    if (message == FileErrorText(EMFILE)) return "Открыто слишком много файлов: закройте другие программы и повторите.";
    if (message == FileErrorText(EACCES)) {
        return "Нет доступа: файл или каталог защищён от записи, занят другой программой или недоступен вам.";
    }
    if (message == FileErrorText(ENOSPC)) return "Диск заполнен: освободите место и повторите.";
    if (message == kReadBeyondEndOfFile) return "Файл короче, чем нужно: он обрезан, повреждён или это не тот файл.";
    if (message.starts_with(kIoErrorPrefix)) {
        // "I/O error 5" loses its ten-character prefix and leaves "5" for the brackets.
        return "Ошибка чтения или записи (код " + message.substr(std::string(kIoErrorPrefix).size()) +
               "): диск или носитель не отвечает как надо.";
    }
    // Reached by kFileInUse, which already says in Russian what to do, and by any text not
    // recognised above.
    return {};
}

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
        // A used-up quota is told as a full disk; the guard is there because not every platform
        // defines the constant.
        case EDQUOT:
#endif
            return "Disk full";
        default: return kIoErrorPrefix + std::to_string(errorCode);
    }
}

#ifdef _WIN32
std::string WindowsErrorText(unsigned long errorCode) {
    switch (errorCode) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        // Borrowing the errno text, rather than repeating it, keeps FileErrorHint's comparisons
        // working for Windows failures.
        case ERROR_INVALID_DRIVE: return FileErrorText(ENOENT);
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_NO_UNICODE_TRANSLATION: return FileErrorText(EINVAL);
        case ERROR_TOO_MANY_OPEN_FILES: return FileErrorText(EMFILE);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return kFileInUse;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_DIRECTORY: return FileErrorText(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileErrorText(ENOSPC);
        // The number here is the Windows code, not an errno value.
        default: return kIoErrorPrefix + std::to_string(errorCode);
    }
}

void ThrowWindowsError(unsigned long errorCode, const std::filesystem::path& path) {
    throw FileError(WindowsErrorText(errorCode), path);
}
#endif

void ThrowFileError(int errorCode, const std::filesystem::path& path) {
#ifdef _WIN32
    // The C runtime says EACCES for a sharing violation too; the Windows
    // error behind it tells the two apart.
    if (errorCode == EACCES && (_doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION)) {
        throw FileError(kFileInUse, path);
    }
#endif
    throw FileError(FileErrorText(errorCode), path);
}

void ThrowFileError(const std::error_code& error, const std::filesystem::path& path) {
#ifdef _WIN32
    // std::filesystem reports Windows' own error codes there.
    if (error.category() == std::system_category()) ThrowWindowsError(static_cast<unsigned long>(error.value()), path);
#endif
    // Only these two categories hold operating-system codes. A value from another category, such
    // as 1 from the iostream category, would otherwise be taken for the errno of the same number.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        const std::error_condition condition = error.default_error_condition();
        // Picks the int overload, which throws, so this is no recursion. A system code without a
        // generic equivalent goes on to the numbered text below.
        if (condition.category() == std::generic_category()) ThrowFileError(condition.value(), path);
    }
    throw FileError(kIoErrorPrefix + std::to_string(error.value()), path);
}

}  // namespace platform
