/*
 * Builds the main menu as constant tables: arrays of items, popups that view those arrays, and the
 * menu bar that views the popups. The View menu is the one assembled by code, at compile time,
 * from the bar table and the view's own commands, so a new bar gets its item without a change
 * here. The two functions hand out views of these tables, which last as long as the program.
 */
#include "res/menus.h"

#include <QtGlobal>
#include <array>

#include "res/bars.h"
#include "res/resource.h"

namespace velmora::res {
namespace {

// Null text is what marks a separator; id 0 alone does not, since a submenu has it too.
constexpr MenuItem kSeparator{nullptr, 0};

// What follows the tab is only shown text; the keys themselves come from the accelerator table, so
// the two must be kept in step.
constexpr std::array kFileMenu = {
    MenuItem{QT_TRANSLATE_NOOP("Menus", "新建(&N)\tCtrl+N"), ID_FILE_NEW},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "打开(&O)...\tCtrl+O"), ID_FILE_OPEN},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "比较(&C)…"), ID_FILE_COMPARE},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "保存(&S)\tCtrl+S"), ID_FILE_SAVE},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "另存为(&A)..."), ID_FILE_SAVE_AS},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "打印(&P)...\tCtrl+P"), ID_FILE_PRINT},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "打印预览(&V)"), ID_FILE_PRINT_PREVIEW},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "打印设置(&R)..."), ID_FILE_PRINT_SETUP},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "最近文件"), ID_FILE_MRU_FILE1},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "退出(&X)"), ID_APP_EXIT},
};

constexpr std::array kEditMenu = {
    MenuItem{QT_TRANSLATE_NOOP("Menus", "撤消(&U)\tCtrl+Z"), ID_EDIT_UNDO},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "剪切(&T)\tCtrl+X"), ID_EDIT_CUT},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "复制(&C)\tCtrl+C"), ID_EDIT_COPY},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "粘贴(&P)\tCtrl+V"), ID_EDIT_PASTE},
};

constexpr std::array kLanguageItems = {
    MenuItem{"中文", ID_VIEW_LANGUAGE_ZH},
    MenuItem{"English", ID_VIEW_LANGUAGE_EN},
};

// Stands before kViewCommands, which takes both its text and its address.
constexpr MenuPopup kLanguageMenu{"语言 / Language", kLanguageItems};

// The view's own toggles and commands, below the bars.
constexpr std::array kViewCommands = {
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "滚动条(&B)"), ID_VIEW_SCROLLBARS},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "标尺(&R)"), ID_VIEW_RULERS},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "转到(&G)...\tCtrl+G"), ID_VIEW_GOTO},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "复制点信息(&C)\tCtrl+Shift+C"), ID_VIEW_COPY_READOUT},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "位列查看器(&F)..."), ID_VIEW_BITCOLUMNS},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "点阵视图(&D)"), ID_VIEW_DOTS},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "色调预览(&N)"), ID_VIEW_TONE},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "适合页面(&P)\tCtrl+Shift+P"), ID_VIEW_FIT_PAGE},
    MenuItem{QT_TRANSLATE_NOOP("Menus", "适合宽度(&W)\tCtrl+Shift+W"), ID_VIEW_FIT_WIDTH},
    kSeparator,
    MenuItem{QT_TRANSLATE_NOOP("Menus", "墨量负载叠加(&L)"), ID_VIEW_INK_OVERLAY},
    kSeparator,
    MenuItem{kLanguageMenu.text, 0, &kLanguageMenu},
};

// One item per bar of the frame, then the view's commands.
constexpr auto kViewMenu = [] {
    // Sized from both tables: 6 bars and 17 commands give 23 items.
    std::array<MenuItem, kMainFrameBars.size() + kViewCommands.size()> items{};
    for (size_t index = 0; index < kMainFrameBars.size(); ++index)
        items[index] = MenuItem{kMainFrameBars[index].menuText, kMainFrameBars[index].commandId};
    // Starts after the last bar, so the separator that opens kViewCommands lands at index 6 and
    // divides the two groups.
    for (size_t index = 0; index < kViewCommands.size(); ++index)
        items[kMainFrameBars.size() + index] = kViewCommands[index];
    return items;
}();

constexpr std::array kHelpMenu = {
    MenuItem{QT_TRANSLATE_NOOP("Menus", "关于 VELMORA(&A)..."), ID_APP_ABOUT},
};

// Left-to-right order of the menu bar.
constexpr std::array kMainMenu = {
    MenuPopup{QT_TRANSLATE_NOOP("Menus", "文件(&F)"), kFileMenu},
    MenuPopup{QT_TRANSLATE_NOOP("Menus", "编辑(&E)"), kEditMenu},
    MenuPopup{QT_TRANSLATE_NOOP("Menus", "查看(&V)"), kViewMenu},
    MenuPopup{QT_TRANSLATE_NOOP("Menus", "帮助(&H)"), kHelpMenu},
};

}  // namespace

std::span<const MenuPopup> MainMenu() {
    return kMainMenu;
}

// The same object that the View menu's last item points to.
const MenuPopup& LanguageMenu() {
    return kLanguageMenu;
}

}  // namespace velmora::res
