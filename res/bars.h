#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>

#include "res/resource.h"

// The bars that the main frame shows and hides from its View menu: the toolbar, the status
// bar and the docks. One row gives everything of a bar but its contents: the View menu lists
// the rows in this order, and the frame checks each item while its bar shows and keeps each
// bar's visibility and place in the user's settings under the bar's name.
namespace velmora::res {

struct BarEntry {
    int32_t commandId;     // the View-menu item that shows and hides the bar
    const char* menuText;  // that item's text, "&" before the mnemonic; translated as the menu's
    const char* title;     // the bar's own caption, shown while it floats
    const char* name;      // unique; names the bar's settings
};

inline constexpr std::array kMainFrameBars = {
    BarEntry{ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("Menus", "工具栏(&T)"),
             QT_TRANSLATE_NOOP("Bars", "工具栏"), "MainToolBar"},
    BarEntry{ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("Menus", "状态栏(&S)"),
             QT_TRANSLATE_NOOP("Bars", "状态栏"), "StatusBar"},
    BarEntry{ID_VIEW_INK_STATS, QT_TRANSLATE_NOOP("Menus", "墨量统计(&K)"),
             QT_TRANSLATE_NOOP("Bars", "墨量统计"), "InkStatsDock"},
    BarEntry{ID_VIEW_READOUT, QT_TRANSLATE_NOOP("Menus", "点信息(&I)"),
             QT_TRANSLATE_NOOP("Bars", "点信息"), "PointReadout"},
    BarEntry{ID_VIEW_OVERVIEW, QT_TRANSLATE_NOOP("Menus", "概览(&O)"),
             QT_TRANSLATE_NOOP("Bars", "概览"), "OverviewDock"},
    BarEntry{ID_VIEW_DIFFERENCES, QT_TRANSLATE_NOOP("Menus", "差异(&E)"),
             QT_TRANSLATE_NOOP("Bars", "差异"), "DifferencesDock"},
};

}  // namespace velmora::res
