#pragma once

#include <cstdint>

namespace velmora::bench {

// Heap bytes in use through operator new in this process, as counted by the replacement
// operators of allocation_meter.cpp. Memory mapped by other means is not seen.
int64_t HeapBytesInUse();
// The highest HeapBytesInUse since the last ResetHeapPeak (or the start).
int64_t HeapPeakBytes();
// Starts a new peak from the bytes in use now.
void ResetHeapPeak();

}  // namespace velmora::bench
