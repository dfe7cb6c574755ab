#pragma once

#include <QString>
#include <QWidget>

#include "bitcolumns/bit_column_data.h"

namespace velmora {

// The popup's size with its frame, where the window manager reports one.
inline constexpr int32_t kBitColumnWindowWidth = 800;
inline constexpr int32_t kBitColumnWindowHeight = 300;

// A popup that shows one file's bytes as columns of bits. A top-level window owned by
// `owner`'s window (may be null): it stays in front of it, closes when it closes and is
// deleted with it. Caption and Close only, fixed size, at the top left of the screen. It
// deletes itself when closed, releasing its data. Created empty: empty caption, no data,
// only the background colour.
class CBitColumnWnd : public QWidget {
    Q_OBJECT
  public:
    explicit CBitColumnWnd(QWidget* owner = nullptr);

    // The file's bytes as the columns show them; only LoadFile replaces them.
    const BitColumnData& Data() const { return m_columns; }
    // The row length until LoadFile stores the entered one, and after a Cancel. The draw stays
    // inside the data whatever the value.
    void SetRowBytes(int32_t rowBytes);

    // Asks for the row length and offset in the options dialog, reads the file once and
    // shows its name without folder as the caption. Refused values are reported in a message
    // box; after that, after Cancel, or when the file cannot be opened (silently), the window
    // stays empty for good. Called once, right after the window is shown.
    void LoadFile(const QString& path);

  protected:
    // Rebuilds the picture from the data on every paint and shows it in one transfer.
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Sizes the client so the frame comes to the overall size; margins are known only once
    // the window manager has framed the window.
    void FitFrameToOverallSize();

    QWidget* m_owner;
    BitColumnData m_columns;
};

// The bit-column viewer command: asks for a file; after Cancel nothing happens. Otherwise
// opens a new independent popup owned by `view`'s top-level window and loads the file into
// it after the options dialog. The command keeps no pointer to the window.
void OpenBitColumnViewer(QWidget* view);

}  // namespace velmora
