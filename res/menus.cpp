#include "res/menus.h"

#include <array>

#include "res/bars.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

constexpr MenuItem kSeparator{nullptr, 0};

constexpr std::array kFileMenu = {
    MenuItem{"新建(&N)\tCtrl+N", ID_FILE_NEW},
    MenuItem{"打开(&O)...\tCtrl+O", ID_FILE_OPEN},
    MenuItem{"比较…", ID_FILE_COMPARE},
    MenuItem{"保存(&S)\tCtrl+S", ID_FILE_SAVE},
    MenuItem{"另存为(&A)...", ID_FILE_SAVE_AS},
    kSeparator,
    MenuItem{"打印(&P)...\tCtrl+P", ID_FILE_PRINT},
    MenuItem{"打印预览(&V)", ID_FILE_PRINT_PREVIEW},
    MenuItem{"打印设置(&R)...", ID_FILE_PRINT_SETUP},
    kSeparator,
    MenuItem{"最近文件", ID_FILE_MRU_FILE1},
    kSeparator,
    MenuItem{"退出(&X)", ID_APP_EXIT},
};

constexpr std::array kEditMenu = {
    MenuItem{"撤消(&U)\tCtrl+Z", ID_EDIT_UNDO},  kSeparator,
    MenuItem{"剪切(&T)\tCtrl+X", ID_EDIT_CUT},   MenuItem{"复制(&C)\tCtrl+C", ID_EDIT_COPY},
    MenuItem{"粘贴(&P)\tCtrl+V", ID_EDIT_PASTE},
};

// The view's own toggles and commands, below the bars.
constexpr std::array kViewCommands = {
    kSeparator,
    MenuItem{"滚动条(&B)", ID_VIEW_SCROLLBARS},
    MenuItem{"标尺(&R)", ID_VIEW_RULERS},
    kSeparator,
    MenuItem{"转到(&G)...\tCtrl+G", ID_VIEW_GOTO},
    MenuItem{"复制点信息(&C)\tCtrl+Shift+C", ID_VIEW_COPY_READOUT},
    MenuItem{"位列查看器(&F)...", ID_VIEW_BITCOLUMNS},
    kSeparator,
    MenuItem{"点阵视图(&D)", ID_VIEW_DOTS},
    MenuItem{"色调预览(&N)", ID_VIEW_TONE},
    kSeparator,
    MenuItem{"适合页面(&P)\tCtrl+Shift+P", ID_VIEW_FIT_PAGE},
    MenuItem{"适合宽度(&W)\tCtrl+Shift+W", ID_VIEW_FIT_WIDTH},
    kSeparator,
    MenuItem{"墨量负载叠加(&L)", ID_VIEW_INK_OVERLAY},
};

// One item per bar of the frame, then the view's commands.
constexpr auto kViewMenu = [] {
    std::array<MenuItem, kMainFrameBars.size() + kViewCommands.size()> items{};
    for (size_t index = 0; index < kMainFrameBars.size(); ++index)
        items[index] = MenuItem{kMainFrameBars[index].menuText, kMainFrameBars[index].commandId};
    for (size_t index = 0; index < kViewCommands.size(); ++index)
        items[kMainFrameBars.size() + index] = kViewCommands[index];
    return items;
}();

constexpr std::array kHelpMenu = {
    MenuItem{"关于 VELMORA(&A)...", ID_APP_ABOUT},
};

constexpr std::array kMainMenu = {
    MenuPopup{"文件(&F)", kFileMenu},
    MenuPopup{"编辑(&E)", kEditMenu},
    MenuPopup{"查看(&V)", kViewMenu},
    MenuPopup{"帮助(&H)", kHelpMenu},
};

}  // namespace

std::span<const MenuPopup> MainMenu() {
    return kMainMenu;
}

}  // namespace velmora::res
