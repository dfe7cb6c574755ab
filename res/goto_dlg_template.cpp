/*
 * Describes the go-to dialog as constant data: two coordinate edits, a check box for millimetres
 * and two buttons, wrapped in a template that views the table.
 */
#include <QtGlobal>
#include <array>

#include "res/dialog_template.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

// QT_TRANSLATE_NOOP leaves the source text in the table, so whoever shows it must translate it
// under "Dialogs".
constexpr std::array kGoToDlgControls = {
    DialogControl{IDC_STATIC, ControlClass::Static, "X:", 7, 9, 20, 9, kGroup},
    DialogControl{IDC_GOTO_X, ControlClass::Edit, "", 30, 7, 70, 12,
                  kBorder | kTabStop | kAutoHScroll},
    DialogControl{IDC_STATIC, ControlClass::Static, "Y:", 7, 25, 20, 9, kGroup},
    DialogControl{IDC_GOTO_Y, ControlClass::Edit, "", 30, 23, 70, 12,
                  kBorder | kTabStop | kAutoHScroll},
    DialogControl{IDC_GOTO_MM, ControlClass::CheckBox, QT_TRANSLATE_NOOP("Dialogs", "以毫米为单位"),
                  30, 39, 70, 10, kTabStop},
    DialogControl{IDOK, ControlClass::DefPushButton, QT_TRANSLATE_NOOP("Dialogs", "确定"), 7, 56,
                  45, 14, kTabStop | kGroup},
    DialogControl{IDCANCEL, ControlClass::PushButton, QT_TRANSLATE_NOOP("Dialogs", "取消"), 58, 56,
                  45, 14, kTabStop},
};

}  // namespace

// Cancel ends at 58 + 45 = 103 of 110 and at 56 + 14 = 70 of 77, a margin of 7 both ways.
const DialogTemplate kGoToDlgTemplate{
    IDD_GOTO, QT_TRANSLATE_NOOP("Dialogs", "转到"), 110, 77, "宋体", 9, kGoToDlgControls};

}  // namespace velmora::res
