/*
 * Ties the dialog's controls to one value struct, with a single exchange routine naming each
 * control and its member. The id tables are indexed by row, and the same index selects the array
 * element, so row and slot always agree.
 */
#include "dialogs/color_view_dlg.h"

#include "dialogs/color_view_copy.h"
#include "res/resource.h"

namespace velmora {
namespace {

// The six rows of the dialog, top to bottom.
constexpr int32_t kLeftIds[] = {IDC_LEFT1, IDC_LEFT2, IDC_LEFT3, IDC_LEFT4, IDC_LEFT5, IDC_LEFT6};
constexpr int32_t kTopIds[] = {IDC_TOP1, IDC_TOP2, IDC_TOP3, IDC_TOP4, IDC_TOP5, IDC_TOP6};
constexpr int32_t kXOffsetIds[] = {IDC_XOFFSET1, IDC_XOFFSET2, IDC_XOFFSET3,
                                   IDC_XOFFSET4, IDC_XOFFSET5, IDC_XOFFSET6};
constexpr int32_t kYOffsetIds[] = {IDC_YOFFSET1, IDC_YOFFSET2, IDC_YOFFSET3,
                                   IDC_YOFFSET4, IDC_YOFFSET5, IDC_YOFFSET6};
// Must not exceed the length of the id tables or of the six-element `left` and `top`.
constexpr int32_t kRows = 6;

}  // namespace

CColorViewDlg::CColorViewDlg(QWidget* parent)
    : TemplateDialog(res::kColorViewDlgTemplate, parent) {}

void CColorViewDlg::DoDataExchange(DataExchange& dx) {
    TemplateDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_CHECK_K, m_values.checkK);
    DDX_Check(dx, IDC_CHECK_C, m_values.checkC);
    DDX_Check(dx, IDC_CHECK_LC, m_values.checkLC);
    DDX_Check(dx, IDC_CHECK_M, m_values.checkM);
    DDX_Check(dx, IDC_CHECK_LM, m_values.checkLM);
    DDX_Check(dx, IDC_CHECK_Y, m_values.checkY);
    DDX_Check(dx, IDC_CHECK_R1, m_values.checkR1);
    DDX_Check(dx, IDC_CHECK_R2, m_values.checkR2);
    for (int32_t row = 0; row < kRows; ++row) {
        DDX_Text(dx, kLeftIds[row], m_values.left[row]);
        // Tests the member that the exchange above has just handled, so it follows directly. At
        // the upper limit, 268435455 x 8 = 2147483640 still fits in 32 bits.
        DDV_MinMaxInt(dx, kLeftIds[row], m_values.left[row], kMinRegionLeft, kMaxRegionLeft);
        DDX_Text(dx, kTopIds[row], m_values.top[row]);
    }
    DDX_Text(dx, IDC_HEIGHT, m_values.height);
    DDX_Text(dx, IDC_WIDTH_BYTES, m_values.widthBytes);
    // Only offsets 0 to 5 have controls. CopyColorViewToDocument writes all twelve, so the values
    // must be filled from the document beforehand, or zeros would replace offsets 6 to 11.
    for (int32_t row = 0; row < kRows; ++row)
        DDX_Text(dx, kXOffsetIds[row], m_values.offsetX[row]);
    for (int32_t row = 0; row < kRows; ++row)
        DDX_Text(dx, kYOffsetIds[row], m_values.offsetY[row]);
    DDX_Text(dx, IDC_YSCROLL, m_values.yScroll);
    DDX_Text(dx, IDC_XSCROLL, m_values.xScroll);
}

}  // namespace velmora
