#pragma once

#include <QString>
#include <cstdint>
#include <span>

// The program's string table: status-bar prompts and tooltips of the framework commands,
// the program's own commands, the lock indicators, the application title and the messages the
// windows show.
// The messages of the document's own commands are in res/messages.h, apart from Qt.
namespace velmora::res {

// The framework's name for a document that has never been saved, shown in the caption.
inline constexpr int32_t AFX_IDS_UNTITLED = 61443;
// The framework's messages; "%1" and "%2" stand for what the message names.
inline constexpr int32_t AFX_IDP_FAILED_TO_SAVE_DOC = 61698;  // %1: the file
inline constexpr int32_t AFX_IDP_FAILED_TO_START_PRINT = 61702;
inline constexpr int32_t AFX_IDP_PARSE_INT = 61712;
inline constexpr int32_t AFX_IDP_PARSE_INT_RANGE = 61714;  // %1, %2: the limits
inline constexpr int32_t AFX_IDP_PARSE_UINT = 61719;
// Save refused over the RIP file being shown, which an empty document would wipe out;
// %1 is the file.
inline constexpr int32_t IDS_SAVE_OVER_RIP_FILE = 200;
// The cursor readout's context-menu entry and dock button.
inline constexpr int32_t IDS_OPEN_LINE_IN_BITCOLUMNS = 260;
inline constexpr int32_t IDS_COPY_READOUT_JSON = 261;
// The status bar while the overview of a file is made; %1 is the percentage done.
inline constexpr int32_t IDS_OVERVIEW_PROGRESS = 262;
// The status bar when the overview cache is not used (a link, another user's folder, one open
// to others) or cannot be written; %1 is the cache folder.
inline constexpr int32_t IDS_OVERVIEW_CACHE_UNTRUSTED = 263;
inline constexpr int32_t IDS_OVERVIEW_NOT_KEPT = 264;

// Compare mode's texts: the status pane ("%1", "%2": the files A and B; "%3": what the view
// shows), the names of what it shows, the differences dock's column heads, its progress and
// its lines of places ("%1": slot name, "%2", "%3": dot and line).
inline constexpr int32_t IDS_COMPARE_STATUS = 210;
inline constexpr int32_t IDS_COMPARE_SHOWS_A = 211;
inline constexpr int32_t IDS_COMPARE_SHOWS_B = 212;
inline constexpr int32_t IDS_COMPARE_SHOWS_BLINK = 213;
inline constexpr int32_t IDS_COMPARE_SHOWS_DIFFERENCE = 214;
inline constexpr int32_t IDS_DIFF_HEADS = 215;  // column heads, separated by "|"
inline constexpr int32_t IDS_DIFF_COMPUTING = 216;
inline constexpr int32_t IDS_DIFF_CANCEL = 217;
inline constexpr int32_t IDS_DIFF_CANCELLED = 218;
inline constexpr int32_t IDS_DIFF_FAILED = 219;
inline constexpr int32_t IDS_DIFF_IDENTICAL = 220;
inline constexpr int32_t IDS_DIFF_PLACE = 221;
inline constexpr int32_t IDS_DIFF_HEADER_WORD = 222;  // %1 word, %2 in A, %3 in B
inline constexpr int32_t IDS_DIFF_NONE = 223;
inline constexpr int32_t IDS_COMPARE_NO_FILE = 224;
inline constexpr int32_t IDS_DIFF_NO_NEXT = 225;
inline constexpr int32_t IDS_DIFF_BOX = 226;  // x0, y0, x1, y1
inline constexpr int32_t IDS_DIFF_SEARCHING = 227;
inline constexpr int32_t IDS_DIFF_RESTART = 228;

// Printing that fills the page: the tab of the print dialog and the preview's choice, the three
// ways a print lays the image on paper, the caption of a tiled sheet ("%1": the file, "%2",
// "%3": the sheet's row and column from 1, "%4", "%5": the rows and columns, "%6", "%7": the
// dots per inch taken) and the refusal of a tiling of too many sheets ("%1": the sheets
// needed, "%2": the limit).
inline constexpr int32_t IDS_PRINT_SCALE_TAB = 280;
inline constexpr int32_t IDS_PRINT_SCALE_WINDOW = 281;
inline constexpr int32_t IDS_PRINT_SCALE_FIT_PAGE = 282;
inline constexpr int32_t IDS_PRINT_SCALE_ACTUAL_SIZE = 283;
inline constexpr int32_t IDS_PRINT_SHEET_CAPTION = 284;
inline constexpr int32_t IDS_PRINT_TOO_MANY_SHEETS = 285;

// The status bar's word on the damage of the file shown, kept until another file opens: the
// data ending early ("%1": the byte where it ends), bytes after the last line ("%1": how
// many), dots set in the line padding ("%1": how many).
inline constexpr int32_t IDS_FILE_SHORT = 290;
inline constexpr int32_t IDS_FILE_TRAILING_BYTES = 291;
inline constexpr int32_t IDS_FILE_PADDING_DOTS = 292;
// The 比较… command's file dialog.
inline constexpr int32_t IDS_COMPARE_DIALOG_TITLE = 293;

// One string, or the same string for every id of a range.
struct StringEntry {
    int32_t firstId;
    int32_t lastId;
    const char* text;  // UTF-8, as the table holds it: Chinese
};

std::span<const StringEntry> StringTable();

// The text of string `id` in the window's language; empty when the table has no such string.
QString FindString(int32_t id);
// The status-bar prompt of command `id`: its string up to the first "\n".
QString CommandPrompt(int32_t id);
// The tooltip of command `id`: the part of its string after the first "\n"; empty when the
// string has none.
QString CommandTip(int32_t id);

}  // namespace velmora::res
