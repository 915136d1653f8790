#pragma once

#include <string>
#include <vector>

#include "batch_export.h"
#include "batch_import.h"

namespace workdir {

// One line of what an export or import did, as the CLI prints it and the
// gallery lists it.
struct ReportLine {
    enum class Kind {
        kDone,     // a picture written or replaced, or left unchanged
        kWarning,  // done with a warning, or a file not taken
        kRefused,  // a picture not exported or not put in
        kSummary,  // the counts at the end
    };
    Kind kind = Kind::kDone;
    std::string text;
    bool sizeDiffers = false;  // refused for its size alone: fitting or scaling would put it in
};

// "Выгружено картинок: M (записей без картинки: K); contact-sheet.png",
// and a line for each picture skipped.
std::vector<ReportLine> ExportReportLines(const ExportReport& report);

// "Img5.png: заменена, …", "Img6.png: без изменений", "Img7.png: не принята:
// …", the files not taken, then "Заменено: N, отказано: M" and the count of
// unchanged ones. `changesOnly` leaves out the unchanged files and the counts.
std::vector<ReportLine> ImportReportLines(const ImportReport& report, bool changesOnly = false);

}  // namespace workdir
