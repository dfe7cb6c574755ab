/*
 * Keeps the main shortcuts in one constant table and hands it out as a read-only view.
 */
#include "res/accelerators.h"

#include <array>

#include "res/resource.h"

namespace velmora::res {
namespace {

// Key texts are unique but commands repeat: ID_EDIT_CUT has both Ctrl+X and Shift+Del, so a search
// by command can match two rows.
constexpr std::array kMainAccelerators = {
    Accelerator{"Ctrl+N", ID_FILE_NEW},
    Accelerator{"Ctrl+O", ID_FILE_OPEN},
    Accelerator{"Ctrl+S", ID_FILE_SAVE},
    Accelerator{"Ctrl+P", ID_FILE_PRINT},
    Accelerator{"Ctrl+Z", ID_EDIT_UNDO},
    Accelerator{"Ctrl+X", ID_EDIT_CUT},
    Accelerator{"Ctrl+C", ID_EDIT_COPY},
    Accelerator{"Ctrl+V", ID_EDIT_PASTE},
    Accelerator{"Alt+Backspace", ID_EDIT_UNDO},
    Accelerator{"Shift+Del", ID_EDIT_CUT},
    Accelerator{"Ctrl+Ins", ID_EDIT_COPY},
    Accelerator{"Shift+Ins", ID_EDIT_PASTE},
    Accelerator{"F6", ID_NEXT_PANE},
    Accelerator{"Shift+F6", ID_PREV_PANE},
    Accelerator{"Ctrl+Shift+C", ID_VIEW_COPY_READOUT},
    Accelerator{"Ctrl+G", ID_VIEW_GOTO},
    Accelerator{"Ctrl+Shift+P", ID_VIEW_FIT_PAGE},
    Accelerator{"Ctrl+Shift+W", ID_VIEW_FIT_WIDTH},
    Accelerator{"F3", ID_COMPARE_NEXT},
};

}  // namespace

// The span points into a table with static storage, so it stays valid for the whole run.
std::span<const Accelerator> MainAccelerators() {
    return kMainAccelerators;
}

}  // namespace velmora::res
