#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "pictures/bitmap.h"

namespace ui {

enum class MessageIcon { kError, kWarning, kInformation };
// kYesNoScale: "Да", "Нет" and "Масштабировать", for the size question.
enum class MessageButtons { kOk, kYesNo, kYesNoScale };
enum class MessageAnswer { kOk, kYes, kNo, kScale };

// A file dialog's settings and what it keeps from one use to the next.
// Every field has its default, so a dialog is set up by naming the fields
// that differ: {.kind = ..., .title = ..., .filter = ...}.
struct FileDialog {
    enum class Kind { kOpen, kSave, kOpenPicture, kSavePicture };
    Kind kind = Kind::kOpen;
    std::string title{};             // empty: the platform's default
    std::string filter{};            // "description|pattern|description|pattern..."
    std::string defaultExtension{};  // e.g. "*.bin"; empty: none
    bool fileMustExist = false;
    bool promptOverwrite = false;

    std::string fileName{};  // the last choice
    int filterIndex = 1;     // the last chosen filter entry, from 1
};

// The filter of every dialog that chooses a firmware file.
inline constexpr const char* kFirmwareFilter = "Файлы BIN|*.bin";

struct ColorDialog {
    pictures::Color color = pictures::kBlack;  // shown selected; the choice after OK
};

// A picture as the pack dialogs show it: a thumbnail with its caption, and
// for an apply the entry's picture it takes the place of beside it.
struct PackDialogPicture {
    std::string caption;                                    // "Запись 6", "Картинка 6 → запись 6"
    std::shared_ptr<const codec::DecodedPicture> picture;   // null: caption only
    std::shared_ptr<const codec::DecodedPicture> replaced;  // null: none shown
};

// Asked before a pack is saved: its name and author beside what it will carry.
struct PackDetailsDialog {
    std::string heading;  // what the pack carries, from which folder
    std::vector<PackDialogPicture> pictures;
    std::string name;  // shown, and the choice after OK
    std::string author;
};

// Asked before a pack is applied: where each of its pictures goes.
struct ApplyPackDialog {
    std::string title;    // names the target folder
    std::string heading;  // the pack, its author and the target folder
    std::vector<PackDialogPicture> pictures;
    std::string notes;  // the pictures that find no place, and why; empty: none
    std::string question;
};

// Every dialog and message box the window shows goes through this
// interface, so tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                                      MessageButtons buttons) = 0;

    // True when the user confirmed; the dialog then holds the choice.
    virtual bool Execute(FileDialog& dialog) = 0;
    virtual bool Execute(ColorDialog& dialog) = 0;
    virtual bool Execute(PackDetailsDialog& dialog) = 0;
    virtual bool Execute(ApplyPackDialog& dialog) = 0;

    // The system's folder browser with `text` above the tree: the chosen
    // folder without a trailing separator (except at a root), or nothing.
    virtual std::optional<std::string> BrowseForFolder(const std::string& text) = 0;

    // Opens `file` in `program`, or with the system's program for its kind
    // when `program` is empty; false when nothing could be started.
    virtual bool OpenExternally(const std::string& file, const std::string& program) = 0;
};

}  // namespace ui
