/*
 * Gathers the dock's texts as constants holding the Chinese source strings, marked for translation
 * under the context "InkStats". The mark changes nothing at run time: the source string itself is
 * the key of the lookup, so editing one here parts it from its existing translations until they
 * are updated too.
 */
#pragma once

#include <QtGlobal>

// The texts of the ink statistics dock; "%1" and "%2" stand for what the text names. Shown
// through res::Translated(TextTable::InkStats, ...).
namespace velmora::res {

inline constexpr const char* kInkNoFile = QT_TRANSLATE_NOOP("InkStats", "未打开文件");
inline constexpr const char* kInkCounting = QT_TRANSLATE_NOOP("InkStats", "正在统计…");
inline constexpr const char* kInkCancelled = QT_TRANSLATE_NOOP("InkStats", "统计已取消");
inline constexpr const char* kInkCancel = QT_TRANSLATE_NOOP("InkStats", "取消");
inline constexpr const char* kInkRecount = QT_TRANSLATE_NOOP("InkStats", "重新统计");
inline constexpr const char* kInkCopy = QT_TRANSLATE_NOOP("InkStats", "复制");
inline constexpr const char* kInkExport = QT_TRANSLATE_NOOP("InkStats", "导出报告…");
inline constexpr const char* kInkExportTitle = QT_TRANSLATE_NOOP("InkStats", "导出墨量报告");
// A file dialog filter: the pattern in parentheses is read by the dialog, so a translation must
// keep (*.json) unchanged.
inline constexpr const char* kInkExportFilter = QT_TRANSLATE_NOOP("InkStats", "JSON 文件 (*.json)");
inline constexpr const char* kInkExportFailed = QT_TRANSLATE_NOOP("InkStats", "无法写入文件 %1。");
inline constexpr const char* kInkWholeFile = QT_TRANSLATE_NOOP("InkStats", "整个文件");
// The markers are filled by number, so a translation may reorder them but must keep all four. With
// 10, 20, 300 and 400 it reads "选区 10,20  300 × 400 点".
inline constexpr const char* kInkRegion = QT_TRANSLATE_NOOP("InkStats", "选区 %1,%2  %3 × %4 点");
// Carries its own full-width brackets, so it can stand after the size in dots.
inline constexpr const char* kInkRegionMm = QT_TRANSLATE_NOOP("InkStats", "（%1 × %2 毫米）");
inline constexpr const char* kInkImage =
    QT_TRANSLATE_NOOP("InkStats", "%1 × %2 点，每像素 %3 位，%4 × %5 dpi");
inline constexpr const char* kInkColumnChannel = QT_TRANSLATE_NOOP("InkStats", "通道");
inline constexpr const char* kInkColumnDots = QT_TRANSLATE_NOOP("InkStats", "点数");
inline constexpr const char* kInkColumnCoverage = QT_TRANSLATE_NOOP("InkStats", "覆盖率");
inline constexpr const char* kInkColumnInk = QT_TRANSLATE_NOOP("InkStats", "墨量");
inline constexpr const char* kInkColumnLevels = QT_TRANSLATE_NOOP("InkStats", "各级像素");
inline constexpr const char* kInkTotal = QT_TRANSLATE_NOOP("InkStats", "总墨量：%1");
// Takes the place of the total when no drop volume is set; it has no marker to fill.
inline constexpr const char* kInkTotalNone = QT_TRANSLATE_NOOP("InkStats", "总墨量：未设墨滴体积");
// The bare "%" after %1 and %4 is a literal percent sign: only a "%" leading to a number is a
// marker.
inline constexpr const char* kInkMaxLoad =
    QT_TRANSLATE_NOOP("InkStats", "最大墨量负载：%1 %（窗口 %2 × %3 点，上限 %4 %）");
inline constexpr const char* kInkHotSpots = QT_TRANSLATE_NOOP("InkStats", "超限区域");
// The first marker is followed by a full stop, as in a numbered list; the last "%" is literal.
inline constexpr const char* kInkHotSpot =
    QT_TRANSLATE_NOOP("InkStats", "%1. %2,%3  %4 × %5 点，峰值 %6 %");
inline constexpr const char* kInkNone = QT_TRANSLATE_NOOP("InkStats", "无");
inline constexpr const char* kInkChecks = QT_TRANSLATE_NOOP("InkStats", "文件检查");
inline constexpr const char* kInkSeverityError = QT_TRANSLATE_NOOP("InkStats", "错误");
inline constexpr const char* kInkSeverityWarning = QT_TRANSLATE_NOOP("InkStats", "警告");
inline constexpr const char* kInkSeverityInfo = QT_TRANSLATE_NOOP("InkStats", "提示");
inline constexpr const char* kInkSettings = QT_TRANSLATE_NOOP("InkStats", "设置");
inline constexpr const char* kInkDrops = QT_TRANSLATE_NOOP("InkStats", "墨滴体积 (pl)");
inline constexpr const char* kInkDropsHint = QT_TRANSLATE_NOOP("InkStats", "例如 K=3,6,9 C=4.5");
inline constexpr const char* kInkCalibration = QT_TRANSLATE_NOOP("InkStats", "校准系数");
inline constexpr const char* kInkWindow = QT_TRANSLATE_NOOP("InkStats", "负载窗口");
// The leading space is part of the text and parts the unit from the number before it.
inline constexpr const char* kInkDotsSuffix = QT_TRANSLATE_NOOP("InkStats", " 点");
inline constexpr const char* kInkWindowDefault = QT_TRANSLATE_NOOP("InkStats", "1 毫米");
inline constexpr const char* kInkLimit = QT_TRANSLATE_NOOP("InkStats", "负载上限 (%)");
inline constexpr const char* kInkBadDrops = QT_TRANSLATE_NOOP("InkStats", "墨滴体积格式有误");

}  // namespace velmora::res
