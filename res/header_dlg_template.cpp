/*
 * Describes the header inspector as constant data: six labelled edits on the left, two buttons on
 * the right, and a template that views the table. Update has an id of its own instead of IDOK
 * although it is the default button, while Close uses IDCANCEL.
 */
#include <array>

#include "res/dialog_template.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

// Common styles of the six edits, value 7; the read-only ones add kDisabled, 7 | 8 = 15.
constexpr uint32_t kEdit = kBorder | kTabStop | kAutoHScroll;

// Size, BytesPerLine and Colors are only shown: disabled, they drop out of the tab order.
constexpr std::array kHeaderDlgControls = {
    DialogControl{IDC_HEADER_UPDATE, ControlClass::DefPushButton, "Update", 130, 27, 50, 14,
                  kTabStop},
    DialogControl{IDCANCEL, ControlClass::PushButton, "Close", 130, 54, 50, 14, kTabStop},
    DialogControl{IDC_STATIC, ControlClass::Static, "Signature:", 7, 7, 41, 8, kNoStyle},
    DialogControl{IDC_HEADER_SIGNATURE, ControlClass::Edit, "", 59, 7, 66, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Size:", 7, 21, 40, 8, kNoStyle},
    DialogControl{IDC_HEADER_SIZE, ControlClass::Edit, "", 59, 20, 66, 12, kEdit | kDisabled},
    DialogControl{IDC_STATIC, ControlClass::Static, "BytesPerLine:", 7, 35, 49, 8, kNoStyle},
    DialogControl{IDC_HEADER_BYTES_PER_LINE, ControlClass::Edit, "", 59, 33, 66, 12,
                  kEdit | kDisabled},
    DialogControl{IDC_STATIC, ControlClass::Static, "Colors:", 7, 49, 44, 8, kNoStyle},
    DialogControl{IDC_HEADER_COLORS, ControlClass::Edit, "", 59, 46, 66, 12, kEdit | kDisabled},
    DialogControl{IDC_STATIC, ControlClass::Static, "XDPI:", 7, 63, 45, 8, kNoStyle},
    DialogControl{IDC_HEADER_XDPI, ControlClass::Edit, "", 59, 59, 66, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YDPI:", 7, 77, 44, 8, kNoStyle},
    DialogControl{IDC_HEADER_YDPI, ControlClass::Edit, "", 59, 72, 66, 12, kEdit},
};

}  // namespace

// The edits end at 59 + 66 = 125, clear of the buttons at 130, which end at 180 of 187. A wider
// edit therefore needs the buttons and this width moved too.
const DialogTemplate kHeaderDlgTemplate{IDD_HEADER, "Dialog",          187, 94, "System",
                                        10,         kHeaderDlgControls};

}  // namespace velmora::res
