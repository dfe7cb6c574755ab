#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "base/file_layer.h"
#include "bitcolumns/bit_column_wnd.h"
#include "counting_file_system.h"
#include "gui/gui_test_helpers.h"
#include "gui/qt_message_guard.h"
#include "picture_assertion.h"
#include "res/strings.h"
#include "rip_file_builder.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// The picture a fresh load of `path` with these values paints on a canvas of `size`.
PixelCanvas FreshPicture(const std::string& path, int32_t rowBytes, int32_t offsetBytes,
                         QSize size) {
    BitColumnData data;
    EXPECT_EQ(LoadBitColumnData(DefaultFileSystem(), path, rowBytes, offsetBytes, data),
              BitColumnRefusal::kNone);
    PixelCanvas canvas(size.width(), size.height());
    DrawBitColumns(data, canvas);
    return canvas;
}

class BitColumnExploreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<uint8_t> bytes(20000);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 37 + i / 7);
        WriteWholeFile(m_path, bytes);
        m_window = new CBitColumnWnd(m_owner, m_files);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        ASSERT_TRUE(m_window->LoadAt(QString::fromStdString(m_path), 16, 12));
    }
    void TearDown() override { delete m_owner; }

    PixelCanvas Shown() { return CanvasOf(m_window->Canvas()->grab().toImage()); }

    TempDir m_dir;
    std::string m_path = m_dir.File("pattern.bin");
    CountingFileSystem m_files;
    QWidget* m_owner = new QWidget;
    CBitColumnWnd* m_window = nullptr;
};

// Each live change of Row Bytes or Offset Bytes shows what a fresh load of the new values
// shows, and the caption names them.
TEST_F(BitColumnExploreTest, LiveValuesShowWhatAFreshLoadShows) {
    EXPECT_TRUE(
        SamePicture(Shown(), FreshPicture(m_path, 16, 12, m_window->Canvas()->size()), "loaded"));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t rowBytes;
        int32_t offsetBytes;
    } steps[] = {
        {Qt::Key_BracketRight, Qt::NoModifier, 17, 12},
        {Qt::Key_BracketRight, Qt::ShiftModifier, 25, 12},
        {Qt::Key_BracketLeft, Qt::NoModifier, 24, 12},
        {Qt::Key_Period, Qt::NoModifier, 24, 13},
        {Qt::Key_Comma, Qt::ShiftModifier, 24, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.rowBytes << " / " << step.offsetBytes);
        QTest::keyClick(m_window, step.key, step.modifiers);
        ASSERT_TRUE(m_window->Position().has_value());
        EXPECT_EQ(m_window->Position()->rowBytes, step.rowBytes);
        EXPECT_EQ(m_window->Position()->offsetBytes, step.offsetBytes);
        EXPECT_EQ(m_window->windowTitle(),
                  QStringLiteral("pattern.bin — %1 / %2").arg(step.rowBytes).arg(step.offsetBytes));
        EXPECT_TRUE(SamePicture(
            Shown(),
            FreshPicture(m_path, step.rowBytes, step.offsetBytes, m_window->Canvas()->size()),
            "live"));
    }
}

// Scrolled on, column i of the canvas shows file row firstColumn + i from its firstByte, at
// the pixel size asked for.
TEST_F(BitColumnExploreTest, ScrollsThroughTheWholeFileAtAnyPixelSize) {
    m_window->MoveTo({16, 12, 1200, 3}, 4);
    const PixelCanvas shown = Shown();
    const std::vector<uint8_t> bytes = ReadWholeFile(m_path);
    for (int32_t column = 0; column < 10; ++column) {
        for (int32_t bit = 0; bit < 40; ++bit) {
            const int64_t at = 12 + (1200 + column) * 16 + 3 + bit / 8;
            const bool set = (bytes[at] & (0x80 >> (bit % 8))) != 0;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {3, 3}}) {
                ASSERT_EQ(shown.GetPixel(column * 4 + dx, bit * 4 + dy),
                          set ? kBitColumnSetBit : kBitColumnClearBit)
                    << column << "," << bit;
            }
        }
    }
    // Ctrl+wheel sets the pixel size, from 1 to 16.
    QWheelEvent wheel(QPointF(5, 5), m_window->Canvas()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120 * 20), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(m_window->Canvas(), &wheel);
    EXPECT_EQ(m_window->PixelSize(), 16);
}

TEST_F(BitColumnExploreTest, HoverTellsTheByteUnderThePointer) {
    m_window->MoveTo({16, 12, 5, 0}, 2);
    QTest::mouseMove(m_window->Canvas(), QPoint(2 * 3 + 1, 2 * 19));
    // Column 8 of the file, bit row 19: byte 2 of the row, bit 3.
    const int64_t offset = 12 + 8 * 16 + 2;
    const uint8_t value = ReadWholeFile(m_path)[offset];
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("偏移 0x%1 (%2)  值 0x%3 %4  位 3")
                                          .arg(offset, 0, 16)
                                          .arg(offset)
                                          .arg(value, 2, 16, QLatin1Char('0'))
                                          .arg(value, 8, 2, QLatin1Char('0')));
}

// The status line follows every change of position, pixel size and values, not only the
// pointer: it always tells the byte now under it, read from the one descriptor of the load.
TEST_F(BitColumnExploreTest, StatusTellsTheByteUnderThePointerAfterEveryChange) {
    const std::vector<uint8_t> bytes = ReadWholeFile(m_path);
    m_window->MoveTo({16, 12, 5, 0}, 2);
    const QPoint pointer(2 * 3 + 1, 2 * 19);
    QTest::mouseMove(m_window->Canvas(), pointer);
    const int64_t opens = m_files.opens;
    // The byte under the pointer as the picture lays it out: column 3 and bit row 19 at 2
    // pixels per bit.
    auto expected = [&]() {
        const BitColumnPosition& at = *m_window->Position();
        const int64_t column = at.firstColumn + pointer.x() / m_window->PixelSize();
        const int64_t bitRow = pointer.y() / m_window->PixelSize();
        const int64_t offset = at.offsetBytes + column * at.rowBytes + at.firstByte + bitRow / 8;
        if (at.firstByte + bitRow / 8 >= at.rowBytes)
            return QString();
        const uint8_t value = bytes[static_cast<size_t>(offset)];
        return QStringLiteral("偏移 0x%1 (%2)  值 0x%3 %4  位 %5")
            .arg(offset, 0, 16)
            .arg(offset)
            .arg(value, 2, 16, QLatin1Char('0'))
            .arg(value, 8, 2, QLatin1Char('0'))
            .arg(bitRow % 8);
    };
    ASSERT_FALSE(expected().isEmpty());
    EXPECT_EQ(m_window->StatusText(), expected());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Period, Qt::NoModifier},         {Qt::Key_Period, Qt::ShiftModifier},
                {Qt::Key_Comma, Qt::NoModifier},          {Qt::Key_BracketRight, Qt::NoModifier},
                {Qt::Key_BracketLeft, Qt::ShiftModifier}, {Qt::Key_BracketLeft, Qt::ShiftModifier}};
    for (const auto& key : keys) {
        QTest::keyClick(m_window, key.key, key.modifiers);
        SCOPED_TRACE(::testing::Message() << m_window->Position()->rowBytes << " / "
                                          << m_window->Position()->offsetBytes);
        EXPECT_EQ(m_window->StatusText(), expected());
    }
    // Row Bytes down to 1: bit row 19 now lies past the row's one byte, so nothing is told.
    EXPECT_EQ(m_window->Position()->rowBytes, 1);
    EXPECT_EQ(m_window->StatusText(), QString());
    m_window->MoveTo({16, 12, 40, 1}, 1);
    EXPECT_EQ(m_window->StatusText(), expected());
    EXPECT_EQ(m_files.opens, opens) << "the file is opened once, at the load";
}

// The view's context menu opens the viewer on the record of the line under the pointer.
TEST(BitColumnFromTheView, ContextMenuOpensTheLineUnderThePointer) {
    TempDir dir;
    const std::string file = dir.File("chart.rip");
    RipFileBuilder builder(3, 20, 50);
    builder.FillRandom(3);
    builder.WriteTo(file);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    CVELMORAApp app;
    ASSERT_TRUE(app.InitInstance({"velmora", file}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    CVELMORAView* view = app.View();
    ASSERT_TRUE(view->SetState({0, 10, 2.0f}));
    // The offscreen platform cannot raise a popup or grab the keyboard for it.
    const ExpectQtWarning raise(QStringLiteral("raise()"));
    const ExpectQtWarning grab(QStringLiteral("grabbing the keyboard"));
    QTimer::singleShot(0, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), res::FindString(res::IDS_OPEN_LINE_IN_BITCOLUMNS));
        menu->setActiveAction(menu->actions()[0]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 15),
                            view->mapToGlobal(QPoint(30, 15)));
    QApplication::sendEvent(view, &event);
    const auto windows = app.MainFrame()->findChildren<CBitColumnWnd*>();
    ASSERT_EQ(windows.size(), 1);
    ASSERT_TRUE(windows[0]->Position().has_value());
    EXPECT_EQ(windows[0]->Position()->rowBytes, 3 * 20);
    EXPECT_EQ(windows[0]->Position()->offsetBytes, 48 + (10 + 7) * 60);
    EXPECT_TRUE(windows[0]->isVisible());
}

}  // namespace
}  // namespace velmora::test
