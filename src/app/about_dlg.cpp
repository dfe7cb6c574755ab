/*
 * Passes the About template and the parent on to TemplateDialog.
 */
#include "app/about_dlg.h"

namespace velmora {

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(res::kAboutDlgTemplate, parent) {}

}  // namespace velmora
