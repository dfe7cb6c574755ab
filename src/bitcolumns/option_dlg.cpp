/*
 * Ties the controls of the options template to this dialog's members and, when it opens, greys out
 * the fields its disable mask names.
 */
#include "bitcolumns/option_dlg.h"

#include <QWidget>
#include <array>
#include <utility>

namespace velmora {

COptionDlg::COptionDlg(QWidget* parent) : TemplateDialog(res::kOptionDlgTemplate, parent) {}

void COptionDlg::DoDataExchange(DataExchange& dx) {
    TemplateDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DUMP_SCROLL, m_scrollBar);
    DDX_Text(dx, IDC_START_ADDRESS, m_startAddressText);
    DDX_Text(dx, IDC_LENGTH, m_lengthText);
    DDX_Text(dx, IDC_OFFSET_BYTES, m_offsetBytesText);
    DDX_Text(dx, IDC_ROW_BYTES, m_rowBytesText);
    DDX_Scroll(dx, IDC_DUMP_SCROLL, m_scrollPos);
}

bool COptionDlg::OnInitDialog() {
    TemplateDialog::OnInitDialog();
    constexpr std::array<std::pair<int32_t, int32_t>, 4> kFieldOfBit = {{
        {kDisableRowBytes, IDC_ROW_BYTES},
        {kDisableOffsetBytes, IDC_OFFSET_BYTES},
        {kDisableStartAddress, IDC_START_ADDRESS},
        {kDisableLength, IDC_LENGTH},
    }};
    // Bits are tested one by one, so a mask of 5 (1 + 4) disables Row Bytes and Start Address and
    // leaves the other two editable; 0 skips all four.
    for (const auto& [bit, id] : kFieldOfBit) {
        if ((m_disableMask & bit) == 0)
            continue;
        if (QWidget* field = GetDlgItem(id))
            field->setEnabled(false);
    }
    return true;
}

}  // namespace velmora
