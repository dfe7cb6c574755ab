#include "base/parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>

namespace velmora {

struct ScopedWorkerLimit::Control {
    explicit Control(int32_t threads)
        : limit(tbb::global_control::max_allowed_parallelism,
                static_cast<size_t>(std::max(threads, 1))) {}
    tbb::global_control limit;
};

ScopedWorkerLimit::ScopedWorkerLimit(int32_t threads)
    : m_control(std::make_unique<Control>(threads)) {}

ScopedWorkerLimit::~ScopedWorkerLimit() = default;

int32_t WorkerCount() {
    return static_cast<int32_t>(
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

void ParallelFor(int64_t count, int64_t grain,
                 const std::function<void(int64_t first, int64_t end)>& body) {
    if (count <= 0)
        return;
    grain = std::max<int64_t>(grain, 1);
    // The simple partitioner keeps every range within the grain, so a band sized for the cache
    // stays that size.
    tbb::parallel_for(
        tbb::blocked_range<int64_t>(0, count, static_cast<size_t>(grain)),
        [&](const tbb::blocked_range<int64_t>& range) { body(range.begin(), range.end()); },
        tbb::simple_partitioner());
}

double JobControl::Progress() const {
    const int64_t total = m_total.load(std::memory_order_relaxed);
    if (total <= 0)
        return 0.0;
    const double done = static_cast<double>(m_done.load(std::memory_order_relaxed));
    return std::clamp(done / static_cast<double>(total), 0.0, 1.0);
}

}  // namespace velmora
