#include "widgets/memory_trim.h"

#include <malloc.h>

#include <QTimer>

namespace velmora {

void TrimFreedMemorySoon() {
    // One trim walks every arena's free lists: about a millisecond for the heap a window keeps,
    // so once a second costs nothing a user sees, however busy the window.
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(1000, [] {
        pending = false;
        ::malloc_trim(0);
    });
}

}  // namespace velmora
