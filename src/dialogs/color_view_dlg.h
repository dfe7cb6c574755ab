#pragma once

#include "dialogs/color_view_values.h"
#include "widgets/template_dialog.h"

namespace velmora {

// The channel layout dialog on template 130; its members are those of ColorViewValues.
class CColorViewDlg : public TemplateDialog, public ColorViewValues {
    Q_OBJECT
  public:
    explicit CColorViewDlg(QWidget* parent = nullptr);

  protected:
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace velmora
