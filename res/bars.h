#pragma once

#include <qnamespace.h>
#include <QtGlobal>

#include <array>
#include <cstdint>

#include "res/resource.h"

class QWidget;

namespace velmora {

class CVELMORAView;

// What each dock shows, made for the frame's view as a child of `parent`, the dock. They are the
// application's (src/app/dock_factories.cpp): a dock's contents may use any feature, and this
// table stands below them all.
QWidget* MakeInkStatsDock(CVELMORAView& view, QWidget* parent);
QWidget* MakeReadoutDock(CVELMORAView& view, QWidget* parent);
QWidget* MakeOverviewDock(CVELMORAView& view, QWidget* parent);
QWidget* MakeDifferencesDock(CVELMORAView& view, QWidget* parent);

}  // namespace velmora

// The bars that the main frame shows and hides from its View menu: the toolbar, the status
// bar and the docks. One row gives everything of a bar: the View menu lists the rows in this
// order, one route serves all their commands, the frame checks each item while its bar shows
// and keeps each bar's visibility and place in the user's settings under the bar's name.
namespace velmora::res {

using DockFactory = QWidget* (*)(CVELMORAView& view, QWidget* parent);

struct BarEntry {
    int32_t commandId;     // the View-menu item that shows and hides the bar
    const char* menuText;  // that item's text, "&" before the mnemonic; translated as the menu's
    const char* title;     // the bar's own caption, shown while it floats
    const char* name;      // unique; names the bar's settings
    // A dock's contents, made once the frame has its view (the dock stands empty till then).
    // Null for the toolbar and the status bar, which are the frame's own.
    DockFactory factory = nullptr;
    Qt::DockWidgetAreas dockAreas = Qt::AllDockWidgetAreas;  // the edges a dock may take
};

inline constexpr std::array kMainFrameBars = {
    BarEntry{ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("Menus", "工具栏(&T)"),
             QT_TRANSLATE_NOOP("Bars", "工具栏"), "MainToolBar"},
    BarEntry{ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("Menus", "状态栏(&S)"),
             QT_TRANSLATE_NOOP("Bars", "状态栏"), "StatusBar"},
    BarEntry{ID_VIEW_INK_STATS, QT_TRANSLATE_NOOP("Menus", "墨量统计(&K)"),
             QT_TRANSLATE_NOOP("Bars", "墨量统计"), "InkStatsDock", &MakeInkStatsDock,
             Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea},
    BarEntry{ID_VIEW_READOUT, QT_TRANSLATE_NOOP("Menus", "点信息(&I)"),
             QT_TRANSLATE_NOOP("Bars", "点信息"), "PointReadout", &MakeReadoutDock},
    BarEntry{ID_VIEW_OVERVIEW, QT_TRANSLATE_NOOP("Menus", "概览(&O)"),
             QT_TRANSLATE_NOOP("Bars", "概览"), "OverviewDock", &MakeOverviewDock},
    BarEntry{ID_VIEW_DIFFERENCES, QT_TRANSLATE_NOOP("Menus", "差异(&E)"),
             QT_TRANSLATE_NOOP("Bars", "差异"), "DifferencesDock", &MakeDifferencesDock},
};

static_assert(
    [] {
        for (const BarEntry& bar : kMainFrameBars) {
            if (bar.commandId < AFX_IDW_CONTROLBAR_FIRST || bar.commandId > AFX_IDW_CONTROLBAR_LAST)
                return false;
        }
        return true;
    }(),
    "a bar's command lies outside the control-bar range that the bars' one route serves");

}  // namespace velmora::res
