/*
 * Turns requests for entries into thumbnails on one worker thread. Request() puts an index at the
 * front of a deque and its version in a map; Run() takes from the front, decodes, and hands over
 * the image. The mutex guards both containers and the stop flag, and an index must be in both
 * containers or in neither.
 */
#include "thumbnail_decoder.h"

#include "codec/decoder.h"
#include "platform/file.h"

namespace ui {
namespace {

constexpr std::size_t kMostWaiting = 512;

}  // namespace

// thread_ is declared last in the class, so Run() starts once the other members exist.
ThumbnailDecoder::ThumbnailDecoder(FileOf fileOf, int side, Deliver deliver)
    : fileOf_(std::move(fileOf)), side_(side), deliver_(std::move(deliver)), thread_([this] { Run(); }) {}

ThumbnailDecoder::~ThumbnailDecoder() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ThumbnailDecoder::Request(int index, unsigned version) {
    {
        std::lock_guard lock(mutex_);
        const auto [entry, added] = queued_.insert_or_assign(index, version);
        // A repeated index keeps its place in the queue, with its new version.
        if (!added) return;
        waiting_.push_front(index);
        // The 513th waiting entry pushes out the oldest, which gets no delivery unless requested
        // again.
        if (waiting_.size() > kMostWaiting) {
            queued_.erase(waiting_.back());
            waiting_.pop_back();
        }
    }
    changed_.notify_all();
}

void ThumbnailDecoder::Run() {
    for (;;) {
        int index = 0;
        unsigned version = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            index = waiting_.front();
            waiting_.pop_front();
            version = queued_[index];
            // Once removed, the same index can be queued anew while its picture is being decoded.
            queued_.erase(index);
        }
        // Runs without the lock, so Request() need not wait for a decode.
        const std::filesystem::path file = fileOf_(index);
        deliver_(index, version, file.empty() ? QImage() : Thumbnail(file, side_));
    }
}

QImage ThumbnailImage(const codec::DecodedPicture& picture, int side) {
    const auto width = static_cast<int>(picture.bitmap.width()), height = static_cast<int>(picture.bitmap.height());
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * picture.bitmap.width() + static_cast<std::size_t>(x);
            const pictures::Color color = picture.bitmap.pixels()[i];
            line[x] = qRgba(pictures::RedOf(color), pictures::GreenOf(color), pictures::BlueOf(color),
                            picture.transparent[i] ? 0 : 255);
        }
    }
    if (width <= side && height <= side) return image;
    // Proportions are kept: 200 x 100 with side 50 becomes 50 x 25.
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QImage ThumbnailDecoder::Thumbnail(const std::filesystem::path& file, int side) {
    try {
        return ThumbnailImage(
            codec::DecodePictureWithTransparency(platform::ReadWholeFileUpTo(file, codec::kLongestC10File)), side);
    } catch (const std::exception&) {
        // A failed read or decode still reaches deliver_, as a null image.
        return {};
    }
}

}  // namespace ui
