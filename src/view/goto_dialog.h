#pragma once

#include <cstdint>

#include "widgets/template_dialog.h"

namespace velmora {

// "转到…": a point to bring to the window's centre, as whole dots and lines or, where the
// header gives a positive DPI for both axes, whole millimetres.
class GoToDialog : public TemplateDialog {
  public:
    // `millimetresAllowed`: the header's XDPI and YDPI are both positive.
    GoToDialog(bool millimetresAllowed, QWidget* parent = nullptr);

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_inMillimetres = 0;  // the check box: 1 when m_x and m_y are millimetres

  protected:
    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;

  private:
    bool m_millimetresAllowed;
};

// The dot (or line) that `millimetres` stands for at `dpi` pixels per inch of `bitsPerPixel`
// dots each (as DotsPerInch has it), truncated.
int64_t DotsOfMillimetres(int32_t millimetres, int32_t dpi, int32_t bitsPerPixel);

}  // namespace velmora
