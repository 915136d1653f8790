#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QAbstractListModel>
#include <QImage>

#include "thumbnail_decoder.h"

namespace ui {

// Every entry of a work directory for the gallery: its index as the text,
// its picture as a thumbnail decoded when first shown (raw entries and
// entries without an item greyed, with their kind), and a mark on the
// entries replaced in this run. Thumbnails are kept for the most recently
// decoded few thousand entries.
class GalleryModel : public QAbstractListModel {
public:
    enum class Kind { kPicture, kRaw, kNone };
    static constexpr int kThumbnailSide = 64;

    // `pictureFiles[i]`: entry i's Img<i>.c10, empty when it has none;
    // `kinds[i]` what entry i holds.
    GalleryModel(std::vector<std::filesystem::path> pictureFiles, std::vector<Kind> kinds, QObject* parent = nullptr);
    ~GalleryModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The entry was replaced: marked, and its thumbnail decoded anew.
    void MarkReplaced(int index);
    // Its replacements were undone: the mark goes, the thumbnail is decoded anew.
    void ClearMark(int index);
    // The entries that differ from another work directory, marked until the
    // next comparison (`other` names it in their tooltip).
    void MarkDifferent(const std::vector<int>& indices, const std::string& other);
    bool IsMarkedDifferent(int index) const { return different_.count(index) > 0; }
    bool IsMarkedReplaced(int index) const { return marked_.count(index) > 0; }
    // Decoded thumbnails held, for tests and benchmarks.
    bool HasThumbnail(int index) const { return thumbnails_.count(index) > 0; }

private:
    void Store(int index, unsigned version, const QImage& thumbnail);
    unsigned VersionOf(int index) const;
    void Changed(int index);

    std::vector<std::filesystem::path> pictureFiles_;
    std::vector<Kind> kinds_;
    std::unordered_map<int, unsigned> versions_;  // index -> times its file changed in this run
    std::unordered_set<int> marked_;              // replaced, and not undone
    std::unordered_set<int> different_;           // from the folder last compared with
    std::string differentFrom_;
    std::unordered_map<int, QImage> thumbnails_;
    std::deque<int> storedOrder_;  // oldest first, to bound what is kept
    std::unique_ptr<ThumbnailDecoder> decoder_;
};

}  // namespace ui
