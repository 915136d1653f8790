#include "error_box.h"

namespace ui {

std::string ErrorBoxText(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + ".";
}

void ShowErrorBox(platform::Dialogs& dialogs, const std::exception_ptr& error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    dialogs.ShowMessage(ErrorBoxText(message), kApplicationTitle, platform::MessageIcon::kError,
                        platform::MessageButtons::kOk);
}

}  // namespace ui
