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

// One item per bar of the frame.
constexpr auto kViewMenu = [] {
    std::array<MenuItem, kMainFrameBars.size()> items{};
    for (size_t index = 0; index < items.size(); ++index)
        items[index] = MenuItem{kMainFrameBars[index].menuText, kMainFrameBars[index].commandId};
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
