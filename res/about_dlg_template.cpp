/*
 * Describes the about box as constant data: a template that refers to a separate table of
 * controls.
 */
#include <QtGlobal>
#include <array>

#include "res/dialog_template.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

constexpr std::array kAboutDlgControls = {
    DialogControl{IDC_STATIC, ControlClass::Icon, "128", 11, 17, 20, 20, kNoStyle},
    DialogControl{IDOK, ControlClass::DefPushButton, QT_TRANSLATE_NOOP("Dialogs", "确定"), 178, 7,
                  50, 14, kTabStop | kGroup},
};

}  // namespace

const DialogTemplate kAboutDlgTemplate{
    IDD_ABOUTBOX,     QT_TRANSLATE_NOOP("Dialogs", "关于 VELMORA"), 235, 119, "宋体", 9,
    kAboutDlgControls};

}  // namespace velmora::res
