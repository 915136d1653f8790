#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs.h"

// The pack dialogs as Qt windows: built from their settings, read back
// after OK. QtDialogs shows them modally.
namespace ui {

// The pack's name and author under the thumbnails of what it will carry.
class PackDetailsWindow : public QDialog {
public:
    PackDetailsWindow(const PackDetailsDialog& dialog, QWidget* parent);
    // The name and author as typed.
    void ReadInto(PackDetailsDialog& dialog) const;

    QListWidget* pictureList() const { return pictures_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* authorField() const { return author_; }
    QPushButton* okButton() const { return ok_; }

private:
    QListWidget* pictures_;
    QLineEdit* name_;
    QLineEdit* author_;
    QPushButton* ok_;
};

// A line a picture: the entry's picture, an arrow and the pack's picture
// that takes its place, then where it goes; the pictures that find no
// place below, and the question.
class ApplyPackWindow : public QDialog {
public:
    ApplyPackWindow(const ApplyPackDialog& dialog, QWidget* parent);

    QListWidget* pictureList() const { return pictures_; }
    QPushButton* applyButton() const { return apply_; }

private:
    QListWidget* pictures_;
    QPushButton* apply_;
};

// The side of a thumbnail in the pack dialogs.
inline constexpr int kPackThumbnailSide = 64;
// The apply dialog's icon: the old picture, an arrow and the new one, each
// in a square of kPackThumbnailSide (the old one left out when null).
QImage PairImage(const codec::DecodedPicture* replaced, const codec::DecodedPicture* picture);

}  // namespace ui
