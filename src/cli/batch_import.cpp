/*
 * Replaces entries of a work directory with the pictures of a folder, matched by the number in the
 * file name. The folder is first sorted into groups by number and each group becomes one task; a
 * group of one file is handed to the replacement, while a larger one is refused outright. Results
 * go into a slot per task and are split into the report's two lists after the tasks are done.
 */
#include "batch_import.h"

#include <map>
#include <mutex>
#include <regex>
#include <stdexcept>

#include "container/work_directory.h"
#include "container/work_directory_facts.h"
#include "parallel_tasks.h"
#include "platform/directory_listing.h"

namespace cli {
namespace {

// The pictures of `inDir` by entry index, in index order.
std::map<std::uint64_t, std::vector<std::filesystem::path>> PicturesByIndex(const std::filesystem::path& inDir) {
    // At most nine digits keep std::stoull from overflowing. Letters are lower case here because
    // the name is folded before matching, and the whole name must match, so img3.png.tmp is passed
    // over.
    static const std::regex kPictureName(R"(img(\d{1,9})\.(png|bmp|jpg|jpeg|c10))");
    std::map<std::uint64_t, std::vector<std::filesystem::path>> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(inDir)) {
        std::smatch match;
        const std::string name = platform::FoldCase(platform::PathToUtf8(entry.path().filename()));
        if (entry.is_regular_file() && std::regex_match(name, match, kPictureName)) {
            // Leading zeros vanish in the number: img7.png and img007.bmp both land under 7 and
            // count as duplicates.
            pictures[std::stoull(match[1].str())].push_back(entry.path());
        }
    }
    return pictures;
}

std::string FileName(const std::filesystem::path& path) { return platform::PathToUtf8(path.filename()); }

// The outcome for each of the files naming entry `index`: replaced (true) or refused.
std::vector<std::pair<bool, ImportReport::Line>> Import(const platform::DirectoryListing& listing,
                                                        std::uint64_t entryCount, std::uint64_t index,
                                                        const std::vector<std::filesystem::path>& files,
                                                        const ReplaceOptions& options) {
    std::vector<std::pair<bool, ImportReport::Line>> outcomes;
    if (files.size() > 1) {
        std::string names;
        for (const auto& file : files) names += (names.empty() ? "" : ", ") + FileName(file);
        // Each file of the group gets its own refusal naming them all, since picking one would
        // depend on directory order.
        for (const auto& file : files) {
            outcomes.push_back({false, {FileName(file), "для записи " + std::to_string(index) +
                                                           " несколько файлов: " + names}});
        }
        return outcomes;
    }
    // Only ReplaceRefused becomes a line of the report; another exception ends this call.
    try {
        const std::size_t bytes = ReplaceEntryPicture(listing, entryCount, index, files.front(), options);
        outcomes.push_back({true, {FileName(files.front()),
                                   container::PictureFileName(index) + ", " + std::to_string(bytes) + " байт"}});
    } catch (const ReplaceRefused& e) {
        outcomes.push_back({false, {FileName(files.front()), e.what()}});
    }
    return outcomes;
}

}  // namespace

ImportReport ImportPictures(const std::filesystem::path& workDir, const std::filesystem::path& inDir,
                            const ReplaceOptions& options, const std::function<void(std::size_t, std::size_t)>& progress) {
    const platform::DirectoryListing listing(workDir);
    if (!container::HasRequiredFiles(listing)) throw std::runtime_error("Каталог не содержит необходимых файлов!");
    const auto pictures = PicturesByIndex(inDir);
    const std::uint64_t entryCount = container::ReadPictureCount(listing);

    // Each file's outcome, worked out on two threads, then reported in order.
    const std::vector<std::pair<std::uint64_t, std::vector<std::filesystem::path>>> work(pictures.begin(), pictures.end());
    // Sized beforehand so that each task writes just its own element, which needs no lock. The
    // work list is a vector because tasks reach their group by number.
    std::vector<std::vector<std::pair<bool, ImportReport::Line>>> outcomes(work.size());
    std::mutex progressMutex;
    std::size_t done = 0;
    RunOnTwoThreads(work.size(), [&](std::size_t task) {
        const auto& [index, files] = work[task];
        outcomes[task] = Import(listing, entryCount, index, files, options);
        std::lock_guard lock(progressMutex);
        if (progress) progress(++done, work.size());
    });
    ImportReport report;
    for (const auto& fileOutcomes : outcomes) {
        // Tasks follow the map's ascending index, so both lists do too, however the threads were
        // timed.
        for (const auto& [replaced, line] : fileOutcomes) (replaced ? report.replaced : report.refused).push_back(line);
    }
    return report;
}

}  // namespace cli
