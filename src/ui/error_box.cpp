/*
 * Turns an exception into one message box. RunGuarded catches what a handler throws, and
 * ShowErrorBox rethrows it to learn its type, then joins the message with the note or hint.
 */
#include "error_box.h"

#include "platform/directory_listing.h"
#include "platform/file_error.h"

namespace ui {

std::string ErrorBoxText(const std::string& message) {
    // Compares byte codes: '!' is 33, below 46 for the full stop, so nothing is added. The cast
    // keeps the bytes of UTF-8 Cyrillic, 128 and up, from counting as negative and so as smaller.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + ".";
}

void ShowErrorBox(ui::Dialogs& dialogs, const std::exception_ptr& error, const std::string& note) {
    std::string message;
    std::string secondLine = note;
    try {
        // The pointer must not be null.
        std::rethrow_exception(error);
    } catch (const platform::FileError& e) {
        message = e.what();
        if (!e.path().empty()) message += ": " + platform::PathToUtf8(e.path());
        if (secondLine.empty()) secondLine = platform::FileErrorHint(e.what());
    } catch (const std::exception& e) {
        message = e.what();  // a short read of bytes in memory says "Read beyond end of file" too
        if (secondLine.empty()) secondLine = platform::FileErrorHint(e.what());
    } catch (...) {
        message = platform::kUnknownError;
    }
    std::string text = ErrorBoxText(message);
    if (!secondLine.empty()) text += "\n" + secondLine;
    dialogs.ShowMessage(text, kApplicationTitle, ui::MessageIcon::kError, ui::MessageButtons::kOk);
}

void RunGuarded(ui::Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowErrorBox(dialogs, std::current_exception());
    }
}

}  // namespace ui
