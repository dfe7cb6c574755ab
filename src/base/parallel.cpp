#include "base/parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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

namespace {

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer cannot see oneTBB's own synchronisation (the library is not built with it),
// so under it the same ranges run on plain threads whose start and join it sees; the bodies
// still run at the same time, which is what the sanitizer is there to check.
void RunRangesOnThreads(int64_t count, int64_t grain,
                        const std::function<void(int64_t first, int64_t end)>& body) {
    const int64_t ranges = (count + grain - 1) / grain;
    const int64_t threads = std::min<int64_t>(WorkerCount(), ranges);
    std::atomic<int64_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        for (int64_t range = next++; range < ranges; range = next++) {
            try {
                body(range * grain, std::min(count, (range + 1) * grain));
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                next = ranges;
            }
        }
    };
    std::vector<std::thread> workers;
    for (int64_t i = 1; i < threads; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
#endif

}  // namespace

void ParallelFor(int64_t count, int64_t grain,
                 const std::function<void(int64_t first, int64_t end)>& body) {
    if (count <= 0)
        return;
    grain = std::max<int64_t>(grain, 1);
#if defined(__SANITIZE_THREAD__)
    RunRangesOnThreads(count, grain, body);
    return;
#endif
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
