// watch: the pictures of a work directory as PNG files in a folder, and
// every file of it that is saved put back in, as `import` puts it in.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "commands.h"
#include "platform/directory_listing.h"
#include "platform/interruption.h"
#include "quiet_output.h"
#include "workdir/batch_export.h"
#include "workdir/batch_import.h"
#include "workdir/batch_report_lines.h"

namespace cli {
namespace {

using platform::PathFromUtf8;

// How often the folder is looked at; a file is taken once it has looked
// the same twice in a row, so that a save in several steps is taken whole.
constexpr std::chrono::milliseconds kPollInterval{300};

struct WatchOptions {
    std::string workDir;
    std::string dir;
    bool once = false;
};

// What tells one save of a file from the next.
struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

std::map<std::string, Stamp> Stamps(const std::filesystem::path& dir) {
    std::map<std::string, Stamp> stamps;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const Stamp stamp{it->file_size(fileError), it->last_write_time(fileError)};
        if (!fileError) stamps[platform::PathToUtf8(it->path().filename())] = stamp;
    }
    return stamps;
}

bool IsEmptyOrMissing(const std::filesystem::path& dir) {
    std::error_code error;
    return !std::filesystem::exists(dir, error) || std::filesystem::is_empty(dir, error);
}

// Puts in the files named (all of DIR when none) and prints the changes
// alone; true when none was refused.
bool ImportChanges(const WatchOptions& options, const std::set<std::string>& names) {
    const workdir::ImportReport report =
        workdir::ImportPictures(PathFromUtf8(options.workDir), PathFromUtf8(options.dir), {}, {}, names);
    using Kind = workdir::ReportLine::Kind;
    for (const workdir::ReportLine& line : workdir::ImportReportLines(report, true)) {
        (line.kind == Kind::kRefused   ? std::cerr
         : line.kind == Kind::kWarning ? Warnings()
                                       : Report())
            << line.text << '\n';
    }
    return report.refused.empty();
}

int RunWatch(const WatchOptions& options) {
    const std::filesystem::path dir = PathFromUtf8(options.dir);
    if (IsEmptyOrMissing(dir)) {
        const workdir::ExportReport exported = workdir::ExportPictures(PathFromUtf8(options.workDir), dir, {});
        Report() << "Выгружено картинок: " << exported.exported << " в " << options.dir << '\n';
    }
    if (options.once) return ImportChanges(options, {}) ? 0 : 1;

    Report() << "Слежу за " << options.dir << ": сохранённые картинки попадают в " << options.workDir
             << ". Выход — Ctrl+C.\n"
             << std::flush;
    std::map<std::string, Stamp> taken = Stamps(dir), last = taken;
    for (;;) {
        std::this_thread::sleep_for(kPollInterval);
        platform::ThrowIfInterrupted();
        const std::map<std::string, Stamp> now = Stamps(dir);
        std::set<std::string> saved;
        for (const auto& [name, stamp] : now) {
            const auto before = taken.find(name);
            const auto previous = last.find(name);
            const bool changed = before == taken.end() || !(before->second == stamp);
            const bool still = previous != last.end() && previous->second == stamp;
            if (changed && still) saved.insert(name);
        }
        last = now;
        if (saved.empty()) continue;
        ImportChanges(options, saved);
        std::cout << std::flush;
        for (const std::string& name : saved) taken[name] = now.at(name);
    }
}

}  // namespace

void AddWatchCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<WatchOptions>();
    CLI::App* command = AddCommand(
        app, action, "watch",
        Localized("Выгрузить картинки в DIR как PNG (если DIR пуст) и загружать каждый сохранённый в нём файл, "
                  "как import, до Ctrl+C",
                  "Export the pictures to DIR as PNG (when DIR is empty), then import each file of it as it is "
                  "saved, as import does, until Ctrl+C"),
        RunWatch, options);
    command->add_option("WORKDIR", options->workDir, Localized("Рабочий каталог", "The work directory"))->required();
    command->add_option("DIR", options->dir, Localized("Каталог с картинками", "The folder with the pictures"))
        ->required();
    command->add_flag("--once", options->once,
                      Localized("Загрузить то, что отличается, и выйти", "Import what differs, then exit"));
    command->footer(Localized("Примеры:", "Examples:") +
                    "\n  c100pic-cli watch work pictures\n  c100pic-cli watch work pictures --once");
}

}  // namespace cli
