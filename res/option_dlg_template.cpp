/*
 * Describes the raw dump options dialog as constant data: four labelled edits, a scroll bar and
 * two buttons, wrapped in a template that views the table. The scroll bar has no kTabStop, so the
 * Tab key passes it by. Some control ids equal those of other dialogs, IDC_ROW_BYTES and
 * IDC_HEIGHT both being 1019, so a control must be looked up within its own dialog.
 */
#include <array>

#include "res/dialog_template.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

// Template order is the tab order: Length comes before Start Address although it stands
// below it.
constexpr std::array kOptionDlgControls = {
    DialogControl{IDOK, ControlClass::DefPushButton, "OK", 7, 68, 36, 14, kTabStop},
    DialogControl{IDCANCEL, ControlClass::PushButton, "Cancel", 73, 68, 36, 14, kTabStop},
    DialogControl{IDC_STATIC, ControlClass::Static, "Row Bytes:", 7, 7, 51, 9, kGroup},
    DialogControl{IDC_ROW_BYTES, ControlClass::Edit, "", 76, 7, 43, 12,
                  kBorder | kTabStop | kAutoHScroll},
    DialogControl{IDC_STATIC, ControlClass::Static, "Offset Bytes:", 7, 21, 51, 9, kGroup},
    DialogControl{IDC_OFFSET_BYTES, ControlClass::Edit, "", 76, 20, 43, 12,
                  kBorder | kTabStop | kAutoHScroll},
    DialogControl{IDC_STATIC, ControlClass::Static, "Length:", 7, 49, 51, 9, kGroup},
    DialogControl{IDC_LENGTH, ControlClass::Edit, "", 76, 46, 43, 12,
                  kBorder | kTabStop | kAutoHScroll},
    DialogControl{IDC_STATIC, ControlClass::Static, "Start Address:", 7, 35, 51, 9, kGroup},
    DialogControl{IDC_START_ADDRESS, ControlClass::Edit, "", 76, 33, 43, 12,
                  kBorder | kTabStop | kAutoHScroll},
    DialogControl{IDC_DUMP_SCROLL, ControlClass::ScrollBar, "", 46, 59, 41, 9, kHorizontal},
};

}  // namespace

// The scroll bar fills the gap between the last edit, ending at 46 + 12 = 58, and the buttons at
// 68.
const DialogTemplate kOptionDlgTemplate{IDD_OPTION, "Option",          127, 89, "System",
                                        10,         kOptionDlgControls};

}  // namespace velmora::res
