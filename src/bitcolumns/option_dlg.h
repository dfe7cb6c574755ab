#pragma once

#include <QString>
#include <cstdint>

#include "res/resource.h"
#include "widgets/template_dialog.h"

class QScrollBar;

namespace velmora {

// Bits of COptionDlg::m_disableMask: 4 is Start Address and 8 is Length, the reverse of their
// control ids' order.
inline constexpr int32_t kDisableRowBytes = 1;
inline constexpr int32_t kDisableOffsetBytes = 2;
inline constexpr int32_t kDisableStartAddress = 4;
inline constexpr int32_t kDisableLength = 8;

// How to cut a file into rows, on template 131. The fields hold free text, exchanged as
// strings so the dialog itself rejects nothing; callers read them with ParseFieldNumber.
// Every showing starts from the defaults. The focus starts on OK, so Enter accepts them.
class COptionDlg : public TemplateDialog {
    Q_OBJECT
  public:
    explicit COptionDlg(QWidget* parent = nullptr);

    // Fields to disable when the dialog opens (kDisable... bits). Callers set it before
    // DoModal; 0 leaves every field editable.
    int32_t m_disableMask = 0;
    QScrollBar* m_scrollBar = nullptr;  // bound on the first exchange
    QString m_startAddressText = QStringLiteral("0x0");
    QString m_lengthText = QStringLiteral("0");
    QString m_offsetBytesText = QStringLiteral("12");
    QString m_rowBytesText = QStringLiteral("16");
    // The scroll bar gets no range and handles no scrolling, so this stays 0.
    int32_t m_scrollPos = 0;

  protected:
    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
};

}  // namespace velmora
