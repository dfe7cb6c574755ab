#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/file_layer.h"
#include "bitcolumns/bit_column_data.h"

class QLabel;
class QScrollBar;

class QKeyEvent;
class QWheelEvent;

namespace velmora {

class BitColumnCanvas;

// The popup's size with its frame, where the window manager reports one.
inline constexpr int32_t kBitColumnWindowWidth = 800;
inline constexpr int32_t kBitColumnWindowHeight = 300;

// A popup that shows one file's bytes as columns of bits. A top-level window owned by
// `owner`'s window (may be null): it stays in front of it (its transient parent), closes when
// it closes and is deleted with it. 800 x 300 at the top left of the screen, resizable, with a
// maximise box. It deletes itself when closed, releasing its data. Created empty: empty
// caption, no data, only the background colour.
//
// Loaded, its picture (the canvas, above two scroll bars and a status line) starts as the
// first picture of the entered values and can then be explored, each change drawn from the
// file afresh: the scroll bars (and the wheel, Shift+wheel sideways) move through every
// column and byte of the file; Ctrl+wheel sets 1 to 16 screen pixels per bit; "[" and "]"
// take one byte from or add one to Row Bytes, "," and "." to Offset Bytes (with Shift eight).
// The caption names the file and the current values, "FILE — Row Bytes / Offset Bytes"; the
// status line tells the byte under the pointer: its file offset, value and bit, told afresh
// whenever the pointer or the position moves. The file is opened once, when it loads, through
// `fileSystem`, and read through that one descriptor from then on.
class CBitColumnWnd : public QWidget {
    Q_OBJECT
  public:
    explicit CBitColumnWnd(QWidget* owner = nullptr, FileSystem& fileSystem = DefaultFileSystem());

    // The file's bytes as the first picture shows them; only LoadFile replaces them.
    const BitColumnData& Data() const { return m_columns; }
    // Where the picture stands; empty until a file is loaded.
    const std::optional<BitColumnPosition>& Position() const { return m_position; }
    int32_t PixelSize() const { return m_pixelSize; }
    // Moves to `position` (kept within the file's columns, the row's bytes and offsets from 0
    // to the file's length) at `pixelSize` (1 to 16) and redraws; nothing before a load.
    void MoveTo(BitColumnPosition position, int32_t pixelSize);
    // The picture's part of the window, where the bits are drawn.
    QWidget* Canvas() const;
    // The status line's text: the byte under the pointer, empty elsewhere.
    QString StatusText() const;
    // Loads `path` with these values as the options dialog would, without asking: false, the
    // window left as it was, when the file cannot be opened or rowBytes < 1 or offsetBytes < 0.
    bool LoadAt(const QString& path, int64_t rowBytes, int64_t offsetBytes);
    // The row length until LoadFile stores the entered one, and after a Cancel. The draw stays
    // inside the data whatever the value.
    void SetRowBytes(int32_t rowBytes);

    // Asks for the row length and offset in the options dialog, reads the file once and
    // shows its name without folder as the caption. Refused values are reported in a message
    // box; after that, after Cancel, or when the file cannot be opened (silently), the window
    // stays empty for good. Called once, right after the window is shown.
    void LoadFile(const QString& path);

    // The picture for a canvas of `size` pixels: as loaded until the first change, then read
    // from the file at the current position and pixel size.
    PixelCanvas Picture(QSize size) const;
    // What the pointer over canvas pixel `pixel` tells; called by the canvas.
    void Hover(std::optional<QPoint> pixel);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Sizes the client so the frame comes to the overall size; margins are known only once
    // the window manager has framed the window.
    void FitFrameToOverallSize();
    void Loaded(const QString& path);
    void UpdateCaption();
    void UpdateScrollBars();
    void UpdateStatus();
    // The open file's length now, 0 before a load.
    int64_t FileLength() const;
    void keyPressEvent(QKeyEvent* event) override;
    bool OnWheel(QWheelEvent& event);

    QWidget* m_owner;
    FileSystem& m_fileSystem;
    std::unique_ptr<ReadableFile> m_file;
    std::optional<QPoint> m_hover;  // the canvas pixel under the pointer
    BitColumnData m_columns;
    QString m_path;
    std::optional<BitColumnPosition> m_position;
    bool m_explored = false;  // the position or pixel size has changed since the load
    int32_t m_pixelSize = 1;
    bool m_sized = false;
    BitColumnCanvas* m_canvas;
    QScrollBar* m_columnBar;
    QScrollBar* m_byteBar;
    QLabel* m_status;
};

// The bit-column viewer command: asks for a file; after Cancel nothing happens. Otherwise
// opens a new independent popup owned by `view`'s top-level window and loads the file into
// it after the options dialog. The command keeps no pointer to the window.
void OpenBitColumnViewer(QWidget* view);
// Opens a viewer owned by `view`'s top-level window on `path` with these values, without the
// file and options dialogs; nothing when LoadAt refuses them.
void OpenBitColumnViewerOn(QWidget* view, const QString& path, int64_t rowBytes,
                           int64_t offsetBytes);

}  // namespace velmora
