#include "batch_export.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "codec/decoder.h"
#include "contact_sheet_pages.h"
#include "container/img_entry.h"
#include "entry_replacement.h"
#include "picture_table_file.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/interruption.h"
#include "platform/output_path.h"
#include "platform/path_lock.h"
#include "platform/replacing_file_batch.h"
#include "platform/two_stages.h"
#include "required_files.h"
#include "sheets/contact_sheet.h"
#include "work_directory_edit.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

using container::TImgEntry;

// One picture on its way out: read and decoded on the helper thread, drawn
// and written here.
struct ExportTask {
    std::size_t index = 0;
    std::vector<std::uint8_t> c10;
    codec::DecodedPicture picture;
    pictures::Bitmap shown;  // as the contact sheet shows it
    std::string failure;     // empty: decoded
};

// The picture-file format of an export, or nothing for C10 copies.
std::optional<pictures::PictureFormat> ExportFormat(const std::string& format) {
    if (format == "c10") return std::nullopt;
    const auto pictureFormat = pictures::PictureFormatOf("Img." + format);
    if (!pictureFormat) throw std::runtime_error("Неизвестный формат выгрузки: " + format);
    return pictureFormat;
}

std::vector<std::uint8_t> EncodedFile(const ExportTask& task, std::optional<pictures::PictureFormat> format,
                                      const ExportOptions& options) {
    if (!format) return task.c10;
    if (*format == pictures::PictureFormat::Png && !options.displayColor) {
        return pictures::EncodePictureBytes(task.picture.bitmap, *format, task.picture.transparent);
    }
    return pictures::EncodePictureBytes(task.picture.bitmap, *format);
}

}  // namespace

ExportReport ExportPictures(const std::filesystem::path& workDir, const std::filesystem::path& outDir,
                            const ExportOptions& options,
                            const std::function<void(std::size_t, std::size_t)>& progress) {
    // Pictures and sheets go beside the work directory, never into it.
    platform::RefuseOutputFolderInInput(outDir, workDir);
    const HeldWorkDirectory held = HoldWorkDirectory(workDir, platform::PathLock::Mode::kShared);
    const platform::DirectoryListing& listing = held.listing;
    const std::vector<TImgEntry>& entries = held.table;
    const std::optional<pictures::PictureFormat> format = ExportFormat(options.format);
    std::filesystem::create_directories(outDir);
    // The output folder is held as a build holds its target: its pictures
    // and sheets are written by one export at a time.
    const platform::PathLock writing = HoldForWriting(outDir);

    std::vector<ExportTask> tasks;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (listing.Contains(PictureFileName(index))) tasks.push_back({index, {}, {}, {}, {}});
    }
    ExportReport report;
    report.withoutPicture = entries.size() - tasks.size();
    platform::ReplacingFileBatch batch;
    ContactSheetPages sheet(listing, entries, outDir, batch);

    auto decode = [&](std::size_t i) {
        ExportTask& task = tasks[i];
        try {
            task.c10 =
                platform::ReadWholeFileUpTo(listing.PathFor(PictureFileName(task.index)), codec::kLongestC10File);
            task.picture = codec::DecodePictureWithTransparency(task.c10, options.displayColor);
            task.shown = sheets::ShownPicture(task.picture.bitmap, task.picture.transparent);
        } catch (const platform::Interrupted&) {
            throw;
        } catch (const std::exception& e) {
            task.failure = e.what();
        }
    };
    auto write = [&](std::size_t i) {
        ExportTask& task = tasks[i];
        std::vector<std::uint8_t> file;
        if (task.failure.empty()) {
            try {
                file = EncodedFile(task, format, options);
            } catch (const pictures::PictureFileError& e) {
                task.failure = e.what();
            }
        }
        if (task.failure.empty()) {
            sheet.DrawPicture(task.index, task.shown);
            batch.Add(outDir / ("Img" + std::to_string(task.index) + "." + options.format), {file});
            ++report.exported;
        } else {
            sheet.DrawUnreadable(task.index);
            report.skipped.push_back({PictureFileName(task.index), task.failure});
        }
        task = ExportTask{};
        if (progress) progress(i + 1, tasks.size());
    };
    // C10 pictures are decoded on the helper thread; picture files are
    // encoded here.
    platform::RunTwoStages(tasks.size(), decode, write, platform::HelperStage::kFirst);
    sheet.Finish();
    report.contactSheets = sheet.names();
    batch.Commit();
    return report;
}

}  // namespace workdir
