#pragma once

#include <cstdint>
#include <span>

// Dialog templates as data: positions and sizes in dialog units, controls in template order,
// which is also the tab order.
namespace velmora::res {

inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDC_STATIC = -1;

enum class ControlClass {
    PushButton,
    DefPushButton,
    Edit,
    Static,
    GroupBox,
    CheckBox,
    ScrollBar,
    Icon
};

// Styles beyond what the class implies.
enum ControlStyle : uint32_t {
    kNoStyle = 0,
    kTabStop = 1u << 0,
    kBorder = 1u << 1,
    kAutoHScroll = 1u << 2,
    kDisabled = 1u << 3,
    kGroup = 1u << 4,
    kHorizontal = 1u << 5,  // scroll bar orientation
};

struct DialogControl {
    int32_t id;
    ControlClass controlClass;
    const char* text;  // UTF-8; for an Icon, the resource id as decimal text
    int32_t x, y, width, height;
    uint32_t styles;
};

struct DialogTemplate {
    int32_t id;
    const char* caption;
    int32_t width, height;
    const char* fontName;
    int32_t fontPointSize;
    std::span<const DialogControl> controls;
};

extern const DialogTemplate kAboutDlgTemplate;      // 100
extern const DialogTemplate kColorViewDlgTemplate;  // 130
extern const DialogTemplate kOptionDlgTemplate;     // 131
extern const DialogTemplate kHeaderDlgTemplate;     // 132
extern const DialogTemplate kGoToDlgTemplate;       // 133

}  // namespace velmora::res
