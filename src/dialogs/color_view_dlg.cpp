#include "dialogs/color_view_dlg.h"

#include "dialogs/color_view_copy.h"

namespace velmora {
namespace {

constexpr int32_t IDC_CHECK_K = 1000;
constexpr int32_t IDC_CHECK_C = 1001;
constexpr int32_t IDC_CHECK_M = 1002;
constexpr int32_t IDC_CHECK_Y = 1003;
constexpr int32_t IDC_CHECK_LC = 1004;
constexpr int32_t IDC_CHECK_LM = 1005;
constexpr int32_t IDC_LEFT1 = 1006;  // Left n = 1006 + 2 (n - 1), Top n one above it
constexpr int32_t IDC_WIDTH_BYTES = 1018;
constexpr int32_t IDC_HEIGHT = 1019;
constexpr int32_t IDC_XOFFSET1 = 1020;  // X offset n = 1020 + 2 (n - 1), Y offset one above
constexpr int32_t IDC_XSCROLL = 1032;
constexpr int32_t IDC_YSCROLL = 1033;
constexpr int32_t IDC_CHECK_R1 = 1034;
constexpr int32_t IDC_CHECK_R2 = 1035;
constexpr int32_t kRows = 6;

}  // namespace

CColorViewDlg::CColorViewDlg(QWidget* parent)
    : TemplateDialog(res::kColorViewDlgTemplate, parent) {}

void CColorViewDlg::DoDataExchange(DataExchange& dx) {
    TemplateDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_CHECK_K, m_checkK);
    DDX_Check(dx, IDC_CHECK_C, m_checkC);
    DDX_Check(dx, IDC_CHECK_LC, m_checkLC);
    DDX_Check(dx, IDC_CHECK_M, m_checkM);
    DDX_Check(dx, IDC_CHECK_LM, m_checkLM);
    DDX_Check(dx, IDC_CHECK_Y, m_checkY);
    DDX_Check(dx, IDC_CHECK_R1, m_checkR1);
    DDX_Check(dx, IDC_CHECK_R2, m_checkR2);
    for (int32_t row = 0; row < kRows; ++row) {
        DDX_Text(dx, IDC_LEFT1 + 2 * row, m_left[row]);
        DDV_MinMaxInt(dx, IDC_LEFT1 + 2 * row, m_left[row], kMinRegionLeft, kMaxRegionLeft);
        DDX_Text(dx, IDC_LEFT1 + 2 * row + 1, m_top[row]);
    }
    DDX_Text(dx, IDC_HEIGHT, m_height);
    DDX_Text(dx, IDC_WIDTH_BYTES, m_widthBytes);
    for (int32_t row = 0; row < kRows; ++row)
        DDX_Text(dx, IDC_XOFFSET1 + 2 * row, m_offsetX[row]);
    for (int32_t row = 0; row < kRows; ++row)
        DDX_Text(dx, IDC_XOFFSET1 + 2 * row + 1, m_offsetY[row]);
    DDX_Text(dx, IDC_YSCROLL, m_yScroll);
    DDX_Text(dx, IDC_XSCROLL, m_xScroll);
}

}  // namespace velmora
