/*
 * Checks a BPS patch and rebuilds the target from it. ParseHeader tests the signature, least size
 * and checksum before reading any number, and hands on the offset where the actions begin.
 * ApplyBpsPatch then matches the source against the header and runs the actions from that offset
 * up to the footer. One read position moves forward through the patch, while separate cursors into
 * the source and the target persist from one copy to the next. Damage found on the way is thrown,
 * so a caller never gets a partial target.
 */
#include <algorithm>
#include <cstring>

#include "bps_number.h"
#include "bps_patch.h"

namespace patch {
namespace {

// The caller must make sure that four bytes exist at `at`.
std::uint32_t ReadU32Le(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow a
    // signed int. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Cutting the span at `end` keeps a number from running on into the footer's checksums.
std::uint64_t Number(std::span<const std::uint8_t> patch, std::size_t& at, std::size_t end) {
    const auto value = ReadBpsNumber(patch.first(end), at);
    if (!value) throw BpsError("патч повреждён: число обрывается или слишком велико");
    return *value;
}

// The header's end: where the actions begin.
struct ParsedHeader {
    BpsHeader header;
    std::size_t actions = 0;
};

ParsedHeader ParseHeader(std::span<const std::uint8_t> patch) {
    // Three numbers of at least one byte each must fit between signature and footer. Testing the
    // size first also keeps the subtractions below from wrapping.
    if (patch.size() < sizeof kBpsMagic + 3 + kBpsFooterSize ||
        !std::equal(std::begin(kBpsMagic), std::end(kBpsMagic), patch.begin())) {
        throw BpsError("это не патч BPS: нет подписи BPS1 в начале файла");
    }
    const std::size_t footer = patch.size() - kBpsFooterSize;
    if (Crc32(patch.first(patch.size() - 4)) != ReadU32Le(patch, patch.size() - 4)) {
        throw BpsError("патч повреждён: его контрольная сумма не сходится");
    }
    ParsedHeader parsed;
    std::size_t at = sizeof kBpsMagic;
    parsed.header.sourceSize = Number(patch, at, footer);
    parsed.header.targetSize = Number(patch, at, footer);
    const std::uint64_t metadataSize = Number(patch, at, footer);
    // Compared with the bytes left rather than added to `at`, since a huge size could wrap the sum
    // and pass.
    if (metadataSize > footer - at) throw BpsError("патч повреждён: метаданные длиннее патча");
    parsed.header.metadata.assign(reinterpret_cast<const char*>(patch.data() + at), metadataSize);
    parsed.actions = at + metadataSize;
    parsed.header.sourceCrc = ReadU32Le(patch, footer);
    parsed.header.targetCrc = ReadU32Le(patch, footer + 4);
    return parsed;
}

// Moves a copy cursor by a signed step: (d & 1 ? -1 : +1) * (d >> 1).
std::uint64_t Moved(std::uint64_t cursor, std::uint64_t step, std::uint64_t limit) {
    // From cursor 10, step 6 moves on to 13 and step 7 moves back to 7.
    const std::uint64_t distance = step >> 1;
    if (step & 1) {
        if (distance > cursor) throw BpsError("патч повреждён: копия до начала файла");
        return cursor - distance;
    }
    // The min keeps the subtraction from wrapping if the cursor is past the limit. The result may
    // equal `limit`, so callers still check that there is something to read there.
    if (distance > limit - std::min(cursor, limit)) throw BpsError("патч повреждён: копия за концом файла");
    return cursor + distance;
}

}  // namespace

BpsHeader ReadBpsHeader(std::span<const std::uint8_t> patch) { return ParseHeader(patch).header; }

std::vector<std::uint8_t> ApplyBpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                                        std::uint64_t longestTarget) {
    const ParsedHeader parsed = ParseHeader(patch);
    const BpsHeader& header = parsed.header;
    // The cheap size test comes first, so a source of another length is refused without computing
    // its CRC.
    if (header.sourceSize != source.size() || header.sourceCrc != Crc32(source)) {
        throw BpsSourceMismatch("патч сделан для файла длиной " + std::to_string(header.sourceSize) +
                                " байт, а этот длиной " + std::to_string(source.size()) + " байт" +
                                (header.sourceSize == source.size() ? " и с другим содержимым" : ""));
    }
    // This size comes from the patch, so it is bounded before memory is reserved for it.
    if (header.targetSize > longestTarget) {
        throw BpsError("патч повреждён: новый файл в нём длиной " + std::to_string(header.targetSize) + " байт");
    }
    const std::size_t footer = patch.size() - kBpsFooterSize;
    std::vector<std::uint8_t> target;
    target.reserve(header.targetSize);
    std::size_t at = parsed.actions;
    std::uint64_t sourceCursor = 0, targetCursor = 0;
    while (at < footer) {
        const std::uint64_t action = Number(patch, at, footer);
        const std::uint64_t length = (action >> 2) + 1;
        // Action 21 is kind 1 with length 6. The target never outgrows the header's size, so the
        // subtraction cannot wrap.
        if (length > header.targetSize - target.size()) throw BpsError("патч повреждён: действие за концом файла");
        switch (action & 3) {
            case kSourceRead:
                // SourceRead takes the source bytes at the target's current end and leaves
                // `sourceCursor` where it was.
                if (target.size() + length > source.size())
                    throw BpsError("патч повреждён: чтение за концом исходного файла");
                target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(target.size()),
                              source.begin() + static_cast<std::ptrdiff_t>(target.size() + length));
                break;
            case kTargetRead:
                if (length > footer - at) throw BpsError("патч повреждён: данные обрываются");
                target.insert(target.end(), patch.begin() + static_cast<std::ptrdiff_t>(at),
                              patch.begin() + static_cast<std::ptrdiff_t>(at + length));
                // The carried bytes are stepped over, so that the next action number is read from
                // behind them.
                at += length;
                break;
            case kSourceCopy:
                // The step counts from the end of the previous SourceCopy, or from 0 for the
                // first.
                sourceCursor = Moved(sourceCursor, Number(patch, at, footer), source.size());
                if (length > source.size() - sourceCursor)
                    throw BpsError("патч повреждён: копия за концом исходного файла");
                target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(sourceCursor),
                              source.begin() + static_cast<std::ptrdiff_t>(sourceCursor + length));
                sourceCursor += length;
                break;
            default:  // kTargetCopy: byte by byte, so it may repeat what it has just written
                targetCursor = Moved(targetCursor, Number(patch, at, footer), target.size());
                // At least one written byte must lie at the cursor. Each pass then appends one
                // byte and advances by one, so the cursor stays behind the end: with target "ab",
                // cursor 0 and length 5 the result is "abababa".
                if (targetCursor >= target.size()) throw BpsError("патч повреждён: копия из ещё не записанного");
                for (std::uint64_t i = 0; i < length; ++i) target.push_back(target[targetCursor++]);
                break;
        }
    }
    // Actions that stop early are caught only here; too long a target was refused action by
    // action.
    if (target.size() != header.targetSize) throw BpsError("патч повреждён: новый файл короче, чем в заголовке");
    if (Crc32(target) != header.targetCrc) throw BpsError("патч повреждён: контрольная сумма нового файла не сходится");
    return target;
}

}  // namespace patch
