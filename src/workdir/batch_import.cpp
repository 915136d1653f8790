/*
 * Replaces entries in bulk from a directory of pictures, matching each file to its entry by the
 * index in its name. The directory scan settles names that cannot be used and turns the rest into
 * tasks; one stage loads a task's picture, the other encodes it and puts it in, and both work on
 * the same task slot. All replacements go through one WorkDirectoryEdit, committed once after both
 * stages are through, and the report is filled from the tasks after that. A refusal stays with its
 * own task, while other exceptions are not caught here.
 */
#include "batch_import.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "picture_io/load_picture.h"
#include "platform/file_error.h"
#include "platform/two_stages.h"
#include "text/letter_case.h"
#include "work_directory_edit.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

std::string FileName(const std::filesystem::path& path) { return platform::PathToUtf8(path.filename()); }

// Why a file of INDIR whose name is not Img<N>.{png,bmp,jpg,jpeg,c10} is
// not taken.
std::string WhyNotTaken(const std::filesystem::path& file) {
    // The file's own extension is tried as the only accepted one, so a match means that the name
    // is right and just the format is not. Img5.gif gives the digits "5" and the format message;
    // photo.gif gives none and the name message.
    const std::string extension = text::FoldLetterCase(platform::PathToUtf8(file.extension()));
    if (!IndexDigitsOfName(FileName(file), {extension}).empty()) {
        return "этот формат не читается (нужен PNG, BMP, JPEG или C10)";
    }
    return "имя не вида Img<N>.<формат>";
}

// The names of `inDir` that name a picture for an entry, by entry index;
// names whose index is too long to be one are refused at once.
std::map<std::uint64_t, std::vector<std::filesystem::path>> PicturesByIndex(const std::filesystem::path& inDir,
                                                                            const std::set<std::string>& onlyNames,
                                                                            ImportReport& report) {
    // Ordered by number, so the tasks run in entry order whatever order the directory is listed
    // in. Img5.png and Img5.bmp meet under key 5.
    std::map<std::uint64_t, std::vector<std::filesystem::path>> pictures;
    std::error_code error;
    // A failure ends the loop just as the end of the directory does, so `error` has to be looked
    // at afterwards: a listing cut short must not pass for a whole one.
    for (std::filesystem::directory_iterator it(inDir, error), end; !error && it != end; it.increment(error)) {
        if (!onlyNames.empty() && onlyNames.count(FileName(it->path())) == 0) continue;
        const std::string digits = IndexDigitsOfName(FileName(it->path()), picture_io::kReplacementExtensions);
        if (digits.empty()) {
            // With the error code, a failed query counts as no regular file instead of throwing,
            // so subdirectories are passed over silently. A directory named Img5.png does not get
            // here and becomes a task.
            std::error_code kind;
            if (it->is_regular_file(kind)) report.notTaken.push_back({FileName(it->path()), WhyNotTaken(it->path())});
            continue;
        }
        // Must come before std::stoull, which throws on a number too long for its type.
        if (digits.size() > kMostIndexDigits) {
            report.refused.push_back({FileName(it->path()), "номер записи длиннее девяти цифр"});
            continue;
        }
        pictures[std::stoull(digits)].push_back(it->path());
    }
    if (error) {
        throw std::runtime_error("Каталог «" + platform::PathToUtf8(inDir) +
                                 "» не читается: " + platform::SystemErrorReason(error));
    }
    return pictures;
}

// One file for one entry, as it goes through the two stages.
struct ImportTask {
    std::uint64_t index = 0;
    std::filesystem::path file;
    std::optional<ReplacementPicture> picture;  // read, not yet put in
    std::string refusal;                        // empty: not refused
    std::string outcome;
    std::string warning;
    bool unchanged = false;
    bool sizeDiffers = false;
    std::vector<std::uint8_t> before;  // the entry's file until now, once replaced
};

}  // namespace

ImportReport ImportPictures(const std::filesystem::path& workDir, const std::filesystem::path& inDir,
                            const ReplaceOptions& options,
                            const std::function<void(std::size_t, std::size_t)>& progress,
                            const std::set<std::string>& onlyNames) {
    WorkDirectoryEdit edit(workDir);

    ImportReport report;
    std::vector<ImportTask> tasks;
    for (const auto& [index, files] : PicturesByIndex(inDir, onlyNames, report)) {
        std::string names;
        for (const auto& file : files) names += (names.empty() ? "" : ", ") + FileName(file);
        for (const auto& file : files) {
            ImportTask task;
            task.index = index;
            task.file = file;
            // Each of the files gets the refusal, so the outcome does not depend on which one was
            // listed first.
            if (files.size() > 1) task.refusal = "для записи " + std::to_string(index) + " несколько файлов: " + names;
            tasks.push_back(std::move(task));
        }
    }

    // Pictures are read here, encoded and written on the helper thread.
    auto read = [&](std::size_t i) {
        ImportTask& task = tasks[i];
        // `picture` stays empty for a refused task, here or after a failed load, and that is what
        // makes putIn pass it over.
        if (!task.refusal.empty()) return;
        try {
            task.picture = LoadReplacement(task.file);
        } catch (const ReplaceRefused& e) {
            task.refusal = e.what();
        }
    };
    auto putIn = [&](std::size_t i) {
        ImportTask& task = tasks[i];
        if (task.picture) {
            try {
                EntryReplacement replacement = edit.Put(task.index, std::move(*task.picture), options);
                task.unchanged = replacement.unchanged;
                if (!task.unchanged) task.before = std::move(replacement.before);
                task.outcome =
                    PictureFileName(task.index) + ", " + std::to_string(replacement.encoded.size()) + " байт";
                // Kept apart from the other refusals so that the report can say that only the size
                // stood in the way.
                task.warning = replacement.warning;
            } catch (const PictureSizeDiffers& e) {
                task.refusal = e.what();
                task.sizeDiffers = true;
            } catch (const ReplaceRefused& e) {
                task.refusal = e.what();
            }
            // A moved-from optional still holds its object; resetting it, after a refusal too,
            // keeps decoded pictures from piling up over the batch.
            task.picture.reset();
        }
        // Refused tasks count as well, so the total is reached. The callback runs in the second
        // stage, hence on the helper thread.
        if (progress) progress(i + 1, tasks.size());
    };
    // Both stages hold references into `tasks`, which must not grow from here on.
    platform::RunTwoStages(tasks.size(), read, putIn, platform::HelperStage::kSecond);
    edit.Commit();

    for (ImportTask& task : tasks) {
        const std::string name = FileName(task.file);
        if (!task.refusal.empty()) {
            report.refused.push_back({name, task.refusal, task.sizeDiffers});
            continue;
        }
        (task.unchanged ? report.unchanged : report.replaced).push_back({name, task.outcome});
        // Pushed under the same condition as `replaced`, so the two lists match element by
        // element.
        if (!task.unchanged) report.before.push_back({task.index, std::move(task.before)});
        if (!task.warning.empty()) report.warnings.push_back({name, task.warning});
    }
    return report;
}

}  // namespace workdir
