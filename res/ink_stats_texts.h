#pragma once

// The texts of the ink statistics dock; "%1" and "%2" stand for what the text names.
namespace velmora::res {

inline constexpr const char* kInkNoFile = "未打开文件";
inline constexpr const char* kInkCounting = "正在统计…";
inline constexpr const char* kInkCancelled = "统计已取消";
inline constexpr const char* kInkCancel = "取消";
inline constexpr const char* kInkRecount = "重新统计";
inline constexpr const char* kInkCopy = "复制";
inline constexpr const char* kInkExport = "导出报告…";
inline constexpr const char* kInkExportTitle = "导出墨量报告";
inline constexpr const char* kInkExportFilter = "JSON 文件 (*.json)";
inline constexpr const char* kInkExportFailed = "无法写入文件 %1。";
inline constexpr const char* kInkWholeFile = "整个文件";
inline constexpr const char* kInkRegion = "选区 %1,%2  %3 × %4 点";
inline constexpr const char* kInkRegionMm = "（%1 × %2 毫米）";
inline constexpr const char* kInkImage = "%1 × %2 点，每像素 %3 位，%4 × %5 dpi";
inline constexpr const char* kInkColumnChannel = "通道";
inline constexpr const char* kInkColumnDots = "点数";
inline constexpr const char* kInkColumnCoverage = "覆盖率";
inline constexpr const char* kInkColumnInk = "墨量 (ml)";
inline constexpr const char* kInkColumnLevels = "各级像素";
inline constexpr const char* kInkTotal = "总墨量：%1 ml";
inline constexpr const char* kInkTotalNone = "总墨量：未设墨滴体积";
inline constexpr const char* kInkMaxLoad = "最大墨量负载：%1 %（窗口 %2 × %3 点，上限 %4 %）";
inline constexpr const char* kInkHotSpots = "超限区域";
inline constexpr const char* kInkHotSpot = "%1. %2,%3  %4 × %5 点，峰值 %6 %";
inline constexpr const char* kInkChecks = "文件检查";
inline constexpr const char* kInkSeverityError = "错误";
inline constexpr const char* kInkSeverityWarning = "警告";
inline constexpr const char* kInkSeverityInfo = "提示";
inline constexpr const char* kInkSettings = "设置";
inline constexpr const char* kInkDrops = "墨滴体积 (pl)";
inline constexpr const char* kInkDropsHint = "例如 K=3,6,9 C=4.5";
inline constexpr const char* kInkCalibration = "校准系数";
inline constexpr const char* kInkWindow = "负载窗口 (点)";
inline constexpr const char* kInkWindowDefault = "1 毫米";
inline constexpr const char* kInkLimit = "负载上限 (%)";
inline constexpr const char* kInkBadDrops = "墨滴体积格式有误";

}  // namespace velmora::res
