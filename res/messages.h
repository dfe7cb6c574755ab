#pragma once

// The core has no Qt; the mark only names a text for the window's translations, which the Qt
// layer applies where it shows the text (res::Translated(TextTable::Messages, ...)).
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The system's own message texts. The English ones stand as they are in every language.
namespace velmora {

inline constexpr const char* kMsgOpenRipFailed = QT_TRANSLATE_NOOP("Messages", "打开RIP文件失败");
inline constexpr const char* kMsgRipHeadError = "RIP HEAD ERROR!";
inline constexpr const char* kMsgRipHeadNotSupport = "RIP HEAD not support!";
inline constexpr const char* kMsgError1 = "ERROR#1";
inline constexpr const char* kMsgFailedOnUpdate = "Failed on Update";

// The bit-column viewer's refusals of its options, shared with its command-line mode; each
// "%d" stands for a number as entered.
inline constexpr const char* kMsgRowBytesBelowOne = "Row Bytes must be 1 or more; %d was entered.";
inline constexpr const char* kMsgOffsetBytesOutOfRange =
    "Offset Bytes must be from 0 to Row Bytes (%d); %d was entered.";
inline constexpr const char* kMsgFileCannotBeOpened = "The file cannot be opened.";

// The words of the cursor readout's text.
inline constexpr const char* kMsgReadoutVisible = QT_TRANSLATE_NOOP("Messages", "可见");
inline constexpr const char* kMsgReadoutHidden = QT_TRANSLATE_NOOP("Messages", "隐藏");
inline constexpr const char* kMsgReadoutBit = QT_TRANSLATE_NOOP("Messages", "位");
inline constexpr const char* kMsgReadoutOffset = QT_TRANSLATE_NOOP("Messages", "偏移");
inline constexpr const char* kMsgReadoutMask = QT_TRANSLATE_NOOP("Messages", "掩码");
inline constexpr const char* kMsgReadoutNone = "—";
inline constexpr const char* kMsgBitColumnValue = QT_TRANSLATE_NOOP("Messages", "值");
// The bit-column viewer's caption: file name, Row Bytes, Offset Bytes.
inline constexpr const char* kMsgBitColumnCaption = "%1 — %2 / %3";

}  // namespace velmora

// The ink report's file checks; "%lld" and "%d" stand for numbers, "%s" for a channel's name.
namespace velmora {

inline constexpr const char* kMsgCheckShortFile =
    "%lld of %d lines are missing or incomplete: the data stops at byte %lld, %lld bytes short.";
inline constexpr const char* kMsgCheckTrailingBytes =
    "%lld bytes follow the records of the last line.";
inline constexpr const char* kMsgCheckPaddingDots =
    "%lld dots are set in the line padding past dot %d; the Width may be wrong.";
inline constexpr const char* kMsgCheckStoredBitsPerPixel =
    "The header stores BitsPerPixel %d; the value derived from BytesPerLine and Width is %d.";
inline constexpr const char* kMsgCheckNoDpi =
    "XDPI %d or YDPI %d is not positive: no physical size, ink-load windows of 64 x 64 dots.";
inline constexpr const char* kMsgCheckDpiRatio =
    "XDPI %d and YDPI %d differ by a factor that is not a whole number.";
inline constexpr const char* kMsgCheckEmptyChannel = "Channel %s holds no dot.";
inline constexpr const char* kMsgCheckReadError = "The file cannot be read at byte %lld.";

}  // namespace velmora
