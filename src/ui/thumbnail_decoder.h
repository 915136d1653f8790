#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <QImage>

#include "codec/decoder.h"

namespace ui {

// `picture` as an image, its transparent pixels transparent, scaled down to
// at most side x side (never up); a null image when it cannot be made.
QImage ThumbnailImage(const codec::DecodedPicture& picture, int side);

// Decodes entries' pictures into thumbnails on a thread of its own. The
// newest requests come first (the rows just scrolled to), and only the most
// recent few hundred are kept waiting, so scrolling far never leaves a long
// queue behind. Each result goes to `deliver` on the decoder's thread.
class ThumbnailDecoder {
public:
    // The file of an entry's picture; empty when it has none.
    using FileOf = std::function<std::filesystem::path(int index)>;
    // `version` is the one given with the request, so that a result of a
    // file that has changed since can be told and dropped.
    using Deliver = std::function<void(int index, unsigned version, QImage thumbnail)>;

    ThumbnailDecoder(FileOf fileOf, int side, Deliver deliver);
    ThumbnailDecoder(const ThumbnailDecoder&) = delete;
    ThumbnailDecoder& operator=(const ThumbnailDecoder&) = delete;
    ~ThumbnailDecoder();  // stops after the picture in hand

    // Asks for entry `index` once; a repeated request while it waits only
    // updates its version.
    void Request(int index, unsigned version);
    // The picture of `index`, at most side x side (scaled down, never up);
    // transparent pixels are transparent. A null image when it cannot be read.
    static QImage Thumbnail(const std::filesystem::path& file, int side);

private:
    void Run();

    FileOf fileOf_;
    int side_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> waiting_;                   // newest first
    std::unordered_map<int, unsigned> queued_;  // waiting index -> version
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ui
