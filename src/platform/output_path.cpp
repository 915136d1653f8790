/*
 * Checks a command's output path before anything is written: each Refuse function returns quietly
 * when the path is acceptable and throws otherwise. The folder checks rest on Inside, which
 * compares resolved paths.
 */
#include "output_path.h"

#include <algorithm>
#include <vector>

#include "directory_listing.h"
#include "file.h"

namespace platform {
namespace {

// Whether `path`, links resolved, lies inside the folder `folder` (or is
// that folder, when `orItself`).
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder, bool orItself) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, as an output's may not; the
    // folder itself must exist.
    const std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) return false;
    // Compares whole path components, so /work/input is not inside /work/in. Reaching the root's
    // end means inside; reaching both ends means the folder itself.
    const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return rootEnd == root.end() && (orItself || realAt != real.end());
}

}  // namespace

bool IsInFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    return Inside(path, folder, true);
}

void RefuseOutputOverInput(const std::filesystem::path& out, std::initializer_list<std::filesystem::path> inputs) {
    std::error_code error;
    // A path where nothing exists cannot overwrite an input.
    if (!std::filesystem::exists(out, error)) return;
    for (const std::filesystem::path& input : inputs) {
        const bool folder = std::filesystem::is_directory(input, error);
        if (folder ? Inside(out, input, false) : std::filesystem::equivalent(out, input, error)) {
            throw OutputRefused(PathToUtf8(out) + ": это входной файл команды; укажите другое имя");
        }
    }
}

// Unlike RefuseOutputOverInput, this does not ask whether `out` exists: a folder yet to be created
// inside the input is refused too.
void RefuseOutputFolderInInput(const std::filesystem::path& out, const std::filesystem::path& input) {
    if (IsInFolder(out, input)) {
        throw OutputRefused(PathToUtf8(out) + ": это входной каталог команды; укажите другой каталог");
    }
}

void RefuseOtherKind(const std::filesystem::path& out, std::span<const std::uint8_t> signature, const std::string& kind,
                     bool overwrite) {
    std::error_code error;
    // Comes before the `overwrite` test, because that option does not allow a folder to be
    // replaced by a file.
    if (std::filesystem::is_directory(out, error)) {
        throw OutputRefused(PathToUtf8(out) + ": это каталог; укажите имя файла");
    }
    if (overwrite || !std::filesystem::exists(out, error)) return;
    std::vector<std::uint8_t> start(signature.size());
    const std::size_t read = File::OpenForReading(out).ReadAt(0, start.data(), start.size());
    // A file shorter than the signature counts as another kind.
    if (read == signature.size() && std::equal(start.begin(), start.end(), signature.begin())) return;
    throw std::runtime_error(PathToUtf8(out) + ": это не " + kind + ". Чтобы заменить его, повторите с --overwrite.");
}

}  // namespace platform
