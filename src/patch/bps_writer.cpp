#include <algorithm>
#include <functional>
#include <future>
#include <optional>

#include "bps_number.h"
#include "bps_patch.h"
#include "run_tables.h"
#include "source_index.h"

namespace patch {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Runs are looked up by their first kLongRun bytes in the source, and by
// their first kShortRun bytes earlier in the target, where the last
// kChainDepth places with those bytes are tried.
constexpr std::size_t kLongRun = 8;
constexpr std::size_t kShortRun = 4;
constexpr std::size_t kChainDepth = 32;
// A copy this long from the source's same place or from a cursor is taken
// without searching the source for a longer one.
constexpr std::size_t kSearchedBelow = 4096;

// How many positions pass between two calls of the checkpoint.
constexpr std::size_t kCheckpointBlock = std::size_t{1} << 20;

// The bytes a number takes in a patch.
std::size_t NumberSize(std::uint64_t value) {
    std::size_t size = 1;
    while ((value >> 7) != 0) {
        value = (value >> 7) - 1;
        ++size;
    }
    return size;
}

// A cursor's move from `from` to `to`: the distance doubled, plus one
// when it goes back.
std::uint64_t Step(std::uint64_t from, std::uint64_t to) {
    return to >= from ? (to - from) << 1 : ((from - to) << 1) | 1;
}

std::uint64_t ActionNumber(BpsAction kind, std::uint64_t length) { return ((length - 1) << 2) | kind; }

// An action the writer may take at a target position.
struct Copy {
    BpsAction kind = kTargetRead;
    std::size_t from = 0;  // where a SourceCopy or TargetCopy reads
    std::size_t length = 0;
    std::size_t cost = 0;  // the bytes its action and cursor step take
    std::ptrdiff_t Gain() const { return static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(cost); }
};

// Walks the target once, taking at each position the copy there that saves
// the most bytes against carrying them: from the same place in the source,
// from where the last copies ended, from anywhere in the source (its suffix
// array), or from the last place earlier in the target with the same first
// bytes.
class PatchWriter {
public:
    // A target that differs from the source anywhere needs the source's
    // suffix array almost always (a moved item, or one false hit of the
    // source's run table, asks for it): it is sorted on threads of its own
    // from the start, beside what this thread does meanwhile.
    PatchWriter(Bytes source, Bytes target, std::vector<std::uint8_t>& out, const std::function<void()>& checkpoint)
        : source_(source), target_(target), out_(out), checkpoint_(checkpoint), targetRuns_(kShortRun, target.size()) {
        if (!std::equal(source.begin(), source.end(), target.begin(), target.end())) {
            pendingIndex_ = std::async(std::launch::async, [source] { return SourceIndex(source); });
        }
    }

    void Write() {
        std::size_t at = 0, nextCheckpoint = 0;
        while (at < target_.size()) {
            if (at >= nextCheckpoint) {
                Checkpoint();
                nextCheckpoint = at + kCheckpointBlock;
            }
            const Copy copy = WriteBestCopyAt(at);
            if (copy.length == 0) {
                ++pendingLiteral_;
                targetRuns_.Add(target_, at);
                ++at;
                continue;
            }
            // Bytes the source holds are found there again: only those it
            // may not hold are remembered for copies within the target.
            if (copy.kind == kTargetCopy) {
                for (std::size_t i = at; i < at + copy.length; ++i) targetRuns_.Add(target_, i);
            }
            at += copy.length;
        }
        FlushLiteral(at);
    }

private:
    void Checkpoint() const {
        if (checkpoint_) checkpoint_();
    }

    // The source's suffix array, once sorted, and the table of its runs,
    // made when first needed: a target that the source holds in place
    // needs neither.
    const SourceIndex& Index() {
        if (!sourceIndex_) sourceIndex_.emplace(pendingIndex_.valid() ? pendingIndex_.get() : SourceIndex(source_));
        return *sourceIndex_;
    }
    const RunPresence& SourceRuns() {
        if (!sourceRuns_) sourceRuns_.emplace(source_, kLongRun);
        return *sourceRuns_;
    }

    Copy Priced(BpsAction kind, std::size_t from, std::size_t length) const {
        Copy copy{kind, from, length, 0};
        if (length == 0) return copy;
        copy.cost = NumberSize(ActionNumber(kind, length));
        if (kind == kSourceCopy) copy.cost += NumberSize(Step(sourceCursor_, from));
        if (kind == kTargetCopy) copy.cost += NumberSize(Step(targetCursor_, from));
        return copy;
    }

    // The copy at `at` that saves the most; the earlier candidates win ties.
    // The source is searched only when the cheap candidates give little.
    Copy BestCopyAt(std::size_t at) {
        const Bytes rest = target_.subspan(at);
        Copy best;
        const auto consider = [&](BpsAction kind, std::size_t from, std::size_t length) {
            const Copy copy = Priced(kind, from, length);
            if (copy.Gain() > best.Gain()) best = copy;
        };
        if (at < source_.size()) consider(kSourceRead, at, CommonPrefix(source_.subspan(at), rest));
        // Where the last copies ended: the next bytes often follow on there.
        if (sourceCursor_ < source_.size() && sourceCursor_ != at) {
            consider(kSourceCopy, sourceCursor_, CommonPrefix(source_.subspan(sourceCursor_), rest));
        }
        if (targetCursor_ < at)
            consider(kTargetCopy, targetCursor_, CommonPrefix(target_.subspan(targetCursor_), rest));
        if (best.length < kSearchedBelow && SourceRuns().MayHold(target_, at)) {
            const SourceMatch found = Index().Longest(rest);
            consider(kSourceCopy, found.at, found.length);
        }
        targetRuns_.ForEach(target_, at, kChainDepth, [&](std::size_t from) {
            // A place that differs at the best copy's end cannot give a
            // longer one; nor can any when the best reaches the end.
            if (best.length > 0 && (best.length >= rest.size() || target_[from + best.length] != rest[best.length])) {
                return;
            }
            consider(kTargetCopy, from, CommonPrefix(target_.subspan(from), rest));
        });
        return best;
    }

    // Writes the best copy at `at` and returns it; none (length 0) when
    // carrying the byte costs no more (a copy amid carried bytes also costs
    // the action that carries the bytes after it).
    Copy WriteBestCopyAt(std::size_t at) {
        const Copy copy = BestCopyAt(at);
        const bool last = at + copy.length == target_.size();
        if (copy.length == 0 || copy.Gain() < (last || pendingLiteral_ == 0 ? 1 : 2)) return {};
        FlushLiteral(at);
        AppendBpsNumber(out_, ActionNumber(copy.kind, copy.length));
        if (copy.kind == kSourceCopy) {
            AppendBpsNumber(out_, Step(sourceCursor_, copy.from));
            sourceCursor_ = copy.from + copy.length;
        } else if (copy.kind == kTargetCopy) {
            AppendBpsNumber(out_, Step(targetCursor_, copy.from));
            targetCursor_ = copy.from + copy.length;
        }
        return copy;
    }

    // The bytes before `at` that no copy covered, carried in the patch.
    void FlushLiteral(std::size_t at) {
        if (pendingLiteral_ == 0) return;
        AppendBpsNumber(out_, ActionNumber(kTargetRead, pendingLiteral_));
        out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(at - pendingLiteral_),
                    target_.begin() + static_cast<std::ptrdiff_t>(at));
        pendingLiteral_ = 0;
    }

    Bytes source_, target_;
    std::vector<std::uint8_t>& out_;
    const std::function<void()>& checkpoint_;
    std::future<SourceIndex> pendingIndex_;  // being sorted
    std::optional<SourceIndex> sourceIndex_;
    std::optional<RunPresence> sourceRuns_;
    RunChains targetRuns_;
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
    PatchWriter writer(source, target, out, checkpoint);
    // Worked out while the source's suffix array is sorted.
    const std::uint32_t sourceCrc = Crc32(source), targetCrc = Crc32(target);
    writer.Write();
    AppendU32Le(out, sourceCrc);
    AppendU32Le(out, targetCrc);
    AppendU32Le(out, Crc32(out));
    return out;
}

}  // namespace patch
