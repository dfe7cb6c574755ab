/*
 * Lays out the channel layout dialog as one constant table of controls, which the template at the
 * end of the file wraps with the dialog's id, caption, size and font. Each edit follows its own
 * label in the table, and labels and group boxes share IDC_STATIC, so only the other controls can
 * be told apart by id. The six Left/Top rows start at y 10 and the six offset rows at y 11, both
 * 13 units apart, so the sixth rows stand at 75 and 76. Positions are literal numbers: moving a
 * row means changing its label and its edit together.
 */
#include <array>

#include "res/dialog_template.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

// Style set shared by the edits below: bits 1, 0 and 2 together give the value 7. A border, a
// place in the tab order and sideways scrolling are thus changed in one place for the whole
// dialog. The scrolling matters because these edits are only 31 units wide, so a long number can
// run past the visible part. The constant sits in the unnamed namespace, which lets another
// template file define its own kEdit without a clash at link time. The check boxes and buttons
// take plain kTabStop instead, and the labels kNoStyle.
constexpr uint32_t kEdit = kBorder | kTabStop | kAutoHScroll;

// Template order is the tab order: the check boxes R1 and R2 come last although they stand
// under LM. The group boxes and labels take no focus, so their place in it does not matter.
constexpr std::array kColorViewDlgControls = {
    DialogControl{IDOK, ControlClass::DefPushButton, "OK", 52, 119, 50, 14, kTabStop},
    DialogControl{IDCANCEL, ControlClass::PushButton, "Cancel", 113, 119, 50, 14, kTabStop},
    DialogControl{IDC_STATIC, ControlClass::GroupBox, "Region", 9, 0, 162, 112, kNoStyle},
    DialogControl{IDC_STATIC, ControlClass::GroupBox, "ViewOffset", 173, 0, 143, 112, kNoStyle},
    DialogControl{IDC_CHECK_K, ControlClass::CheckBox, "K", 19, 10, 29, 12, kTabStop},
    DialogControl{IDC_CHECK_C, ControlClass::CheckBox, "C", 19, 20, 29, 12, kTabStop},
    DialogControl{IDC_CHECK_M, ControlClass::CheckBox, "M", 19, 30, 29, 12, kTabStop},
    DialogControl{IDC_CHECK_Y, ControlClass::CheckBox, "Y", 19, 40, 29, 12, kTabStop},
    DialogControl{IDC_CHECK_LC, ControlClass::CheckBox, "LC", 19, 50, 29, 12, kTabStop},
    DialogControl{IDC_CHECK_LM, ControlClass::CheckBox, "LM", 19, 60, 29, 12, kTabStop},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 10, 21, 10, kNoStyle},
    DialogControl{IDC_LEFT1, ControlClass::Edit, "", 75, 10, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 10, 16, 9, kNoStyle},
    DialogControl{IDC_TOP1, ControlClass::Edit, "", 135, 10, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 23, 21, 10, kNoStyle},
    DialogControl{IDC_LEFT2, ControlClass::Edit, "", 75, 23, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 23, 16, 9, kNoStyle},
    DialogControl{IDC_TOP2, ControlClass::Edit, "", 135, 23, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 36, 21, 10, kNoStyle},
    DialogControl{IDC_LEFT3, ControlClass::Edit, "", 75, 36, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 36, 16, 9, kNoStyle},
    DialogControl{IDC_TOP3, ControlClass::Edit, "", 135, 36, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 49, 21, 10, kNoStyle},
    DialogControl{IDC_LEFT4, ControlClass::Edit, "", 75, 49, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 49, 16, 9, kNoStyle},
    DialogControl{IDC_TOP4, ControlClass::Edit, "", 135, 49, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 62, 21, 10, kNoStyle},
    DialogControl{IDC_LEFT5, ControlClass::Edit, "", 75, 62, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 62, 16, 9, kNoStyle},
    DialogControl{IDC_TOP5, ControlClass::Edit, "", 135, 62, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Left:", 52, 75, 21, 10, kNoStyle},
    DialogControl{IDC_LEFT6, ControlClass::Edit, "", 75, 75, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Top:", 112, 75, 16, 9, kNoStyle},
    DialogControl{IDC_TOP6, ControlClass::Edit, "", 135, 75, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Width(BYTE):", 24, 96, 46, 9, kNoStyle},
    DialogControl{IDC_WIDTH_BYTES, ControlClass::Edit, "", 76, 96, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Height:", 109, 96, 26, 9, kNoStyle},
    DialogControl{IDC_HEIGHT, ControlClass::Edit, "", 136, 96, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 11, 27, 10, kNoStyle},
    DialogControl{IDC_XOFFSET1, ControlClass::Edit, "", 206, 11, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 11, 27, 9, kNoStyle},
    DialogControl{IDC_YOFFSET1, ControlClass::Edit, "", 266, 11, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 24, 27, 10, kNoStyle},
    DialogControl{IDC_XOFFSET2, ControlClass::Edit, "", 206, 24, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 24, 27, 9, kNoStyle},
    DialogControl{IDC_YOFFSET2, ControlClass::Edit, "", 266, 24, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 37, 27, 10, kNoStyle},
    DialogControl{IDC_XOFFSET3, ControlClass::Edit, "", 206, 37, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 37, 27, 9, kNoStyle},
    DialogControl{IDC_YOFFSET3, ControlClass::Edit, "", 266, 37, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 50, 27, 10, kNoStyle},
    DialogControl{IDC_XOFFSET4, ControlClass::Edit, "", 206, 50, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 50, 27, 9, kNoStyle},
    DialogControl{IDC_YOFFSET4, ControlClass::Edit, "", 266, 50, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 63, 27, 10, kNoStyle},
    DialogControl{IDC_XOFFSET5, ControlClass::Edit, "", 206, 63, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 63, 27, 9, kNoStyle},
    DialogControl{IDC_YOFFSET5, ControlClass::Edit, "", 266, 63, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "Xoffset:", 177, 76, 27, 10, kNoStyle},
    DialogControl{IDC_XOFFSET6, ControlClass::Edit, "", 206, 76, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YOffset:", 238, 76, 27, 9, kNoStyle},
    DialogControl{IDC_YOFFSET6, ControlClass::Edit, "", 266, 76, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "XScroll:", 179, 98, 25, 9, kNoStyle},
    DialogControl{IDC_XSCROLL, ControlClass::Edit, "", 205, 96, 31, 12, kEdit},
    DialogControl{IDC_STATIC, ControlClass::Static, "YScroll:", 238, 97, 27, 9, kNoStyle},
    DialogControl{IDC_YSCROLL, ControlClass::Edit, "", 267, 96, 31, 12, kEdit},
    DialogControl{IDC_CHECK_R1, ControlClass::CheckBox, "R1", 19, 70, 29, 12, kTabStop},
    DialogControl{IDC_CHECK_R2, ControlClass::CheckBox, "R2", 19, 80, 29, 12, kTabStop},
};

}  // namespace

// A const object at namespace scope is private to its file by default; the extern declaration in
// res/dialog_template.h is what lets other files link to this one, so that include must stay. The
// template keeps only a span over the control table, not a copy, which holds because the table
// lives as long as the program. The span takes its length from the array, so an added row needs no
// count. The size must still enclose the controls: the ViewOffset box ends at 173 + 143 = 316 of
// 320, and the buttons at 119 + 14 = 133 of 140.
const DialogTemplate kColorViewDlgTemplate{
    IDD_COLOR_VIEW, "ColorView", 320, 140, "System", 10, kColorViewDlgControls};

}  // namespace velmora::res
