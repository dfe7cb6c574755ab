#pragma once

#include <cstdint>

// The resource header: command, template and control identifiers with the numeric values the
// system's tables use. The templates, the dialogs' data exchange and the tests all name
// controls from here. Identifiers of different dialogs may share a value.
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
inline constexpr int32_t ID_FILE_MRU_FILE1 = 57616;
inline constexpr int32_t ID_FILE_MRU_LAST = 57631;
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
// The commands that show and hide the frame's bars (res/bars.h) take the framework's range of
// control-bar ids, so that one route serves every bar: the toolbar and the status bar first,
// the docks from the first id the framework leaves to a program's own bars.
inline constexpr int32_t AFX_IDW_CONTROLBAR_FIRST = 59392;
inline constexpr int32_t AFX_IDW_CONTROLBAR_LAST = 59647;
inline constexpr int32_t ID_VIEW_TOOLBAR = 59392;
inline constexpr int32_t ID_VIEW_STATUS_BAR = 59393;
inline constexpr int32_t ID_VIEW_INK_STATS = 59424;    // the ink statistics dock
inline constexpr int32_t ID_VIEW_READOUT = 59425;      // the dock "点信息"
inline constexpr int32_t ID_VIEW_OVERVIEW = 59426;     // the navigator "概览"
inline constexpr int32_t ID_VIEW_DIFFERENCES = 59427;  // compare mode's dock "差异"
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
// The cursor readout and the view's navigation aids.
inline constexpr int32_t ID_VIEW_COPY_READOUT = 32851;
inline constexpr int32_t ID_VIEW_GOTO = 32852;
inline constexpr int32_t ID_VIEW_SCROLLBARS = 32853;
inline constexpr int32_t ID_VIEW_RULERS = 32854;
// The tone view and the fit commands.
inline constexpr int32_t ID_VIEW_DOTS = 32901;
inline constexpr int32_t ID_VIEW_TONE = 32902;
inline constexpr int32_t ID_VIEW_FIT_PAGE = 32903;
inline constexpr int32_t ID_VIEW_FIT_WIDTH = 32904;
inline constexpr int32_t ID_VIEW_INK_OVERLAY = 32906;  // the ink-load overlay on the view
// The window's language, chosen in the View menu.
inline constexpr int32_t ID_VIEW_LANGUAGE_ZH = 32907;
inline constexpr int32_t ID_VIEW_LANGUAGE_EN = 32908;

// Compare mode: the command that starts it and the compare toolbar's commands.
inline constexpr int32_t ID_FILE_COMPARE = 33500;
inline constexpr int32_t ID_COMPARE_SHOW_A = 33501;
inline constexpr int32_t ID_COMPARE_SHOW_B = 33502;
inline constexpr int32_t ID_COMPARE_BLINK = 33503;
inline constexpr int32_t ID_COMPARE_DIFFERENCE = 33504;
inline constexpr int32_t ID_COMPARE_NEXT = 33505;
inline constexpr int32_t ID_COMPARE_LEAVE = 33506;

inline constexpr int32_t IDR_MAINFRAME = 128;
inline constexpr int32_t IDD_ABOUTBOX = 100;
inline constexpr int32_t IDD_COLOR_VIEW = 130;
inline constexpr int32_t IDD_OPTION = 131;
inline constexpr int32_t IDD_HEADER = 132;
inline constexpr int32_t IDD_GOTO = 133;
inline constexpr int32_t AFX_IDS_APP_TITLE = 57344;
inline constexpr int32_t AFX_IDS_IDLEMESSAGE = 57345;

// The channel layout dialog (130). Its six rows of Left/Top and of X/Y offset are the slots
// K, C, M, Y, LC and LM in order.
inline constexpr int32_t IDC_CHECK_K = 1000;
inline constexpr int32_t IDC_CHECK_C = 1001;
inline constexpr int32_t IDC_CHECK_M = 1002;
inline constexpr int32_t IDC_CHECK_Y = 1003;
inline constexpr int32_t IDC_CHECK_LC = 1004;
inline constexpr int32_t IDC_CHECK_LM = 1005;
inline constexpr int32_t IDC_LEFT1 = 1006;
inline constexpr int32_t IDC_TOP1 = 1007;
inline constexpr int32_t IDC_LEFT2 = 1008;
inline constexpr int32_t IDC_TOP2 = 1009;
inline constexpr int32_t IDC_LEFT3 = 1010;
inline constexpr int32_t IDC_TOP3 = 1011;
inline constexpr int32_t IDC_LEFT4 = 1012;
inline constexpr int32_t IDC_TOP4 = 1013;
inline constexpr int32_t IDC_LEFT5 = 1014;
inline constexpr int32_t IDC_TOP5 = 1015;
inline constexpr int32_t IDC_LEFT6 = 1016;
inline constexpr int32_t IDC_TOP6 = 1017;
inline constexpr int32_t IDC_WIDTH_BYTES = 1018;
inline constexpr int32_t IDC_HEIGHT = 1019;
inline constexpr int32_t IDC_XOFFSET1 = 1020;
inline constexpr int32_t IDC_YOFFSET1 = 1021;
inline constexpr int32_t IDC_XOFFSET2 = 1022;
inline constexpr int32_t IDC_YOFFSET2 = 1023;
inline constexpr int32_t IDC_XOFFSET3 = 1024;
inline constexpr int32_t IDC_YOFFSET3 = 1025;
inline constexpr int32_t IDC_XOFFSET4 = 1026;
inline constexpr int32_t IDC_YOFFSET4 = 1027;
inline constexpr int32_t IDC_XOFFSET5 = 1028;
inline constexpr int32_t IDC_YOFFSET5 = 1029;
inline constexpr int32_t IDC_XOFFSET6 = 1030;
inline constexpr int32_t IDC_YOFFSET6 = 1031;
inline constexpr int32_t IDC_XSCROLL = 1032;
inline constexpr int32_t IDC_YSCROLL = 1033;
inline constexpr int32_t IDC_CHECK_R1 = 1034;
inline constexpr int32_t IDC_CHECK_R2 = 1035;

// The raw dump options dialog (131).
inline constexpr int32_t IDC_ROW_BYTES = 1019;
inline constexpr int32_t IDC_OFFSET_BYTES = 1020;
inline constexpr int32_t IDC_LENGTH = 1021;
inline constexpr int32_t IDC_START_ADDRESS = 1022;
inline constexpr int32_t IDC_DUMP_SCROLL = 1024;

// The header inspector (132).
inline constexpr int32_t IDC_HEADER_SIGNATURE = 1025;
inline constexpr int32_t IDC_HEADER_SIZE = 1026;
inline constexpr int32_t IDC_HEADER_BYTES_PER_LINE = 1027;
inline constexpr int32_t IDC_HEADER_COLORS = 1028;
inline constexpr int32_t IDC_HEADER_XDPI = 1029;
inline constexpr int32_t IDC_HEADER_YDPI = 1030;
inline constexpr int32_t IDC_HEADER_UPDATE = 1031;

// The go-to dialog (133).
inline constexpr int32_t IDC_GOTO_X = 1040;
inline constexpr int32_t IDC_GOTO_Y = 1041;
inline constexpr int32_t IDC_GOTO_MM = 1042;

}  // namespace velmora
