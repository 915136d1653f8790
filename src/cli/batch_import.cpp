#include "batch_import.h"

#include <map>
#include <regex>
#include <stdexcept>

#include "container/work_directory.h"
#include "platform/directory_listing.h"

namespace cli {
namespace {

// The pictures of `inDir` by entry index, in index order.
std::map<std::uint64_t, std::vector<std::filesystem::path>> PicturesByIndex(const std::filesystem::path& inDir) {
    static const std::regex kPictureName(R"(img(\d{1,9})\.(png|bmp|jpg|jpeg|c10))");
    std::map<std::uint64_t, std::vector<std::filesystem::path>> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(inDir)) {
        std::smatch match;
        const std::string name = platform::FoldCase(platform::PathToUtf8(entry.path().filename()));
        if (entry.is_regular_file() && std::regex_match(name, match, kPictureName)) {
            pictures[std::stoull(match[1].str())].push_back(entry.path());
        }
    }
    return pictures;
}

std::string FileName(const std::filesystem::path& path) { return platform::PathToUtf8(path.filename()); }

}  // namespace

ImportReport ImportPictures(const std::filesystem::path& workDir, const std::filesystem::path& inDir,
                            const ReplaceOptions& options, const std::function<void(std::size_t, std::size_t)>& progress) {
    const platform::DirectoryListing listing(workDir);
    if (!container::HasRequiredFiles(listing)) throw std::runtime_error("Каталог не содержит необходимых файлов!");
    const auto pictures = PicturesByIndex(inDir);

    ImportReport report;
    std::size_t done = 0;
    for (const auto& [index, files] : pictures) {
        if (files.size() > 1) {
            std::string names;
            for (const auto& file : files) names += (names.empty() ? "" : ", ") + FileName(file);
            for (const auto& file : files) {
                report.refused.push_back({FileName(file), "для записи " + std::to_string(index) +
                                                              " несколько файлов: " + names});
            }
        } else {
            try {
                const std::size_t bytes = ReplaceEntryPicture(listing, index, files.front(), options);
                report.replaced.push_back({FileName(files.front()), container::PictureFileName(index) + ", " +
                                                                        std::to_string(bytes) + " байт"});
            } catch (const ReplaceRefused& e) {
                report.refused.push_back({FileName(files.front()), e.what()});
            }
        }
        if (progress) progress(++done, pictures.size());
    }
    return report;
}

}  // namespace cli
