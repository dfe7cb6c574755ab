/*
 * Names the command, indicator and resource numbers as compile-time constants. The command router
 * matches ids against inclusive ranges, so the order and spacing of the numbers matter as well as
 * the single values.
 */
#pragma once

#include <cstdint>

// Command identifiers with the numeric values the system's tables use.
namespace velmora {

inline constexpr int32_t ID_SEPARATOR = 0;
inline constexpr int32_t ID_FILE_NEW = 57600;
inline constexpr int32_t ID_FILE_OPEN = 57601;
inline constexpr int32_t ID_FILE_CLOSE = 57602;
inline constexpr int32_t ID_FILE_SAVE = 57603;
inline constexpr int32_t ID_FILE_SAVE_AS = 57604;
inline constexpr int32_t ID_FILE_PAGE_SETUP = 57605;
inline constexpr int32_t ID_FILE_PRINT_SETUP = 57606;
inline constexpr int32_t ID_FILE_PRINT = 57607;
inline constexpr int32_t ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int32_t ID_FILE_PRINT_PREVIEW = 57609;
// The first and last of 16 consecutive ids, which one line of the routing table sends to the same
// handler; another command numbered between them would go there too.
inline constexpr int32_t ID_FILE_MRU_FILE1 = 57616;
inline constexpr int32_t ID_FILE_MRU_LAST = 57631;
// No line of the routing table names the edit commands from here to ID_EDIT_REDO.
inline constexpr int32_t ID_EDIT_CLEAR = 57632;
inline constexpr int32_t ID_EDIT_CLEAR_ALL = 57633;
inline constexpr int32_t ID_EDIT_COPY = 57634;
inline constexpr int32_t ID_EDIT_CUT = 57635;
inline constexpr int32_t ID_EDIT_FIND = 57636;
inline constexpr int32_t ID_EDIT_PASTE = 57637;
inline constexpr int32_t ID_EDIT_REPEAT = 57640;
inline constexpr int32_t ID_EDIT_REPLACE = 57641;
inline constexpr int32_t ID_EDIT_SELECT_ALL = 57642;
inline constexpr int32_t ID_EDIT_UNDO = 57643;
inline constexpr int32_t ID_EDIT_REDO = 57644;
inline constexpr int32_t ID_WINDOW_SPLIT = 57653;
inline constexpr int32_t ID_APP_ABOUT = 57664;
inline constexpr int32_t ID_APP_EXIT = 57665;
inline constexpr int32_t ID_NEXT_PANE = 57680;
inline constexpr int32_t ID_PREV_PANE = 57681;
inline constexpr int32_t ID_INDICATOR_EXT = 59136;
inline constexpr int32_t ID_INDICATOR_CAPS = 59137;
inline constexpr int32_t ID_INDICATOR_NUM = 59138;
inline constexpr int32_t ID_INDICATOR_SCRL = 59139;
inline constexpr int32_t ID_INDICATOR_OVR = 59140;
inline constexpr int32_t ID_INDICATOR_REC = 59141;
// The toolbar and the status bar have no routing line of their own: the range for the frame's bars
// takes them to CMainFrame::OnBarCheck.
inline constexpr int32_t ID_VIEW_TOOLBAR = 59392;
inline constexpr int32_t ID_VIEW_STATUS_BAR = 59393;
inline constexpr int32_t ID_CHANNEL_LAYOUT = 32771;
inline constexpr int32_t ID_VIEW_LEFT = 32772;
inline constexpr int32_t ID_VIEW_RIGHT = 32773;
inline constexpr int32_t ID_VIEW_UP = 32774;
inline constexpr int32_t ID_VIEW_DOWN = 32775;
inline constexpr int32_t ID_ZOOM_IN = 32776;
inline constexpr int32_t ID_ZOOM_RESET = 32777;
inline constexpr int32_t ID_ZOOM_OUT = 32778;
inline constexpr int32_t ID_VIEW_BITCOLUMNS = 32779;
inline constexpr int32_t ID_RIP_HEADER = 32780;

// One number serves both the main toolbar and the application icon, which are different kinds of
// resource.
inline constexpr int32_t IDR_MAINFRAME = 128;
inline constexpr int32_t IDD_ABOUTBOX = 100;
inline constexpr int32_t AFX_IDS_APP_TITLE = 57344;
inline constexpr int32_t AFX_IDS_IDLEMESSAGE = 57345;

}  // namespace velmora
