#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QListView>
#include <QWidget>

#include "gallery_model.h"

namespace ui {

// A second window with every entry of the open work directory as a grid of
// thumbnails, each with its index under it. A click on an entry, or a move
// to it with the keys, hands its index to `onChosen` (the picture page
// shows it); Esc closes the window.
class TGalleryWindow : public QWidget {
public:
    explicit TGalleryWindow(std::function<void(int index)> onChosen);

    // Shows the entries of a work directory (replacing any shown before).
    void ShowEntries(const std::string& workDir, std::unique_ptr<GalleryModel> model);
    // The work directory shown; empty before the first.
    const std::string& workDir() const { return workDir_; }
    // Makes entry `index` the current one of the grid (the one page 2 shows).
    void ShowEntry(int index);
    GalleryModel* model() const { return model_.get(); }
    QListView* view() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(int)> onChosen_;
    QListView* view_;
    std::unique_ptr<GalleryModel> model_;
    std::string workDir_;
};

}  // namespace ui
