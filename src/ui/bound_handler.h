#pragma once

#include <QObject>

#include "dialogs.h"
#include "error_box.h"

namespace ui {

// Connects `signal` of `control` to `page`'s `handler`, which gets the
// control as its sender; an error that escapes the handler is shown in the
// error box.
template <typename Page, typename Control, typename Signal>
void BindHandler(Page* page, Dialogs& dialogs, Control* control, Signal signal, void (Page::*handler)(QObject*)) {
    QObject::connect(control, signal, page,
                     [page, &dialogs, control, handler] { RunGuarded(dialogs, [&] { (page->*handler)(control); }); });
}

}  // namespace ui
