#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/prepared_in_order.h"

namespace sharing {

// Runs look(i) for i = 0 .. count - 1 on both cores, a batch of indices at
// a time, and take(i, result) on this thread in index order: a pass over a
// firmware's entries whose reading and decoding run in parallel while what
// is kept of them is gathered in order.
template <typename Result>
void LookAtEach(std::size_t count, const std::function<Result(std::size_t)>& look,
                const std::function<void(std::size_t, Result&)>& take) {
    constexpr std::size_t kBatch = 32, kBatchesAhead = 8;
    std::vector<std::vector<Result>> slots(kBatchesAhead);
    const std::size_t batches = (count + kBatch - 1) / kBatch;
    const auto first = [](std::size_t batch) { return batch * kBatch; };
    const auto end = [&](std::size_t batch) { return std::min(count, first(batch) + kBatch); };
    platform::RunPreparedInOrder(
        batches,
        [&](std::size_t batch) {
            std::vector<Result>& results = slots[batch % kBatchesAhead];
            results.clear();
            for (std::size_t index = first(batch); index < end(batch); ++index) results.push_back(look(index));
        },
        [&](std::size_t batch) {
            std::vector<Result>& results = slots[batch % kBatchesAhead];
            for (std::size_t index = first(batch); index < end(batch); ++index) {
                take(index, results[index - first(batch)]);
            }
            results.clear();
        },
        kBatchesAhead);
}

}  // namespace sharing
