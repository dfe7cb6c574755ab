/*
 * Carries the go-to point and its unit between the dialog's controls and its public members, and
 * turns whole millimetres into dots.
 */
#include "view/goto_dialog.h"

#include <QWidget>
#include <cmath>

#include "res/resource.h"
#include "rip/rip_header.h"

namespace velmora {

GoToDialog::GoToDialog(bool millimetresAllowed, QWidget* parent)
    : TemplateDialog(res::kGoToDlgTemplate, parent), m_millimetresAllowed(millimetresAllowed) {}

void GoToDialog::DoDataExchange(DataExchange& dx) {
    TemplateDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_GOTO_X, m_x);
    DDX_Text(dx, IDC_GOTO_Y, m_y);
    DDX_Check(dx, IDC_GOTO_MM, m_inMillimetres);
}

bool GoToDialog::OnInitDialog() {
    // Cleared ahead of the base call, so that initialisation already finds the box unticked when
    // millimetres are unavailable.
    if (!m_millimetresAllowed)
        m_inMillimetres = 0;
    TemplateDialog::OnInitDialog();
    if (QWidget* box = GetDlgItem(IDC_GOTO_MM))
        box->setEnabled(m_millimetresAllowed);
    return true;
}

int64_t DotsOfMillimetres(int32_t millimetres, int32_t dpi, int32_t bitsPerPixel) {
    // At 600 dots per inch, 10 mm gives 6000 / 25.4 = 236.2, hence 236.
    return static_cast<int64_t>(std::trunc(millimetres * DotsPerInch(dpi, bitsPerPixel) / 25.4));
}

}  // namespace velmora
