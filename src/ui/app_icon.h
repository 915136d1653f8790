#pragma once

#include <QIcon>
#include <QImage>

namespace ui {

// The sizes the icon is drawn at, for the window and for the desktop's
// icon theme (hicolor/<size>x<size>/apps/c100pic.png).
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The program's icon, drawn at `size` x `size` pixels: a phone standing
// upright, its screen showing a small landscape picture.
QImage AppIconImage(int size);

// The icon at every size in kAppIconSizes.
QIcon AppIcon();

}  // namespace ui
