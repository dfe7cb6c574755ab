/*
 * Sends the replaced forms of new through Allocate and those of delete through Release, which add
 * and subtract the usable size of the same block. The throwing forms go by way of AllocateOrThrow,
 * while the nothrow forms hand back the null. Both totals are atomics shared by all threads, and
 * the peak is raised as part of each successful allocation.
 */
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Replacement global allocation operators that count the bytes in use, so every draw can
// report its peak. The size comes from malloc_usable_size, which also serves the unsized
// deletes.

namespace velmora::test {
namespace {

std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};

void NoteAllocated(void* p) {
    // The usable size may exceed the size asked for. Release reads the same figure, so a block's
    // two entries cancel out.
    const auto size = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t now = g_inUse.fetch_add(size) + size;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread's total is stored or
    // another thread has stored one at least as large.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(std::size_t size, std::size_t alignment) {
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory, while
    // operator new must return a pointer even for zero bytes.
    if (size == 0)
        size = 1;
    // The plain forms pass alignment 0 and so use malloc. For aligned_alloc the size is rounded up
    // to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p != nullptr)
        NoteAllocated(p);
    return p;
}

void Release(void* p) {
    if (p == nullptr)
        return;
    // The size has to be read before the free, since the block may not be queried afterwards.
    g_inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = Allocate(size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

int64_t HeapBytesInUse() {
    return g_inUse.load();
}
int64_t HeapPeakBytes() {
    return g_peak.load();
}
void ResetHeapPeak() {
    g_peak.store(g_inUse.load());
}

}  // namespace velmora::test

using velmora::test::Allocate;
using velmora::test::AllocateOrThrow;
using velmora::test::Release;

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
