#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "bps_number.h"
#include "bps_patch.h"

namespace patch {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Runs shorter than this are carried as they are: a copy's action and
// cursor step cost a few bytes themselves.
constexpr std::size_t kShortestCopy = 8;
constexpr int kHashBits = 22;

// The 8 bytes at `at`, hashed to kHashBits bits.
std::uint32_t HashAt(Bytes bytes, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return static_cast<std::uint32_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
}

// The last position of each hash, plus one (0: none).
class PositionTable {
public:
    PositionTable() : positions_(std::size_t{1} << kHashBits, 0) {}
    void Add(Bytes bytes, std::size_t at) {
        if (at + kShortestCopy <= bytes.size()) positions_[HashAt(bytes, at)] = static_cast<std::uint32_t>(at + 1);
    }
    std::optional<std::size_t> Find(Bytes bytes, std::size_t at) const {
        const std::uint32_t found = positions_[HashAt(bytes, at)];
        if (found == 0) return std::nullopt;
        return std::size_t{found - 1};
    }

private:
    std::vector<std::uint32_t> positions_;
};

std::size_t CommonLength(Bytes a, std::size_t atA, Bytes b, std::size_t atB) {
    std::size_t length = 0;
    while (atA + length < a.size() && atB + length < b.size() && a[atA + length] == b[atB + length]) ++length;
    return length;
}

// How many positions pass between two calls of the checkpoint.
constexpr std::size_t kCheckpointBlock = std::size_t{1} << 20;

class PatchWriter {
public:
    PatchWriter(Bytes source, Bytes target, std::vector<std::uint8_t>& out, const std::function<void()>& checkpoint)
        : source_(source), target_(target), out_(out), checkpoint_(checkpoint) {}

    void Write() {
        for (std::size_t at = 0; at + kShortestCopy <= source_.size(); ++at) {
            if (at % kCheckpointBlock == 0) Checkpoint();
            sourcePositions_.Add(source_, at);
        }
        std::size_t at = 0, nextCheckpoint = 0;
        while (at < target_.size()) {
            if (at >= nextCheckpoint) {
                Checkpoint();
                nextCheckpoint = at + kCheckpointBlock;
            }
            const std::size_t done = WriteBestCopyAt(at);
            if (done == 0) {
                ++pendingLiteral_;
                targetPositions_.Add(target_, at);
                ++at;
                continue;
            }
            for (std::size_t i = at; i < at + done; ++i) targetPositions_.Add(target_, i);
            at += done;
        }
        FlushLiteral(at);
    }

private:
    void Checkpoint() const {
        if (checkpoint_) checkpoint_();
    }

    // Writes the longest copy that starts at `at` and returns its length;
    // 0 when there is none worth an action.
    std::size_t WriteBestCopyAt(std::size_t at) {
        const std::size_t inPlace = at < source_.size() ? CommonLength(source_, at, target_, at) : 0;
        std::size_t fromSource = 0, fromTarget = 0, sourceAt = 0, targetAt = 0;
        if (at + kShortestCopy <= target_.size()) {
            if (const auto found = sourcePositions_.Find(target_, at)) {
                sourceAt = *found;
                fromSource = CommonLength(source_, sourceAt, target_, at);
            }
            if (const auto found = targetPositions_.Find(target_, at); found && *found < at) {
                targetAt = *found;
                fromTarget = CommonLength(target_, targetAt, target_, at);
            }
        }
        const std::size_t longest = std::max({inPlace, fromSource, fromTarget});
        if (longest < kShortestCopy && !(inPlace > 0 && inPlace == target_.size() - at)) return 0;
        FlushLiteral(at);
        if (inPlace == longest) {
            Action(kSourceRead, inPlace);
        } else if (fromSource == longest) {
            Action(kSourceCopy, fromSource);
            AppendBpsNumber(out_, Step(sourceCursor_, sourceAt));
            sourceCursor_ = sourceAt + fromSource;
        } else {
            Action(kTargetCopy, fromTarget);
            AppendBpsNumber(out_, Step(targetCursor_, targetAt));
            targetCursor_ = targetAt + fromTarget;
        }
        return longest;
    }

    void Action(BpsAction kind, std::uint64_t length) { AppendBpsNumber(out_, ((length - 1) << 2) | kind); }

    // A cursor's move from `from` to `to`: the distance doubled, plus one
    // when it goes back.
    static std::uint64_t Step(std::uint64_t from, std::uint64_t to) {
        return to >= from ? (to - from) << 1 : ((from - to) << 1) | 1;
    }

    // The bytes before `at` that no copy covered, carried in the patch.
    void FlushLiteral(std::size_t at) {
        if (pendingLiteral_ == 0) return;
        Action(kTargetRead, pendingLiteral_);
        out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(at - pendingLiteral_),
                    target_.begin() + static_cast<std::ptrdiff_t>(at));
        pendingLiteral_ = 0;
    }

    Bytes source_, target_;
    std::vector<std::uint8_t>& out_;
    const std::function<void()>& checkpoint_;
    PositionTable sourcePositions_, targetPositions_;
    std::size_t pendingLiteral_ = 0;
    std::uint64_t sourceCursor_ = 0, targetCursor_ = 0;
};

void AppendU32Le(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> CreateBpsPatch(Bytes source, Bytes target, const std::string& metadata,
                                         const std::function<void()>& checkpoint) {
    if (source.size() > UINT32_MAX - 1 || target.size() > UINT32_MAX - 1) throw BpsError("файл длиннее 4 ГБ");
    std::vector<std::uint8_t> out(std::begin(kBpsMagic), std::end(kBpsMagic));
    AppendBpsNumber(out, source.size());
    AppendBpsNumber(out, target.size());
    AppendBpsNumber(out, metadata.size());
    out.insert(out.end(), metadata.begin(), metadata.end());
    PatchWriter(source, target, out, checkpoint).Write();
    AppendU32Le(out, Crc32(source));
    AppendU32Le(out, Crc32(target));
    AppendU32Le(out, Crc32(out));
    return out;
}

}  // namespace patch
