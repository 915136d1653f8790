/*
 * Stands in for the user in window tests: each dialog call is logged and then answered at once
 * from a queue the test filled beforehand. Answers are taken from the front, one per call, so a
 * test lists them in the order the dialogs will open. An exhausted queue acts as No or cancel, so
 * an unexpected dialog does not block the run. The logs are never cleared here; a test that counts
 * messages over several steps clears them itself.
 */
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace testing_support {

// Answers the window's dialogs from a script and records what was shown.
class ScriptedDialogs : public ui::Dialogs {
public:
    struct Message {
        std::string text;
        std::string caption;
        ui::MessageIcon icon;
        ui::MessageButtons buttons;
    };

    std::vector<Message> messages;
    std::deque<ui::MessageAnswer> answers;              // for Yes/No questions; No when empty
    std::deque<std::optional<std::string>> files;       // file dialogs; nothing = cancel
    // Taken only when a file is accepted, so a cancelled dialog uses up no index. When empty, the
    // dialog keeps the filterIndex it came with.
    std::deque<int> filterIndexes;                      // the filter chosen with each file
    std::deque<std::optional<std::string>> folders;     // folder browser; nothing = cancel
    std::deque<std::optional<pictures::Color>> colors;  // colour dialog; nothing = cancel
    // The pack dialogs: the name and author typed; nothing = cancel.
    std::deque<std::optional<std::pair<std::string, std::string>>> packDetails;
    std::deque<bool> applyAnswers;  // "Применить"; cancel when empty
    // Copies made before the answer is written in, so they hold what the caller offered and not
    // what was typed.
    std::vector<ui::PackDetailsDialog> packDetailsShown;
    std::vector<ui::ApplyPackDialog> applyShown;
    std::vector<std::string> fileDialogTitles;
    std::vector<std::string> folderTexts;
    std::vector<pictures::Color> colorsOffered;

    ui::MessageAnswer ShowMessage(const std::string& text, const std::string& caption, ui::MessageIcon icon,
                                  ui::MessageButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        // An OK-only box takes nothing from the queue, so `answers` lists replies to questions
        // alone.
        if (buttons == ui::MessageButtons::kOk) return ui::MessageAnswer::kOk;
        if (answers.empty()) return ui::MessageAnswer::kNo;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    bool Execute(ui::FileDialog& dialog) override {
        fileDialogTitles.push_back(dialog.title);
        // An empty queue and a queued nullopt both cancel, but the nullopt uses up one place,
        // which lets a script cancel now and choose a file on a later call.
        if (files.empty()) return false;
        const auto file = files.front();
        files.pop_front();
        if (!file) return false;
        // Written only on acceptance: after a cancel the dialog object still holds its earlier
        // file name.
        dialog.fileName = *file;
        if (!filterIndexes.empty()) {
            dialog.filterIndex = filterIndexes.front();
            filterIndexes.pop_front();
        }
        return true;
    }

    bool Execute(ui::ColorDialog& dialog) override {
        // The colour is logged before it is overwritten below, so this is the one the dialog
        // opened with.
        colorsOffered.push_back(dialog.color);
        if (colors.empty()) return false;
        const auto color = colors.front();
        colors.pop_front();
        if (!color) return false;
        dialog.color = *color;
        return true;
    }

    bool Execute(ui::PackDetailsDialog& dialog) override {
        packDetailsShown.push_back(dialog);
        if (packDetails.empty()) return false;
        const auto answer = packDetails.front();
        packDetails.pop_front();
        if (!answer) return false;
        dialog.name = answer->first;
        dialog.author = answer->second;
        return true;
    }

    bool Execute(ui::ApplyPackDialog& dialog) override {
        applyShown.push_back(dialog);
        if (applyAnswers.empty()) return false;
        const bool answer = applyAnswers.front();
        applyAnswers.pop_front();
        return answer;
    }

    std::optional<std::string> BrowseForFolder(const std::string& text) override {
        folderTexts.push_back(text);
        if (folders.empty()) return std::nullopt;
        const auto folder = folders.front();
        folders.pop_front();
        // A queued nullopt is passed on as it is and means cancel, the same result as an empty
        // queue.
        return folder;
    }

    // Nothing is started: the files and programs are recorded.
    bool OpenExternally(const std::string& file, const std::string& program) override {
        openedExternally.push_back({file, program});
        return true;
    }
    std::vector<std::pair<std::string, std::string>> openedExternally;  // file, program
};

}  // namespace testing_support
