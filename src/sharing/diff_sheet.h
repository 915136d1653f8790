#pragma once

#include <cstddef>
#include <vector>

#include "pictures/bitmap.h"
#include "work_directory_diff.h"

namespace sharing {

// The changed pictures before and after, a row each in index order: the
// first folder's on the left, the second's on the right, each shown as on
// a contact sheet (up to 64 pixels a side, transparent pixels over a
// checkerboard). At most 8,192 pixels tall; `drawn` tells how many rows fit.
struct DiffSheet {
    pictures::Bitmap bitmap;
    std::size_t drawn = 0;
    std::size_t pictures = 0;  // changed entries with a picture on both sides
};
DiffSheet MakeDiffSheet(const std::vector<EntryChange>& changes);

}  // namespace sharing
