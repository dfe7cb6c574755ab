#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace velmora {

// The workers every parallel loop of the program shares (oneTBB's), all cores by default.
int32_t WorkerCount();

// Limits every parallel loop to at most `threads` workers (1 runs them on the calling thread
// alone) while it lives; tests draw with 1, 2 and all workers this way. Limits nest: the
// smallest one alive holds. `threads` below 1 counts as 1.
class ScopedWorkerLimit {
  public:
    explicit ScopedWorkerLimit(int32_t threads);
    ~ScopedWorkerLimit();
    ScopedWorkerLimit(const ScopedWorkerLimit&) = delete;
    ScopedWorkerLimit& operator=(const ScopedWorkerLimit&) = delete;

  private:
    struct Control;
    std::unique_ptr<Control> m_control;
};

// Calls body(first, end) for disjoint ranges that together cover 0..count-1 exactly once, each
// at most `grain` long (and longer than grain / 2 unless count is smaller), on the shared
// workers, and returns when every call has returned. The calls run at the same time: a body may
// write only what its range owns. Nothing is called for count <= 0; a grain below 1 counts as 1. An
// exception thrown by a body is thrown again here once the other calls have stopped.
void ParallelFor(int64_t count, int64_t grain,
                 const std::function<void(int64_t first, int64_t end)>& body);

// What a long job (counting a file, comparing two, building an overview) shares with whoever
// started it: a cancel request the job checks as it goes, and its progress. Safe to use from
// any thread.
class JobControl {
  public:
    void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // The job's size in units of its own choosing (bytes, lines); 0 until it says.
    void SetTotal(int64_t total) { m_total.store(total, std::memory_order_relaxed); }
    // Adds `units` done; jobs call it from any of their workers.
    void Advance(int64_t units) { m_done.fetch_add(units, std::memory_order_relaxed); }
    // Done over total, held within 0..1; 0 while the total is unknown.
    double Progress() const;

  private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int64_t> m_total{0};
    std::atomic<int64_t> m_done{0};
};

}  // namespace velmora
