#pragma once

#include "dialogs/color_view_values.h"
#include "widgets/template_dialog.h"

namespace velmora {

// The channel layout dialog on template 130.
class CColorViewDlg : public TemplateDialog {
    Q_OBJECT
  public:
    explicit CColorViewDlg(QWidget* parent = nullptr);

    // What the controls start with; after OK, what the user entered. Cancel leaves them as
    // they were, and the values without a control pass through unchanged.
    ColorViewValues& Values() { return m_values; }
    const ColorViewValues& Values() const { return m_values; }

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    ColorViewValues m_values;
};

}  // namespace velmora
