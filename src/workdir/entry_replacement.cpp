/*
 * Prepares the replacement of one entry's picture in memory, writing no file. The entry's current
 * picture is read first, since its size is the one the new picture must have; a new picture of
 * another size is refused, fitted or scaled, then encoded, while ready C10 bytes are taken as they
 * are. Both ways end in Replacement, which compares the new encoding with the current bytes to
 * tell whether anything changes.
 */
#include "entry_replacement.h"

#include "codec/c10_format.h"
#include "codec/c10_walk.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/fitted_picture.h"
#include "codec/picture_fingerprint.h"
#include "codec/pixel_runs.h"
#include "container/byte_order.h"
#include "container/firmware_info.h"
#include "picture_io/load_picture.h"
#include "picture_table_file.h"
#include "pictures/picture_files.h"
#include "pictures/resampling.h"
#include "platform/file.h"
#include "platform/interruption.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

void ReadCurrentPicture(EntryPicture& current, const std::string& name) {
    platform::File file = platform::File::OpenForReading(current.path);
    const std::uint64_t length = file.Length();
    // Must come first: the lengths are unsigned, so for a shorter file the trailer's offset would
    // wrap around.
    if (length < codec::kTrailerSize) throw ReplaceRefused(name + " короче 4 байт");
    // One read: the whole file where it may be compared, else its trailer alone.
    std::uint8_t trailerOnly[codec::kTrailerSize];
    const std::uint8_t* trailer = trailerOnly;
    // For a longer file `bytes` stays empty, which Replacement takes as not comparable. A 100-byte
    // file read whole has its trailer at offset 96: the width in bytes 96 and 97, the height in 98
    // and 99.
    if (length <= codec::kLongestC10File) {
        current.bytes.resize(length);
        file.ReadExactAt(0, current.bytes.data(), length);
        trailer = current.bytes.data() + length - codec::kTrailerSize;
    } else {
        file.ReadExactAt(length - codec::kTrailerSize, trailerOnly, codec::kTrailerSize);
    }
    current.width = container::ReadU16(trailer);
    current.height = container::ReadU16(trailer + 2);
}

// A whole C10 file: its operations cover every pixel of its trailer's size
// before the trailer, each palette index within the palette (its
// fingerprint says that much).
bool IsWholeC10File(const std::vector<std::uint8_t>& file, const std::optional<std::uint64_t>& fingerprint) {
    if (!fingerprint) return false;
    const codec::C10Layout layout = codec::ReadC10Layout(file, codec::kMaxDecodedPixels);
    const std::span<const std::uint8_t> picture(file.data(), file.size() - codec::kTrailerSize);
    const auto length = codec::WalkC10Operations(picture, layout.width, layout.height);
    // Spare bytes between the last operation and the trailer are accepted; a walk that fails or
    // needs more than there is, is not.
    return length && *length <= picture.size();
}

// Whether the entry's current file already shows the new picture: compared
// by fingerprints first, decoded only where those agree.
bool ShowsSamePicture(const std::vector<std::uint8_t>& current, const std::vector<std::uint8_t>& encoded) {
    const std::optional<std::uint64_t> now = codec::PictureFingerprint(current);
    // Asked before the byte comparison, so a damaged current file is replaced even by identical
    // bytes.
    if (!IsWholeC10File(current, now)) return false;
    if (current == encoded) return true;
    // Different fingerprints settle it without decoding. Equal ones do not prove the pictures
    // equal, so the pixels decide.
    if (codec::PictureFingerprint(encoded) != now) return false;
    return codec::SamePicture(codec::DecodePictureWithTransparency(current),
                              codec::DecodePictureWithTransparency(encoded));
}

}  // namespace

ReplacementPicture LoadReplacement(const std::filesystem::path& file) {
    try {
        return picture_io::LoadPictureWithTransparency(file);
    } catch (const platform::Interrupted&) {
        throw;
    } catch (const std::exception& e) {
        throw ReplaceRefused(std::string("файл не читается: ") + e.what());
    }
}

EntryPicture ReadEntryPicture(const platform::DirectoryListing& workDir, const std::vector<container::TImgEntry>& table,
                              std::uint64_t index) {
    const std::string name = PictureFileName(index);
    // The bound check also covers the use of table[index] below.
    if (index >= table.size() || !workDir.Contains(name)) {
        throw ReplaceRefused("у записи " + std::to_string(index) + " нет картинки C10");
    }
    EntryPicture current;
    current.index = index;
    current.path = workDir.PathFor(name);
    ReadCurrentPicture(current, name);
    // Widened before multiplying: 65,535 x 65,535 is 4,294,836,225, more than a 32-bit int holds.
    if (std::uint64_t{current.width} * current.height > codec::kMaxDecodedPixels) {
        throw ReplaceRefused(name + ": Картинка C10 слишком велика: " + Size(current.width, current.height) + " точек");
    }
    // A size that differs from the table's is only a warning, carried along into the replacement.
    current.warning = PictureSizeMismatch(index, current.width, current.height, table[index]);
    return current;
}

namespace {

bool SameSize(const EntryPicture& current, const pictures::Bitmap& bitmap) {
    return bitmap.width() == current.width && bitmap.height() == current.height;
}

PictureSizeDiffers SizeRefusal(const EntryPicture& current, const pictures::Bitmap& bitmap) {
    return PictureSizeDiffers("размер " + Size(bitmap.width(), bitmap.height()) + " не совпадает с размером картинки " +
                              Size(current.width, current.height));
}

// `picture` resampled to width x height, its transparent pixels those of the
// colour when one is named (which alone decides, as in the encoding), else
// the flagged ones.
ReplacementPicture ScaledPicture(const ReplacementPicture& picture, std::optional<pictures::Color> transparentColor,
                                 std::uint32_t width, std::uint32_t height) {
    // The colour is turned into flags before resampling, because blending changes the pixels at
    // the edges and they would no longer match it.
    const pictures::FlaggedPicture flagged{
        picture.bitmap,
        transparentColor ? codec::PixelsOfTransparentColor(picture.bitmap, *transparentColor) : picture.transparent};
    pictures::FlaggedPicture scaled = pictures::Resampled(flagged, width, height);
    return {std::move(scaled.bitmap), std::move(scaled.transparent), true};
}

// The replacement of `current` by `picture`, whose encoding is `encoded`.
EntryReplacement Replacement(const EntryPicture& current, ReplacementPicture picture,
                             std::vector<std::uint8_t> encoded) {
    EntryReplacement replacement;
    replacement.target = current.path;
    replacement.warning = current.warning;
    replacement.encoded = std::move(encoded);
    // Compares with the member, as `encoded` has been moved from by now. Without current bytes the
    // entry counts as changed.
    replacement.unchanged = !current.bytes.empty() && ShowsSamePicture(current.bytes, replacement.encoded);
    replacement.picture = std::move(picture);
    return replacement;
}

}  // namespace

EntryReplacement PrepareEntryReplacement(const EntryPicture& current, ReplacementPicture picture,
                                         const ReplaceOptions& options) {
    // The size comes from the current file's trailer, not from the table.
    const std::uint16_t width = current.width, height = current.height;
    std::optional<pictures::Color> transparentColor = options.transparent;
    if (!SameSize(current, picture.bitmap)) {
        if (!options.fit && !options.scale) throw SizeRefusal(current, picture.bitmap);
        // Scaling wins when both options are set.
        if (options.scale) {
            picture = ScaledPicture(picture, transparentColor, width, height);
            transparentColor.reset();  // now in the flags: a blended edge matches no colour
        } else {
            // The flags go first, while the bitmap still has the old width and height that they
            // are laid out by. Unlike after scaling, the transparent colour stays in force for the
            // encoding.
            picture.transparent =
                codec::FittedTo(picture.transparent, picture.bitmap.width(), picture.bitmap.height(), width, height);
            picture.bitmap = codec::FittedTo(std::move(picture.bitmap), width, height);
        }
    }
    std::vector<std::uint8_t> encoded = picture_io::EncodeLoadedPicture(picture, transparentColor);
    return Replacement(current, std::move(picture), std::move(encoded));
}

// The bytes are kept as given, so there is no fitting or scaling here and the size must match
// exactly. That `decoded` is the picture in `c10` is up to the caller; it is not checked.
EntryReplacement PrepareC10Replacement(const EntryPicture& current, ReplacementPicture decoded,
                                       std::vector<std::uint8_t> c10) {
    if (!SameSize(current, decoded.bitmap)) throw SizeRefusal(current, decoded.bitmap);
    return Replacement(current, std::move(decoded), std::move(c10));
}

}  // namespace workdir
