#pragma once

namespace velmora {

// Gives back to the system, a second after it is asked and at most once a second, the memory
// the allocator holds free. Work spread over many threads (the shared workers, the draw
// engine, the background jobs) leaves freed memory in the allocator's per-thread arenas, which
// it keeps for reuse and seldom returns by itself: a window drawing for hours would grow
// without holding any more. Asked after each finished frame and job; on the GUI thread.
void TrimFreedMemorySoon();

}  // namespace velmora
