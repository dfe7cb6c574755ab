#pragma once

#include <cstdint>

namespace velmora::test {

// A binary that links velmora_heap_meter gets replacement global allocation operators that
// count the heap bytes in use, so benchmarks and tests can bound what a draw allocates.

// Heap bytes in use through operator new in this process. Memory that is mapped or taken from
// malloc directly is not seen.
int64_t HeapBytesInUse();
// The highest HeapBytesInUse since the last ResetHeapPeak (or the start).
int64_t HeapPeakBytes();
// Starts a new peak from the bytes in use now.
void ResetHeapPeak();

}  // namespace velmora::test
