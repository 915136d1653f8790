#pragma once

#include <filesystem>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>

// Where a command may write a file the user named: never over one of its
// own inputs, and over a file of another kind only when told to.
namespace platform {

// A call whose output would destroy one of its inputs: a wrong call, which
// the command line reports with status 2.
class OutputRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether `path`, links resolved, is the folder `folder` or lies inside it.
bool IsInFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// Refuses `out` when it is one of the input files (the same file by any
// path or link: the same device and inode), or an existing file inside one
// of the input folders: "<out>: это входной файл команды; укажите другое имя".
void RefuseOutputOverInput(const std::filesystem::path& out, std::initializer_list<std::filesystem::path> inputs);

// Refuses an output folder that is the input folder `input` or lies inside
// it: "<out>: это входной каталог команды; укажите другой каталог".
void RefuseOutputFolderInInput(const std::filesystem::path& out, const std::filesystem::path& input);

// Refuses (a plain runtime_error) an existing `out` that does not begin with
// `signature`, unless `overwrite`: "<out>: это не <kind>. Чтобы заменить
// его, повторите с --overwrite." A folder at `out` is refused always.
void RefuseOtherKind(const std::filesystem::path& out, std::span<const std::uint8_t> signature, const std::string& kind,
                     bool overwrite);

}  // namespace platform
