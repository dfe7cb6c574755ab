#include <array>

#include "res/dialog_template.h"

namespace velmora::res {
namespace {

constexpr uint32_t kEdit = kBorder | kTabStop | kAutoHScroll;

// Template order is the tab order: the check boxes R1 and R2 come last although they stand
// under LM. The group boxes and labels take no focus, so their place in it does not matter.
constexpr std::array kColorViewDlgControls = {
    DialogControl{IDOK, ControlClass::DefPushButton, "OK", 52, 119, 50, 14, kTabStop},
    DialogControl{IDCANCEL, ControlClass::PushButton, "Cancel", 113, 119, 50, 14, kTabStop},
    DialogControl{IDC_STATIC, ControlClass::GroupBox, "Region", 9, 0, 162, 112, kNoStyle},
    DialogControl{IDC_STATIC, ControlClass::GroupBox, "ViewOffset", 173, 0, 143, 112, kNoStyle},
    DialogControl{1000, ControlClass::CheckBox, "K", 19, 10, 29, 12, kTabStop},
    DialogControl{1001, ControlClass::CheckBox, "C", 19, 20, 29, 12, kTabStop},
    DialogControl{1002, ControlClass::CheckBox, "M", 19, 30, 29, 12, kTabStop},
    DialogControl{1003, ControlClass::CheckBox, "Y", 19, 40, 29, 12, kTabStop},
    DialogControl{1004, ControlClass::CheckBox, "LC", 19, 50, 29, 12, kTabStop},
    DialogControl{1005, ControlClass::CheckBox, "LM", 19, 60, 29, 12, kTabStop},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 10, 21, 10, kNoStyle},
    DialogControl{1006, ControlClass::Edit, "", 75, 10, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 10, 16, 9, kNoStyle},
    DialogControl{1007, ControlClass::Edit, "", 135, 10, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 23, 21, 10, kNoStyle},
    DialogControl{1008, ControlClass::Edit, "", 75, 23, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 23, 16, 9, kNoStyle},
    DialogControl{1009, ControlClass::Edit, "", 135, 23, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 36, 21, 10, kNoStyle},
    DialogControl{1010, ControlClass::Edit, "", 75, 36, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 36, 16, 9, kNoStyle},
    DialogControl{1011, ControlClass::Edit, "", 135, 36, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 49, 21, 10, kNoStyle},
    DialogControl{1012, ControlClass::Edit, "", 75, 49, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 49, 16, 9, kNoStyle},
    DialogControl{1013, ControlClass::Edit, "", 135, 49, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 62, 21, 10, kNoStyle},
    DialogControl{1014, ControlClass::Edit, "", 75, 62, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 62, 16, 9, kNoStyle},
    DialogControl{1015, ControlClass::Edit, "", 135, 62, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 75, 21, 10, kNoStyle},
    DialogControl{1016, ControlClass::Edit, "", 75, 75, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 75, 16, 9, kNoStyle},
    DialogControl{1017, ControlClass::Edit, "", 135, 75, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Width(BYTE):", 24, 96, 46, 9, kNoStyle},
    DialogControl{1018, ControlClass::Edit, "", 76, 96, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Height:", 109, 96, 26, 9, kNoStyle},
    DialogControl{1019, ControlClass::Edit, "", 136, 96, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 11, 27, 10, kNoStyle},
    DialogControl{1020, ControlClass::Edit, "", 206, 11, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 11, 27, 9, kNoStyle},
    DialogControl{1021, ControlClass::Edit, "", 266, 11, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 24, 27, 10, kNoStyle},
    DialogControl{1022, ControlClass::Edit, "", 206, 24, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 24, 27, 9, kNoStyle},
    DialogControl{1023, ControlClass::Edit, "", 266, 24, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 37, 27, 10, kNoStyle},
    DialogControl{1024, ControlClass::Edit, "", 206, 37, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 37, 27, 9, kNoStyle},
    DialogControl{1025, ControlClass::Edit, "", 266, 37, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 50, 27, 10, kNoStyle},
    DialogControl{1026, ControlClass::Edit, "", 206, 50, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 50, 27, 9, kNoStyle},
    DialogControl{1027, ControlClass::Edit, "", 266, 50, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 63, 27, 10, kNoStyle},
    DialogControl{1028, ControlClass::Edit, "", 206, 63, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 63, 27, 9, kNoStyle},
    DialogControl{1029, ControlClass::Edit, "", 266, 63, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 76, 27, 10, kNoStyle},
    DialogControl{1030, ControlClass::Edit, "", 206, 76, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 76, 27, 9, kNoStyle},
    DialogControl{1031, ControlClass::Edit, "", 266, 76, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "XScroll:", 179, 98, 25, 9, kNoStyle},
    DialogControl{1032, ControlClass::Edit, "", 205, 96, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YScroll:", 238, 97, 27, 9, kNoStyle},
    DialogControl{1033, ControlClass::Edit, "", 267, 96, 31, 12, kEdit},
    DialogControl{1034, ControlClass::CheckBox, "R1", 19, 70, 29, 12, kTabStop},
    DialogControl{1035, ControlClass::CheckBox, "R2", 19, 80, 29, 12, kTabStop},
};

}  // namespace

const DialogTemplate kColorViewDlgTemplate{130, "ColorView",          320, 140, "System",
                                           10,  kColorViewDlgControls};

}  // namespace velmora::res
