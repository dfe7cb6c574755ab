#pragma once

// The system's own message texts, shown exactly as they stand.
namespace velmora {

inline constexpr const char* kMsgOpenRipFailed = "打开RIP文件失败";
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

}  // namespace velmora
