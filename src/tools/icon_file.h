#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace tools {

// A Windows icon file (.ico) holding each image as PNG, as Windows Vista
// and later read it:
//   ICONDIR        u16 reserved 0, u16 type 1 (icon), u16 image count
//   ICONDIRENTRY   per image, 16 bytes: u8 width, u8 height (0 means 256),
//                  u8 palette colours 0, u8 reserved 0, u16 planes 1,
//                  u16 bits per pixel 32, u32 data size, u32 data offset
//   data           the PNG files, in the entries' order
// All numbers little-endian. Images are square, at most 256 pixels.
QByteArray IconFile(const std::vector<QImage>& images);

// The program's icon at every size of ui::kAppIconSizes, as IconFile
// writes it: packaging/windows/c100pic.ico is this file.
QByteArray AppIconFile();

}  // namespace tools
