#pragma once

#include <QFont>

namespace ui {

// Tahoma 8 pt (11 pixels), the font the window's layout was designed for.
// Where the system has no Tahoma, the Tahoma-compatible font that Wine's
// font package installs is loaded; without it the default family is kept.
QFont ApplicationFont();

}  // namespace ui
