#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

// A failed file operation. The message is the platform's fixed text for the
// failure ("File not found", "Read beyond end of file", ...); the path of the
// file concerned is kept beside it for callers that want to name the file.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, std::filesystem::path path)
        : std::runtime_error(message), path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline constexpr const char* kReadBeyondEndOfFile = "Read beyond end of file";
// What is said of a failure that carries no message of its own.
inline constexpr const char* kUnknownError = "Неизвестная ошибка";
// Windows refuses a file that another program holds open (a sharing violation).
inline constexpr const char* kFileInUse = "Файл занят другой программой (закройте её и повторите)";

// The line that follows a file error's fixed English text for the user: what
// happened, in Russian, and what to do ("Файл не найден: проверьте имя и
// путь."). Empty for a text that is Russian already.
std::string FileErrorHint(const std::string& message);

// An operating-system error in Russian, for a reason given after a Russian
// sentence ("нет такого файла или каталога"); the system's own text would
// follow the machine's language.
std::string SystemErrorReason(const std::error_code& error);

// The platform's text for an operating-system error code (errno values).
std::string FileErrorText(int errorCode);

[[noreturn]] void ThrowFileError(int errorCode, const std::filesystem::path& path);
[[noreturn]] void ThrowFileError(const std::error_code& error, const std::filesystem::path& path);

#ifdef _WIN32
// The same for a Windows error code (GetLastError()).
std::string WindowsErrorText(unsigned long errorCode);
[[noreturn]] void ThrowWindowsError(unsigned long errorCode, const std::filesystem::path& path);
#endif

}  // namespace platform
