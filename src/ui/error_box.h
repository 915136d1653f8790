#pragma once

#include <exception>
#include <functional>
#include <string>

#include "dialogs.h"

namespace ui {

inline constexpr const char* kApplicationTitle = "Замена картинок в прошивке Samsung C100";

// The error box's text: the message with a full stop appended, unless its
// last character is a full stop or has a smaller code ("Готово!" stays).
std::string ErrorBoxText(const std::string& message);

// Shows an error that escaped a handler: its message (a file error's
// followed by the file: "File not found: /data/fw.bin."), then on a line of
// its own `note` when given, else a file error's Russian explanation;
// captioned with the application title, with the error icon and an OK
// button.
void ShowErrorBox(ui::Dialogs& dialogs, const std::exception_ptr& error, const std::string& note = {});

// Runs a handler; an error that escapes it is shown in the error box.
void RunGuarded(ui::Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace ui
