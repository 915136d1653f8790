#pragma once

#include <cstddef>
#include <vector>

#include "pictures/bitmap.h"

namespace sheets {

// The changed pictures before and after, a row each in index order: the
// first folder's on the left, the second's on the right, each shown as on
// a contact sheet (up to 64 pixels a side, transparent pixels over a
// checkerboard). At most 8,192 pixels tall; `drawn` tells how many rows fit.
struct DiffSheet {
    pictures::Bitmap bitmap;
    std::size_t drawn = 0;
    std::size_t pictures = 0;  // changed entries with a picture on both sides
};

// Takes the pairs one by one, as sharing::DiffWorkDirectories finds them, keeping
// only the reduced rows that fit: memory stays that of one sheet however
// many pictures changed and however large they are.
class DiffSheetBuilder {
public:
    DiffSheetBuilder();
    // Two pictures as a contact sheet shows them (ShownPicture).
    void Add(const pictures::Bitmap& before, const pictures::Bitmap& after);
    DiffSheet Finish() const;

private:
    struct Row {
        pictures::Bitmap before, after;
    };
    std::vector<Row> rows_;
    std::uint32_t height_;
    std::size_t pictures_ = 0;
};

}  // namespace sheets
