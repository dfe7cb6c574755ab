/*
 * Shows a file as columns of bits in a window where the user can scroll, enlarge, and change the
 * row length and offset. A file picked through the dialog is first painted from the bytes loaded
 * into m_columns; the first move, or LoadAt, sets m_explored, and from then on a paint reads the
 * visible part from m_file. Bars, keys and wheel all end in MoveTo, which clamps the position and
 * then refreshes caption, bars, readout and canvas. m_position stays empty until a load succeeds,
 * and the input handlers do nothing of their own before that.
 */
#include "bitcolumns/bit_column_wnd.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <memory>

#include "base/file_layer.h"
#include "bitcolumns/option_dlg.h"
#include "bitcolumns/parse_field_number.h"
#include "res/messages.h"
#include "res/translation.h"
#include "widgets/canvas_image.h"
#include "widgets/window_caption.h"

namespace velmora {

// The picture's part of the window: paints what the window gives it for its size.
class BitColumnCanvas : public QWidget {
  public:
    explicit BitColumnCanvas(CBitColumnWnd& window) : QWidget(&window), m_window(window) {
        // Every paint covers the whole canvas, so nothing is cleared first: no flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, move events come only while a button is held, and the readout would
        // not follow the pointer.
        setMouseTracking(true);
    }

  protected:
    // Works in device pixels: at ratio 1.5 a 400-wide widget gets a 600-wide canvas, and setting
    // the ratio on the image draws it back at 400, one pixel to one.
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        // The image wraps the canvas's memory: both live to the end of the paint.
        const PixelCanvas canvas =
            m_window.Picture(QSize(qRound(width() * ratio), qRound(height() * ratio)));
        QImage picture = WrapCanvas(canvas);
        picture.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(0, 0, picture);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_window.Hover((event->position() * devicePixelRatioF()).toPoint());
    }
    void leaveEvent(QEvent*) override { m_window.Hover(std::nullopt); }

  private:
    CBitColumnWnd& m_window;
};

CBitColumnWnd::CBitColumnWnd(QWidget* owner, FileSystem& fileSystem)
    : QWidget(owner ? owner->window() : nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowCloseButtonHint),
      m_owner(owner ? owner->window() : nullptr),
      m_fileSystem(fileSystem),
      m_canvas(new BitColumnCanvas(*this)),
      m_columnBar(new QScrollBar(Qt::Horizontal, this)),
      m_byteBar(new QScrollBar(Qt::Vertical, this)),
      m_status(new QLabel(this)) {
    // Closing deletes the window, so it must live on the heap, and code that runs a modal loop
    // must check that it still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette background = palette();
    background.setColor(QPalette::Window,
                        QColor::fromRgb(PixelCanvas::ToStored(kBitColumnBackground)));
    setPalette(background);
    setAutoFillBackground(true);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_canvas, 0, 0);
    layout->addWidget(m_byteBar, 0, 1);
    layout->addWidget(m_columnBar, 1, 0);
    layout->addWidget(m_status, 2, 0, 1, 2);
    // The status line in the application's colours, not the picture's background.
    QPalette statusColours = m_status->palette();
    statusColours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    m_status->setPalette(statusColours);
    m_status->setAutoFillBackground(true);
    m_status->setFixedHeight(m_status->sizeHint().height());
    // The bars and the status line appear once there is a file to explore.
    m_columnBar->hide();
    m_byteBar->hide();
    m_status->hide();
    // Both bars share this slot, which reads the two values together; when they already match
    // m_position there is nothing to redraw.
    const auto moved = [this]() {
        if (!m_position || (m_position->firstColumn == m_columnBar->value() &&
                            m_position->firstByte == m_byteBar->value())) {
            return;
        }
        BitColumnPosition position = *m_position;
        position.firstColumn = m_columnBar->value();
        position.firstByte = m_byteBar->value();
        MoveTo(position, m_pixelSize);
    };
    connect(m_columnBar, &QScrollBar::valueChanged, this, moved);
    connect(m_byteBar, &QScrollBar::valueChanged, this, moved);
    m_canvas->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    move(0, 0);
    resize(kBitColumnWindowWidth, kBitColumnWindowHeight);
    if (m_owner)
        m_owner->installEventFilter(this);
}

QWidget* CBitColumnWnd::Canvas() const {
    return m_canvas;
}

QString CBitColumnWnd::StatusText() const {
    return m_status->text();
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
    // `self` is tested first, since no member may be touched if the window has gone during the
    // dialog.
    if (!self || answer != res::IDOK)
        return;

    const std::string bytes = QFile::encodeName(path).toStdString();
    const BitColumnRefusal refusal = LoadBitColumnData(
        m_fileSystem, bytes, ParseFieldNumber(options.m_rowBytesText.toStdString()),
        ParseFieldNumber(options.m_offsetBytesText.toStdString()), m_columns);
    if (refusal == BitColumnRefusal::kCannotOpen)
        return;
    if (refusal != BitColumnRefusal::kNone) {
        // On the heap, because as a child it is deleted with this window if that goes while the
        // box runs; a box on the stack would then be destroyed twice.
        auto* box =
            new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                            QString::fromStdString(DescribeBitColumnRefusal(refusal, m_columns)),
                            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->exec();
        return;
    }
    // LoadBitColumnData hands back no open file, so it is opened again and held for the readout
    // and for later moves.
    m_file = m_fileSystem.OpenRead(bytes);
    if (!m_file)
        return;
    m_position = BitColumnPosition{m_columns.m_rowBytes, m_columns.m_offsetBytes, 0, 0};
    m_explored = false;
    Loaded(path);
}

// Takes the values from the caller with no dialog. Too large ones are cut, not refused: for a
// 100-byte file an offset of 500 becomes 100.
bool CBitColumnWnd::LoadAt(const QString& path, int64_t rowBytes, int64_t offsetBytes) {
    if (rowBytes < 1 || offsetBytes < 0)
        return false;
    m_file = m_fileSystem.OpenRead(QFile::encodeName(path).toStdString());
    if (!m_file)
        return false;
    const int64_t length = FileLength();
    m_position = BitColumnPosition{static_cast<int32_t>(std::min<int64_t>(rowBytes, INT32_MAX)),
                                   std::min(offsetBytes, length), 0, 0};
    m_explored = true;
    Loaded(path);
    return true;
}

// m_position must be set before this runs, because UpdateCaption reads it unchecked.
void CBitColumnWnd::Loaded(const QString& path) {
    m_path = path;
    m_columnBar->show();
    m_byteBar->show();
    m_status->show();
    UpdateCaption();
    UpdateScrollBars();
    m_canvas->update();
}

void CBitColumnWnd::UpdateCaption() {
    SetShownCaption(this, QString::fromUtf8(kMsgBitColumnCaption)
                              .arg(QFileInfo(m_path).fileName())
                              .arg(m_position->rowBytes)
                              .arg(m_position->offsetBytes));
}

void CBitColumnWnd::UpdateScrollBars() {
    if (!m_position)
        return;
    // setRange and setValue can emit valueChanged; unblocked, that would call MoveTo halfway
    // through, with one bar still holding its old value.
    const QSignalBlocker columnBlocker(m_columnBar);
    const QSignalBlocker byteBlocker(m_byteBar);
    // A file of 1000 bytes at 16 per row has 1000 / 16 - 1 = 61 columns, so the column bar runs
    // from 0 to 60 and the last column can be scrolled to the left edge.
    const int64_t total = BitColumnTotal(FileLength(), m_position->rowBytes);
    const int shownColumns = std::max(1, m_canvas->width() / m_pixelSize);
    const int shownBytes = std::max(1, m_canvas->height() / m_pixelSize / 8);
    m_columnBar->setRange(0, static_cast<int>(std::clamp<int64_t>(total - 1, 0, INT_MAX)));
    m_columnBar->setPageStep(shownColumns);
    m_columnBar->setSingleStep(std::max(1, shownColumns / 10));
    m_columnBar->setValue(static_cast<int>(std::min<int64_t>(m_position->firstColumn, INT_MAX)));
    m_byteBar->setRange(0, m_position->rowBytes - 1);
    m_byteBar->setPageStep(shownBytes);
    m_byteBar->setValue(static_cast<int>(m_position->firstByte));
}

// Callers may pass values out of range, such as an offset of -1, and rely on the clamping here.
// The readout is refreshed too, since the byte under a resting pointer changes with the position.
void CBitColumnWnd::MoveTo(BitColumnPosition position, int32_t pixelSize) {
    if (!m_position)
        return;
    m_position = ClampBitColumnPosition(position, FileLength());
    m_pixelSize = std::clamp(pixelSize, 1, 16);
    m_explored = true;
    UpdateCaption();
    UpdateScrollBars();
    UpdateStatus();
    m_canvas->update();
}

int64_t CBitColumnWnd::FileLength() const {
    return m_file ? std::max<int64_t>(m_file->Length(), 0) : 0;
}

PixelCanvas CBitColumnWnd::Picture(QSize size) const {
    PixelCanvas canvas(size.width(), size.height());
    if (!m_explored) {
        DrawBitColumns(m_columns, canvas);
        return canvas;
    }
    const int32_t p = m_pixelSize;
    // Rounded up so that a partly visible cell is drawn: 101 pixels at size 4 need (101 + 3) / 4 =
    // 26 cells.
    const int32_t width = (size.width() + p - 1) / p;
    const int32_t height = (size.height() + p - 1) / p;
    PixelCanvas bits(width, height);
    BitColumnData window;
    if (m_file)
        LoadBitColumnWindow(*m_file, *m_position, width, height, window);
    DrawBitColumns(window, bits);
    // Each bit becomes a p x p block: at p = 4, canvas column 9 copies cell 2. BitColumnHitAt
    // divides the same way, so the readout names the bit that is drawn there.
    for (int32_t y = 0; y < size.height(); ++y) {
        const uint32_t* from = bits.Row(y / p);
        uint32_t* to = canvas.Row(y);
        for (int32_t x = 0; x < size.width(); ++x)
            to[x] = from[x / p];
    }
    return canvas;
}

void CBitColumnWnd::Hover(std::optional<QPoint> pixel) {
    m_hover = pixel;
    UpdateStatus();
}

void CBitColumnWnd::UpdateStatus() {
    QString text;
    uint8_t value = 0;
    const std::optional<BitColumnHit> hit =
        m_hover && m_position
            ? BitColumnHitAt(*m_position, m_pixelSize, m_hover->x(), m_hover->y(), FileLength())
            : std::nullopt;
    // A hit implies an open m_file: without one FileLength is 0, so BitColumnTotal is 0 and
    // BitColumnHitAt returns empty. A failed read leaves the text blank.
    if (hit && m_file->ReadAt(hit->offset, &value, 1) == 1) {
        // A byte of value 5 at offset 28 reads as 0x1c (28), then 0x05 and 00000101.
        text = QStringLiteral("%1 0x%2 (%3)  %4 0x%5 %6  %7 %8")
                   .arg(res::Translated(res::TextTable::Messages, kMsgReadoutOffset))
                   .arg(hit->offset, 0, 16)
                   .arg(hit->offset)
                   .arg(res::Translated(res::TextTable::Messages, kMsgBitColumnValue))
                   .arg(value, 2, 16, QLatin1Char('0'))
                   .arg(value, 8, 2, QLatin1Char('0'))
                   .arg(res::Translated(res::TextTable::Messages, kMsgReadoutBit))
                   .arg(hit->bit);
    }
    m_status->setText(text);
}

void CBitColumnWnd::keyPressEvent(QKeyEvent* event) {
    if (!m_position) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int64_t step = (event->modifiers() & Qt::ShiftModifier) ? 8 : 1;
    BitColumnPosition position = *m_position;
    switch (event->key()) {
        // Shift turns [ into { on common layouts, so both codes are taken; otherwise the step of 8
        // could not be reached there.
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            position.rowBytes =
                static_cast<int32_t>(std::max<int64_t>(position.rowBytes - step, 1));
            break;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            position.rowBytes =
                static_cast<int32_t>(std::min<int64_t>(position.rowBytes + step, INT32_MAX));
            break;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            position.offsetBytes -= step;
            break;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            position.offsetBytes += step;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    MoveTo(position, m_pixelSize);
}

bool CBitColumnWnd::OnWheel(QWheelEvent& event) {
    if (!m_position)
        return false;
    const int notches =
        (event.angleDelta().y() != 0 ? event.angleDelta().y() : event.angleDelta().x()) / 120;
    if (event.modifiers() & Qt::ControlModifier) {
        MoveTo(*m_position, m_pixelSize + notches);
        return true;
    }
    QScrollBar* bar = (event.modifiers() & Qt::ShiftModifier) || event.angleDelta().y() == 0
                          ? m_columnBar
                          : m_byteBar;
    // Rolling up lowers the value. With a page step of 50 a notch moves 10; the bar limits the
    // result, and its valueChanged leads to MoveTo.
    bar->setValue(bar->value() - notches * std::max(1, bar->pageStep() / 5));
    return true;
}

void CBitColumnWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateScrollBars();
}

void CBitColumnWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Owned, the window stays in front of its owner: on X11 that takes the transient hint.
    if (m_owner && windowHandle() && m_owner->windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
    FitFrameToOverallSize();
}

void CBitColumnWnd::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The frame may not be known yet when the window is shown, so a move gives another chance to
    // measure it.
    FitFrameToOverallSize();
}

bool CBitColumnWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_canvas && event->type() == QEvent::Wheel)
        return OnWheel(static_cast<QWheelEvent&>(*event));
    // A hide that the program asked for is the owner closing; a minimise is spontaneous.
    if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    // close() deletes through deleteLater, so the object still exists here.
    return QWidget::eventFilter(watched, event);
}

void CBitColumnWnd::FitFrameToOverallSize() {
    // Until the window manager has framed the window; from then on the size is the user's.
    if (m_sized)
        return;
    // The constants give the size with the frame: a frame adding 2 x 30 pixels makes the client
    // that much smaller. Zero margins mean no frame yet, so the next call tries again.
    const QSize margins = frameGeometry().size() - geometry().size();
    resize(QSize(kBitColumnWindowWidth, kBitColumnWindowHeight) - margins);
    m_sized = !margins.isEmpty();
}

void OpenBitColumnViewer(QWidget* view) {
    // The view may be destroyed while the file dialog runs; a `view` that is null from the start
    // is allowed.
    const QPointer<QWidget> guardedView(view);
    const QString path = QFileDialog::getOpenFileName(nullptr);
    if (path.isEmpty() || (view && !guardedView))
        return;
    // Held here until shown, so a failure on the way leaves nothing behind.
    auto window = std::make_unique<CBitColumnWnd>(view);
    window->show();
    window->SetRowBytes(16);
    // Released before the call, because the window may close and delete itself during the dialogs;
    // a unique_ptr still holding it would delete it again.
    window.release()->LoadFile(path);
}

void OpenBitColumnViewerOn(QWidget* view, const QString& path, int64_t rowBytes,
                           int64_t offsetBytes) {
    auto window = std::make_unique<CBitColumnWnd>(view);
    // On failure the unique_ptr destroys the window before it was ever shown.
    if (!window->LoadAt(path, rowBytes, offsetBytes))
        return;
    window->show();
    window.release()->setFocus();
}

}  // namespace velmora
