// The gallery's "Выгрузить все…" and "Загрузить папку…": export and import
// as the CLI does them, with a progress bar and the same report lines.
#include "picture_page.h"
#include "platform/directory_listing.h"
#include "progress_run.h"
#include "workdir/batch_export.h"
#include "workdir/batch_import.h"
#include "workdir/batch_report_lines.h"

namespace ui {
namespace {

// Every line into the report box, the first count into the status line.
void ShowReport(TGalleryWindow& gallery, const std::vector<workdir::ReportLine>& lines) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    std::string counts;
    for (const workdir::ReportLine& line : lines) {
        texts.push_back(line.text);
        if (counts.empty() && line.kind == workdir::ReportLine::Kind::kSummary) counts = line.text;
    }
    gallery.ShowReport(texts);
    gallery.ShowStatus(counts);
}

}  // namespace

void PicturePage::ExportAllPictures() {
    if (WorkDir.empty() || !Gallery) return;
    const auto folder = dialogs_.BrowseForFolder("Папка, в которую выгрузить картинки (PNG):");
    if (!folder) return;
    workdir::ExportReport report;
    RunWithProgress(*Gallery->progress(), [&](const ProgressReport& progress) {
        report =
            workdir::ExportPictures(platform::PathFromUtf8(WorkDir), platform::PathFromUtf8(*folder), {}, progress);
    });
    ShowReport(*Gallery, workdir::ExportReportLines(report));
}

void PicturePage::ImportPictureFolder() {
    if (WorkDir.empty() || !Gallery) return;
    const auto folder = dialogs_.BrowseForFolder("Папка с картинками Img<N>.png, .bmp, .jpg или .c10:");
    if (!folder) return;
    workdir::ImportReport report;
    RunWithProgress(*Gallery->progress(), [&](const ProgressReport& progress) {
        report =
            workdir::ImportPictures(platform::PathFromUtf8(WorkDir), platform::PathFromUtf8(*folder), {}, progress);
    });
    // The whole folder is one step for Ctrl+Z.
    if (!report.before.empty()) {
        UndoStep step;
        for (auto& before : report.before) {
            step.files.push_back({static_cast<int>(before.index), std::move(before.bytes)});
            NoteReplaced(static_cast<int>(before.index));
        }
        RememberForUndo(std::move(step));
        ShowCurrentPicture();
    }
    ShowReport(*Gallery, workdir::ImportReportLines(report));
}

}  // namespace ui
