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
#include "platform/prepared_in_order.h"
#include "platform/replacing_file_batch.h"
#include "required_files.h"
#include "sheets/contact_sheet.h"
#include "work_directory_edit.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

using container::TImgEntry;

// Pictures on their way out at once: read, decoded, encoded and staged on
// both threads, drawn on the sheet in order on this one.
constexpr std::size_t kPicturesAtOnce = 16;

// One picture on its way out.
struct ExportTask {
    std::size_t index = 0;
    pictures::Bitmap shown;  // as the contact sheet shows it
    std::string failure;     // empty: its file is staged
};

// The picture-file format of an export, or nothing for C10 copies.
std::optional<pictures::PictureFormat> ExportFormat(const std::string& format) {
    if (format == "c10") return std::nullopt;
    const auto pictureFormat = pictures::PictureFormatOf("Img." + format);
    if (!pictureFormat) throw std::runtime_error("Неизвестный формат выгрузки: " + format);
    return pictureFormat;
}

std::vector<std::uint8_t> EncodedFile(std::vector<std::uint8_t> c10, const codec::DecodedPicture& picture,
                                      std::optional<pictures::PictureFormat> format, const ExportOptions& options) {
    if (!format) return c10;
    if (*format == pictures::PictureFormat::Png && !options.displayColor) {
        return pictures::EncodePictureBytes(picture.bitmap, *format, picture.transparent);
    }
    return pictures::EncodePictureBytes(picture.bitmap, *format);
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

    std::vector<std::uint32_t> pictureEntries;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (listing.Contains(PictureFileName(index))) pictureEntries.push_back(static_cast<std::uint32_t>(index));
    }
    ExportReport report;
    report.withoutPicture = entries.size() - pictureEntries.size();
    platform::ReplacingFileBatch batch;
    ContactSheetPages sheet(listing, entries, outDir, batch);

    std::vector<ExportTask> slots(kPicturesAtOnce);
    // A picture that cannot be read or decoded is named and skipped; a file
    // that cannot be staged (a full disk) ends the export.
    auto prepare = [&](std::size_t i) {
        ExportTask& task = slots[i % kPicturesAtOnce];
        task = ExportTask{pictureEntries[i], {}, {}};
        std::vector<std::uint8_t> file;
        try {
            std::vector<std::uint8_t> c10 =
                platform::ReadWholeFileUpTo(listing.PathFor(PictureFileName(task.index)), codec::kLongestC10File);
            const codec::DecodedPicture picture = codec::DecodePictureWithTransparency(c10, options.displayColor);
            task.shown = sheets::ShownPicture(picture.bitmap, picture.transparent);
            file = EncodedFile(std::move(c10), picture, format, options);
        } catch (const platform::Interrupted&) {
            throw;
        } catch (const std::exception& e) {
            task.failure = e.what();
            return;
        }
        batch.Add(outDir / ("Img" + std::to_string(task.index) + "." + options.format), {file});
    };
    auto write = [&](std::size_t i) {
        ExportTask& task = slots[i % kPicturesAtOnce];
        if (task.failure.empty()) {
            sheet.DrawPicture(task.index, task.shown);
            ++report.exported;
        } else {
            sheet.DrawUnreadable(task.index);
            report.skipped.push_back({PictureFileName(task.index), task.failure});
        }
        task = ExportTask{};
        if (progress) progress(i + 1, pictureEntries.size());
    };
    platform::RunPreparedInOrder(pictureEntries.size(), prepare, write, kPicturesAtOnce);
    sheet.Finish();
    report.contactSheets = sheet.names();
    batch.Commit();
    return report;
}

}  // namespace workdir
