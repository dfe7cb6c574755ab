/*
 * Looks up the program's texts by number in one constant table and hands them out translated. The
 * table keeps the Chinese source texts, and translation happens only when a text is asked for, in
 * FindString. CommandPrompt and CommandTip both go through FindString and then cut its result at
 * the first newline, so one entry serves the status bar and the tooltip. StringTable gives the
 * entries themselves, without translation. Nothing here changes after it is built, so the
 * functions share no state and can be called in any order.
 */
#include "res/strings.h"

#include <QtGlobal>
#include <array>

#include "res/resource.h"
#include "res/translation.h"

namespace velmora::res {
namespace {

// Makes an entry for a single id by using it as both ends of the range. FindString then needs only
// one test for single ids and ranges alike. It has to stay constexpr, because the constexpr table
// below is built from its results.
constexpr StringEntry One(int32_t id, const char* text) {
    return {id, id, text};
}

// QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for Qt's lupdate, under the
// context "Strings". Entries without the mark, such as "A" or "%1  (%2, %3)", are not collected
// for translation. In a command's text the prompt stands before "\n" and the tip after it. The ids
// are not in ascending order (262 comes first, 210 after 264), so the table cannot be searched by
// halving. The array's type is deduced from its elements, so each must be a StringEntry; the
// ranged entry therefore names its type instead of using bare braces.
constexpr std::array kStringTable = {
    One(IDS_OVERVIEW_PROGRESS, QT_TRANSLATE_NOOP("Strings", "正在生成概览… %1%")),
    // The translation tools take a text only as one literal.
    // clang-format off
    One(IDS_OVERVIEW_CACHE_UNTRUSTED,
        QT_TRANSLATE_NOOP("Strings", "概览缓存文件夹 %1 不安全（是链接、属于其他用户或他人可写），不予使用：直接从文件绘制。")),
    // clang-format on
    One(IDS_OVERVIEW_NOT_KEPT,
        QT_TRANSLATE_NOOP("Strings", "无法写入概览缓存文件夹 %1：概览不会保留。")),
    One(IDS_SAVE_OVER_RIP_FILE,
        QT_TRANSLATE_NOOP("Strings", "无法保存文件 %1：它是正在查看的 RIP 文件，保存会清空它。")),
    One(IDS_OPEN_LINE_IN_BITCOLUMNS, QT_TRANSLATE_NOOP("Strings", "在位列查看器中打开此行")),
    One(IDS_COPY_READOUT_JSON, QT_TRANSLATE_NOOP("Strings", "复制为 JSON")),
    One(ID_CHANNEL_LAYOUT,
        QT_TRANSLATE_NOOP("Strings", "设置通道的显示、区域、屏幕偏移和滚动步长\n通道布局")),
    One(ID_VIEW_LEFT, QT_TRANSLATE_NOOP("Strings", "视图向左移动一步\n左移")),
    One(ID_VIEW_RIGHT, QT_TRANSLATE_NOOP("Strings", "视图向右移动一步\n右移")),
    One(ID_VIEW_UP, QT_TRANSLATE_NOOP("Strings", "视图向上移动一步\n上移")),
    One(ID_VIEW_DOWN, QT_TRANSLATE_NOOP("Strings", "视图向下移动一步\n下移")),
    One(ID_ZOOM_IN, QT_TRANSLATE_NOOP("Strings", "放大一倍\n放大")),
    One(ID_ZOOM_RESET, QT_TRANSLATE_NOOP("Strings", "恢复原始大小\n原始大小")),
    One(ID_ZOOM_OUT, QT_TRANSLATE_NOOP("Strings", "缩小一半\n缩小")),
    One(ID_VIEW_BITCOLUMNS, QT_TRANSLATE_NOOP("Strings", "以位列方式查看任意文件\n位列查看器")),
    One(ID_RIP_HEADER, QT_TRANSLATE_NOOP("Strings", "查看并修改 RIP 文件头\nRIP 文件头")),
    One(ID_VIEW_READOUT, QT_TRANSLATE_NOOP("Strings", "显示或隐藏点信息窗口\n点信息")),
    One(ID_VIEW_COPY_READOUT,
        QT_TRANSLATE_NOOP("Strings", "将光标处的点信息复制到剪贴板\n复制点信息")),
    One(ID_VIEW_GOTO, QT_TRANSLATE_NOOP("Strings", "将指定的点移到窗口中央\n转到")),
    One(ID_VIEW_SCROLLBARS, QT_TRANSLATE_NOOP("Strings", "显示或隐藏视图的滚动条\n滚动条")),
    One(ID_VIEW_RULERS, QT_TRANSLATE_NOOP("Strings", "显示或隐藏视图的标尺\n标尺")),
    One(ID_VIEW_DOTS, QT_TRANSLATE_NOOP("Strings", "逐点显示各通道的点阵\n点阵视图")),
    One(ID_VIEW_TONE,
        QT_TRANSLATE_NOOP("Strings", "按墨点覆盖率显示印刷的色调，墨色相乘如在纸上\n色调预览")),
    One(ID_VIEW_FIT_PAGE, QT_TRANSLATE_NOOP("Strings", "缩放到整幅图像适合窗口\n适合页面")),
    One(ID_VIEW_FIT_WIDTH, QT_TRANSLATE_NOOP("Strings", "缩放到图像的宽度适合窗口\n适合宽度")),
    One(ID_VIEW_OVERVIEW, QT_TRANSLATE_NOOP("Strings", "显示或隐藏整页概览\n显隐概览")),
    One(ID_VIEW_INK_STATS, QT_TRANSLATE_NOOP("Strings", "显示或隐藏墨量统计窗口\n显隐墨量统计")),
    // clang-format off
    One(ID_VIEW_INK_OVERLAY,
        QT_TRANSLATE_NOOP("Strings", "在视图上以红色标出墨量负载超过上限的窗口，超出越多颜色越深\n墨量负载叠加")),
    // clang-format on
    One(ID_VIEW_LANGUAGE_ZH, QT_TRANSLATE_NOOP("Strings", "界面使用中文")),
    One(ID_VIEW_LANGUAGE_EN, QT_TRANSLATE_NOOP("Strings", "界面使用英文")),
    One(IDS_COMPARE_STATUS, QT_TRANSLATE_NOOP("Strings", "比较  A：%1  B：%2  显示：%3")),
    One(IDS_COMPARE_SHOWS_A, "A"),
    One(IDS_COMPARE_SHOWS_B, "B"),
    One(IDS_COMPARE_SHOWS_BLINK, QT_TRANSLATE_NOOP("Strings", "闪烁")),
    One(IDS_COMPARE_SHOWS_DIFFERENCE, QT_TRANSLATE_NOOP("Strings", "差异")),
    One(IDS_DIFF_HEADS, QT_TRANSLATE_NOOP("Strings", "通道|不同|仅 A|仅 B|范围")),
    One(IDS_DIFF_COMPUTING, QT_TRANSLATE_NOOP("Strings", "正在比较…")),
    One(IDS_DIFF_CANCEL, QT_TRANSLATE_NOOP("Strings", "取消")),
    One(IDS_DIFF_CANCELLED, QT_TRANSLATE_NOOP("Strings", "比较已取消")),
    One(IDS_DIFF_FAILED, QT_TRANSLATE_NOOP("Strings", "无法读取要比较的文件")),
    One(IDS_DIFF_IDENTICAL, QT_TRANSLATE_NOOP("Strings", "两个文件相同")),
    One(IDS_DIFF_PLACE, "%1  (%2, %3)"),
    One(IDS_DIFF_HEADER_WORD, QT_TRANSLATE_NOOP("Strings", "文件头 %1：A 为 %2，B 为 %3")),
    One(IDS_DIFF_NONE, QT_TRANSLATE_NOOP("Strings", "无")),
    One(IDS_COMPARE_NO_FILE,
        QT_TRANSLATE_NOOP("Strings", "请先打开一个 RIP 文件，再与另一个比较。")),
    One(IDS_DIFF_NO_NEXT, QT_TRANSLATE_NOOP("Strings", "其后没有不同之处")),
    One(IDS_DIFF_BOX, "%1,%2 – %3,%4"),
    One(IDS_DIFF_SEARCHING, QT_TRANSLATE_NOOP("Strings", "正在查找下一处差异…")),
    One(IDS_DIFF_RESTART, QT_TRANSLATE_NOOP("Strings", "从头开始查找吗？")),
    One(57344, "VELMORA"),                             // AFX_IDS_APP_TITLE
    One(57345, QT_TRANSLATE_NOOP("Strings", "就绪")),  // AFX_IDS_IDLEMESSAGE
    One(57600, QT_TRANSLATE_NOOP("Strings", "建立新文档\n新建")),
    One(57601, QT_TRANSLATE_NOOP("Strings", "打开一个现有文档\n打开")),
    One(57602, QT_TRANSLATE_NOOP("Strings", "关闭活动文档\n关闭")),
    One(57603, QT_TRANSLATE_NOOP("Strings", "保存活动文档\n保存")),
    One(57604, QT_TRANSLATE_NOOP("Strings", "将活动文档以一个新文件名保存\n另存为")),
    One(57605, QT_TRANSLATE_NOOP("Strings", "改变打印选项\n页面设置")),
    One(57606, QT_TRANSLATE_NOOP("Strings", "改变打印机及打印选项\n打印设置")),
    One(57607, QT_TRANSLATE_NOOP("Strings", "打印活动文档\n打印")),
    One(57609, QT_TRANSLATE_NOOP("Strings", "显示整页\n打印预览")),
    StringEntry{
        57616, 57631,
        QT_TRANSLATE_NOOP("Strings", "打开该文档")},  // ID_FILE_MRU_FILE1 ... ID_FILE_MRU_FILE16
    One(57632, QT_TRANSLATE_NOOP("Strings", "删除被选对象\n删除")),
    One(57633, QT_TRANSLATE_NOOP("Strings", "全部删除\n全部删除")),
    One(57634, QT_TRANSLATE_NOOP("Strings", "复制被选对象并将其置于剪贴板上\n复制")),
    One(57635, QT_TRANSLATE_NOOP("Strings", "剪切被选对象并将其置于剪贴板上\n剪切")),
    One(57636, QT_TRANSLATE_NOOP("Strings", "查找指定的正文\n查找")),
    One(57637, QT_TRANSLATE_NOOP("Strings", "插入剪贴板内容\n粘贴")),
    One(57640, QT_TRANSLATE_NOOP("Strings", "重复上一步操作\n重复")),
    One(57641, QT_TRANSLATE_NOOP("Strings", "用不同的正文替换指定的正文\n替换")),
    One(57642, QT_TRANSLATE_NOOP("Strings", "选择整个文档\n选择全部")),
    One(57643, QT_TRANSLATE_NOOP("Strings", "撤消最后一步操作\n撤消")),
    One(57644, QT_TRANSLATE_NOOP("Strings", "重新执行先前已撤消的操作\n重新执行")),
    One(57653, QT_TRANSLATE_NOOP("Strings", "将活动的窗口分隔成窗格\n分隔")),
    One(57664, QT_TRANSLATE_NOOP("Strings", "显示程序信息，版本号和版权\n关于")),
    One(57665, QT_TRANSLATE_NOOP("Strings", "退出应用程序；提示保存文档\n退出")),
    One(57680, QT_TRANSLATE_NOOP("Strings", "切换到下一个窗格\n下一窗格")),
    One(57681, QT_TRANSLATE_NOOP("Strings", "切换回前一个窗格\n前一窗格")),
    One(59136, QT_TRANSLATE_NOOP("Strings", "扩展名")),  // ID_INDICATOR_EXT
    One(59137, QT_TRANSLATE_NOOP("Strings", "大写")),    // ID_INDICATOR_CAPS
    One(59138, QT_TRANSLATE_NOOP("Strings", "数字")),    // ID_INDICATOR_NUM
    One(59139, QT_TRANSLATE_NOOP("Strings", "滚动")),    // ID_INDICATOR_SCRL
    One(59140, QT_TRANSLATE_NOOP("Strings", "改写")),    // ID_INDICATOR_OVR
    One(59141, QT_TRANSLATE_NOOP("Strings", "记录")),    // ID_INDICATOR_REC
    One(ID_FILE_COMPARE, QT_TRANSLATE_NOOP("Strings", "将另一个 RIP 文件与当前文件逐点比较\n比较")),
    One(ID_COMPARE_SHOW_A, QT_TRANSLATE_NOOP("Strings", "显示文件 A\nA")),
    One(ID_COMPARE_SHOW_B, QT_TRANSLATE_NOOP("Strings", "显示文件 B\nB")),
    One(ID_COMPARE_BLINK,
        QT_TRANSLATE_NOOP("Strings", "每 0.5 秒交替显示 A 和 B（空格键切换）\n闪烁")),
    One(ID_COMPARE_DIFFERENCE, QT_TRANSLATE_NOOP("Strings", "显示两个文件的差异\n差异")),
    One(ID_COMPARE_NEXT, QT_TRANSLATE_NOOP("Strings", "跳到当前位置之后的下一处差异\n下一处差异")),
    One(ID_COMPARE_LEAVE,
        QT_TRANSLATE_NOOP("Strings", "结束比较，回到文件 A 的普通视图\n结束比较")),
    One(ID_VIEW_DIFFERENCES, QT_TRANSLATE_NOOP("Strings", "显示或隐藏差异窗口\n显隐差异")),
    One(59392, QT_TRANSLATE_NOOP("Strings", "显示或隐藏工具栏\n显隐工具栏")),
    One(59393, QT_TRANSLATE_NOOP("Strings", "显示或隐藏状态栏\n显隐状态栏")),
    One(61184, QT_TRANSLATE_NOOP("Strings", "改变窗口大小")),          // AFX_IDS_SCSIZE
    One(61185, QT_TRANSLATE_NOOP("Strings", "改变窗口位置")),          // AFX_IDS_SCMOVE
    One(61186, QT_TRANSLATE_NOOP("Strings", "将窗口缩小成图标")),      // AFX_IDS_SCMINIMIZE
    One(61187, QT_TRANSLATE_NOOP("Strings", "把窗口放大到最大尺寸")),  // AFX_IDS_SCMAXIMIZE
    One(61188, QT_TRANSLATE_NOOP("Strings", "切换到下一个文档窗口")),  // AFX_IDS_SCNEXTWINDOW
    One(61189, QT_TRANSLATE_NOOP("Strings", "切换到先前的文档窗口")),  // AFX_IDS_SCPREVWINDOW
    One(61190,
        QT_TRANSLATE_NOOP("Strings", "关闭活动的窗口并提示保存所有文档")),  // AFX_IDS_SCCLOSE
    One(61202, QT_TRANSLATE_NOOP("Strings", "把窗口恢复到正常大小")),       // AFX_IDS_SCRESTORE
    One(61203, QT_TRANSLATE_NOOP("Strings", "激活任务表")),                 // AFX_IDS_SCTASKLIST
    One(AFX_IDS_UNTITLED,
        QT_TRANSLATE_NOOP("Strings", "无标题")),  // from the framework's own Chinese resources
    One(61445,
        QT_TRANSLATE_NOOP("Strings", "关闭打印预览模式\n取消预阅")),  // AFX_IDS_PREVIEW_CLOSE
    One(AFX_IDP_FAILED_TO_SAVE_DOC, QT_TRANSLATE_NOOP("Strings", "无法保存文件 %1。")),
    One(AFX_IDP_FAILED_TO_START_PRINT, QT_TRANSLATE_NOOP("Strings", "无法启动打印作业。")),
    One(AFX_IDP_PARSE_INT, QT_TRANSLATE_NOOP("Strings", "请输入一个整数。")),
    One(AFX_IDP_PARSE_INT_RANGE,
        QT_TRANSLATE_NOOP("Strings", "请输入一个介于 %1 和 %2 之间的整数。")),
    One(AFX_IDP_PARSE_UINT, QT_TRANSLATE_NOOP("Strings", "请输入一个无符号整数。")),
    One(IDS_PRINT_SCALE_TAB, QT_TRANSLATE_NOOP("Strings", "缩放")),
    One(IDS_PRINT_SCALE_WINDOW, QT_TRANSLATE_NOOP("Strings", "窗口画面（每个像素一个打印点）")),
    One(IDS_PRINT_SCALE_FIT_PAGE, QT_TRANSLATE_NOOP("Strings", "适合纸张")),
    One(IDS_PRINT_SCALE_ACTUAL_SIZE, QT_TRANSLATE_NOOP("Strings", "实际尺寸")),
    One(IDS_PRINT_SHEET_CAPTION,
        QT_TRANSLATE_NOOP(
            "Strings", "%1    第 %2 行 / 第 %3 列（共 %4 行 × %5 列）    比例 1:1（%6 × %7 dpi）")),
    One(IDS_PRINT_TOO_MANY_SHEETS,
        QT_TRANSLATE_NOOP("Strings", "实际尺寸需要 %1 张纸，超过 %2 张的上限；请改用“适合纸张”。")),
    One(IDS_FILE_SHORT, QT_TRANSLATE_NOOP("Strings", "文件不完整：数据在字节 %1 处结束")),
    One(IDS_FILE_TRAILING_BYTES, QT_TRANSLATE_NOOP("Strings", "文件末尾多出 %1 字节")),
    One(IDS_FILE_PADDING_DOTS, QT_TRANSLATE_NOOP("Strings", "行尾填充中有 %1 个点")),
    One(IDS_COMPARE_DIALOG_TITLE, QT_TRANSLATE_NOOP("Strings", "比较")),
};

}  // namespace

// Gives a view of the table, not a copy. The table has static storage, so the span stays valid for
// the whole run. Its texts are the Chinese sources with "\n" and the "%1" markers still in them,
// and a reader must treat lastId as part of the range.
std::span<const StringEntry> StringTable() {
    return kStringTable;
}

// Scans from the top and stops at the first entry whose range holds the id, so where two ranges
// overlap the earlier one hides the later. Markers such as "%1" come back unfilled; putting values
// in is left to the caller.
QString FindString(int32_t id) {
    for (const StringEntry& entry : kStringTable) {
        // Both ends count. Id 57620 lies within 57616 to 57631 and gets the text shared by that
        // range, while 57632 falls just past it and goes on to its own entry. For an entry made by
        // One the test amounts to equality.
        if (id >= entry.firstId && id <= entry.lastId)
            return Translated(TextTable::Strings, entry.text);
    }
    // An unknown id is not reported as an error. The empty string also passes through the cutting
    // in CommandPrompt and CommandTip, which then return empty strings as well.
    return {};
}

// Cuts after translating, so a translation has to keep the "\n" between prompt and tip; without it
// the whole text would become the prompt and the tip would be empty.
QString CommandPrompt(int32_t id) {
    // Section 0 to 0 is the part before the first newline: "放大一倍\n放大" gives "放大一倍". A text with no
    // newline, such as "就绪" for 57345, is returned whole.
    return FindString(id).section(QLatin1Char('\n'), 0, 0);
}

QString CommandTip(int32_t id) {
    // With no end section given, the result runs to the end of the text, so a second newline would
    // stay inside the tip. "放大一倍\n放大" gives "放大", and "就绪" gives an empty string because it has no
    // section 1.
    return FindString(id).section(QLatin1Char('\n'), 1);
}

}  // namespace velmora::res
