#pragma once

#include "widgets/template_dialog.h"

namespace velmora {

// The About box on template 100: the application icon and OK, nothing to exchange.
class CAboutDlg : public TemplateDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace velmora
