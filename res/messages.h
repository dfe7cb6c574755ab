#pragma once

// The system's own message texts, shown exactly as they stand.
namespace velmora {

inline constexpr const char* kMsgOpenRipFailed = "打开RIP文件失败";
inline constexpr const char* kMsgRipHeadError = "RIP HEAD ERROR!";
inline constexpr const char* kMsgRipHeadNotSupport = "RIP HEAD not support!";
inline constexpr const char* kMsgError1 = "ERROR#1";
inline constexpr const char* kMsgFailedOnUpdate = "Failed on Update";

}  // namespace velmora
