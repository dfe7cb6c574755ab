#include "bitcolumns/bit_column_wnd.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <memory>

#include "base/file_layer.h"
#include "bitcolumns/option_dlg.h"
#include "bitcolumns/parse_field_number.h"
#include "widgets/canvas_image.h"
#include "widgets/window_caption.h"

namespace velmora {

CBitColumnWnd::CBitColumnWnd(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_owner(owner ? owner->window() : nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Every paint covers the whole client, so nothing is cleared first: no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette background = palette();
    background.setColor(QPalette::Window,
                        QColor::fromRgb(PixelCanvas::ToStored(kBitColumnBackground)));
    setPalette(background);
    move(0, 0);
    setFixedSize(kBitColumnWindowWidth, kBitColumnWindowHeight);
    if (m_owner)
        m_owner->installEventFilter(this);
}

void CBitColumnWnd::SetRowBytes(int32_t rowBytes) {
    m_columns.m_rowBytes = rowBytes;
}

void CBitColumnWnd::LoadFile(const QString& path) {
    // The owner may close while a modal box runs, which deletes this window.
    const QPointer<CBitColumnWnd> self(this);
    COptionDlg options;
    options.m_disableMask = kDisableStartAddress | kDisableLength;
    const int answer = options.DoModal();
    if (!self || answer != res::IDOK)
        return;

    const BitColumnRefusal refusal =
        LoadBitColumnData(DefaultFileSystem(), QFile::encodeName(path).toStdString(),
                          ParseFieldNumber(options.m_rowBytesText.toStdString()),
                          ParseFieldNumber(options.m_offsetBytesText.toStdString()), m_columns);
    if (refusal == BitColumnRefusal::kCannotOpen)
        return;
    if (refusal != BitColumnRefusal::kNone) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                            QString::fromStdString(DescribeBitColumnRefusal(refusal, m_columns)),
                            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->exec();
        return;
    }
    SetShownCaption(this, QFileInfo(path).fileName());
    update();
}

void CBitColumnWnd::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    PixelCanvas canvas(qRound(width() * ratio), qRound(height() * ratio));
    DrawBitColumns(m_columns, canvas);
    QImage picture = WrapCanvas(canvas);
    picture.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(0, 0, picture);
}

void CBitColumnWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitFrameToOverallSize();
}

void CBitColumnWnd::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrameToOverallSize();
}

bool CBitColumnWnd::eventFilter(QObject* watched, QEvent* event) {
    // A hide that the program asked for is the owner closing; a minimise is spontaneous.
    if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QWidget::eventFilter(watched, event);
}

void CBitColumnWnd::FitFrameToOverallSize() {
    const QSize margins = frameGeometry().size() - geometry().size();
    const QSize client = QSize(kBitColumnWindowWidth, kBitColumnWindowHeight) - margins;
    if (client != size())
        setFixedSize(client);
}

void OpenBitColumnViewer(QWidget* view) {
    const QPointer<QWidget> guardedView(view);
    const QString path = QFileDialog::getOpenFileName(nullptr);
    if (path.isEmpty() || (view && !guardedView))
        return;
    // Held here until shown, so a failure on the way leaves nothing behind.
    auto window = std::make_unique<CBitColumnWnd>(view);
    window->show();
    window->SetRowBytes(16);
    window.release()->LoadFile(path);
}

}  // namespace velmora
