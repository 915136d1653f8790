/*
 * Turns the finished reports of an export and an import into display lines, each tagged with a
 * kind. The reports are only read, and lines are grouped by outcome, keeping the report's order
 * within each group, with the totals last.
 */
#include "batch_report_lines.h"

namespace workdir {

std::vector<ReportLine> ExportReportLines(const ExportReport& report) {
    using Kind = ReportLine::Kind;
    std::vector<ReportLine> lines;
    for (const auto& skipped : report.skipped) {
        lines.push_back({Kind::kRefused, skipped.file + ": не выгружена: " + skipped.reason});
    }
    std::string sheets;
    // The comma goes before each name but the first: two pages give "contact-sheet-1.png,
    // contact-sheet-2.png".
    for (const std::string& name : report.contactSheets) sheets += (sheets.empty() ? "" : ", ") + name;
    lines.push_back({Kind::kSummary, "Выгружено картинок: " + std::to_string(report.exported) +
                                         " (записей без картинки: " + std::to_string(report.withoutPicture) + "); " +
                                         sheets});
    if (!report.skipped.empty()) {
        lines.push_back({Kind::kSummary, "Пропущено: " + std::to_string(report.skipped.size())});
    }
    return lines;
}

std::vector<ReportLine> ImportReportLines(const ImportReport& report, bool changesOnly) {
    using Kind = ReportLine::Kind;
    std::vector<ReportLine> lines;
    for (const auto& line : report.replaced) lines.push_back({Kind::kDone, line.file + ": заменена, " + line.outcome});
    // Warnings and refusals are listed whatever `changesOnly` says; only files that called for no
    // action are held back.
    if (!changesOnly) {
        for (const auto& line : report.unchanged) lines.push_back({Kind::kDone, line.file + ": без изменений"});
    }
    for (const auto& line : report.warnings) {
        lines.push_back({Kind::kWarning, line.file + ": предупреждение: " + line.outcome});
    }
    if (!changesOnly) {
        for (const auto& line : report.notTaken) lines.push_back({Kind::kWarning, line.file + ": " + line.outcome});
    }
    for (const auto& line : report.refused) {
        lines.push_back({Kind::kRefused, line.file + ": не принята: " + line.outcome, line.sizeDiffers});
    }
    // Leaves before the totals, so an import in which every file was unchanged gives an empty
    // list, not a line of zeros.
    if (changesOnly) return lines;
    lines.push_back({Kind::kSummary, "Заменено: " + std::to_string(report.replaced.size()) +
                                         ", отказано: " + std::to_string(report.refused.size())});
    if (!report.unchanged.empty()) {
        lines.push_back({Kind::kSummary, "Без изменений: " + std::to_string(report.unchanged.size())});
    }
    return lines;
}

}  // namespace workdir
