/*
 * Drives the bit column viewer from the outside: the tests run the command that opens it, answer
 * the dialogs it puts up, and then check the window, its data and its pixels. The command blocks
 * in modal dialogs, so answers are queued before it starts and run inside its event loops: file
 * dialog first, options dialog second, message boxes by a timer. Opening returns the newest viewer
 * under the owner, or null if none was added. Lifetime tests hold windows in QPointer and flush
 * deferred deletes themselves, since no event loop runs between the steps of a test.
 */
#include "bitcolumns/bit_column_wnd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "bitcolumns/option_dlg.h"
#include "case_name.h"
#include "gui/gui_test_helpers.h"
#include "picture_assertion.h"
#include "res/resource.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::AnswerNextModal;
using test::CanvasOf;
using test::SamePicture;
using test::TempDir;
using test::WriteWholeFile;

// What the user types into the options dialog before OK (an unset answer is Cancel).
struct OptionAnswer {
    QString rowBytes = "16";
    QString offsetBytes = "12";
    // Runs after both fields are filled in and just before OK is clicked, the last moment to
    // change something before the load; empty means nothing to do.
    std::function<void()> beforeOk;
};

// A main window with a view inside, as the viewer command finds them.
class BitColumnViewer : public testing::Test {
  protected:
    BitColumnViewer() {
        // Message boxes of a load are answered, and their texts kept, while a command runs.
        m_boxWatcher.setInterval(5);
        // The command blocks while a box is open, but the box runs its own event loop, where the
        // timer still fires. OpenThrough starts and stops the timer around the command.
        QObject::connect(&m_boxWatcher, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_messages << box->text();
                box->accept();
            }
        });
        // Closing the window also schedules its deletion. A test that closes it must set
        // m_mainWindow to null afterwards, or the destructor deletes it a second time.
        m_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_mainWindow->resize(400, 300);
        m_mainWindow->show();
    }
    // Takes the remaining child windows along; deleting null, after a test has closed the window
    // itself, does nothing. Pending deferred deletes are flushed so that they do not reach into
    // the next test.
    ~BitColumnViewer() override {
        delete m_mainWindow;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the command, answering the file dialog with `file` (unset: Cancel) and then the
    // options dialog and any message box. Returns the newest viewer window.
    CBitColumnWnd* Open(const std::optional<QString>& file,
                        const std::optional<OptionAnswer>& options = OptionAnswer{}) {
        return OpenThrough([this] { OpenBitColumnViewer(m_view); }, m_mainWindow, file, options);
    }

    // The same through any `command` that opens viewers owned by `owner`.
    CBitColumnWnd* OpenThrough(const std::function<void()>& command, QWidget* owner,
                               const std::optional<QString>& file,
                               const std::optional<OptionAnswer>& options) {
        // Queued before the command, which does not return until its dialogs are closed. The
        // options answer is queued only once a file is accepted, because a cancelled file dialog
        // has no options dialog after it.
        AnswerNextModal([this, file, options](QWidget* modal) {
            auto* fileDialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(fileDialog, nullptr);
            if (!file) {
                static_cast<QDialog*>(fileDialog)->reject();
                return;
            }
            fileDialog->selectFile(*file);
            static_cast<QDialog*>(fileDialog)->accept();
            AnswerNextModal([this, options](QWidget* modal) { AnswerOptions(modal, options); });
        });
        // Counted first, so that a command that opens nothing gives null and not a viewer left
        // from an earlier call. Children are listed in the order they were added, so the last one
        // is the newest.
        const auto before = owner->findChildren<CBitColumnWnd*>().size();
        m_boxWatcher.start();
        command();
        m_boxWatcher.stop();
        const auto windows = owner->findChildren<CBitColumnWnd*>();
        return windows.size() > before ? windows.back() : nullptr;
    }

    // Enters both texts unchecked and leaves the dialog through a real click on OK, or through
    // reject() when there is no answer. An ASSERT here ends only this function, not the test that
    // queued it.
    void AnswerOptions(QWidget* modal, const std::optional<OptionAnswer>& options) {
        auto* dialog = qobject_cast<COptionDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!options) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(IDC_ROW_BYTES))->setText(options->rowBytes);
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(IDC_OFFSET_BYTES))
            ->setText(options->offsetBytes);
        if (options->beforeOk)
            options->beforeOk();
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(res::IDOK)),
                          Qt::LeftButton);
    }

    // The picture's part of the window, above the scroll bars and the status line.
    PixelCanvas Shown(CBitColumnWnd* window) {
        return CanvasOf(window->Canvas()->grab().toImage());
    }

    QWidget* m_mainWindow = new QWidget;
    QWidget* m_view = new QWidget(m_mainWindow);
    TempDir m_dir;
    QTimer m_boxWatcher;
    QStringList m_messages;
};

PixelCanvas Background(QSize size) {
    PixelCanvas picture(size.width(), size.height());
    picture.FillSolidRect(0, 0, size.width(), size.height(), kBitColumnBackground);
    return picture;
}

TEST_F(BitColumnViewer, PopupIsAResizableWindowOwnedByTheMainWindow) {
    const std::string path = m_dir.File("bytes.bin");
    WriteWholeFile(path, std::vector<uint8_t>(48, 0));
    CBitColumnWnd* window = Open(QString::fromStdString(path));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    // The command gets the inner view, yet the popup's parent has to be the main window around it.
    EXPECT_EQ(window->parentWidget(), m_mainWindow);
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 800, 300));
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    // In front of its owner on every platform, X11's window managers included.
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), m_mainWindow->windowHandle());
    EXPECT_EQ(window->Data().m_rowBytes, 16);
}

// With 16 bytes a column from byte 12, column 0 holds bytes 12 to 27 and column 1 bytes 28 to 43;
// the last 4 of the 48 bytes fill no column, hence a row count of 2. Each byte takes 8 pixels
// downwards with its highest bit on top, so a column is 16 × 8 = 128 pixels high.
TEST_F(BitColumnViewer, ShowsTheWorkedExampleAndTheFileNameAsCaption) {
    std::vector<uint8_t> bytes(48, 0);
    bytes[12] = 0x81;
    bytes[13] = 0x01;
    bytes[43] = 0x01;  // the last byte of column 1
    const std::string path = m_dir.File("dump.raw");
    WriteWholeFile(path, bytes);
    CBitColumnWnd* window = Open(QString::fromStdString(path));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "dump.raw — 16 / 12");
    EXPECT_EQ(window->Data().m_rowCount, 2);

    const QSize client = window->Canvas()->size();
    PixelCanvas expected = Background(client);
    expected.FillSolidRect(0, 0, 2, 128, kBitColumnClearBit);
    expected.FillSolidRect(0, 128, client.width(), client.height(), kBitColumnStrip);
    // Byte 12 is 0x81, so its set bits land at y 0 and 7. Byte 13 is 0x01 and lands at 8 + 7 = 15.
    // Byte 43 is the 16th of column 1: 15 × 8 + 7 = 127.
    for (auto [x, y] : {std::pair{0, 0}, {0, 7}, {0, 15}, {1, 127}}) {
        expected.SetPixel(x, y, kBitColumnSetBit);
    }
    EXPECT_TRUE(SamePicture(Shown(window), expected, "worked example"));
}

// Qt takes "[*]" in a window title as the place of its modified mark and drops it from the title
// shown. The check is therefore on the native window's title, not on windowTitle().
TEST_F(BitColumnViewer, CaptionShowsAFileNameWithTheModifiedMarkAsItIs) {
    const std::string path = m_dir.File("dump[*].raw");
    WriteWholeFile(path, std::vector<uint8_t>(48, 0));
    CBitColumnWnd* window = Open(QString::fromStdString(path));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->title(), "dump[*].raw — 16 / 12");
}

TEST_F(BitColumnViewer, HexadecimalEntriesShowTheSamePictureAsDecimal) {
    std::vector<uint8_t> bytes(3000);
    // A step of 32 bytes changes the value by 32 × 37 = 1184, which is 160 modulo 256, plus 4 or
    // 5, so neighbouring columns differ and a wrong row length or offset shows in the picture.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + i / 7);
    const std::string path = m_dir.File("pattern.bin");
    WriteWholeFile(path, bytes);
    CBitColumnWnd* decimal = Open(QString::fromStdString(path), OptionAnswer{"32", "5", {}});
    ASSERT_NE(decimal, nullptr);
    CBitColumnWnd* hexadecimal =
        Open(QString::fromStdString(path), OptionAnswer{"0x20", "0X5", {}});
    ASSERT_NE(hexadecimal, nullptr);
    ASSERT_NE(decimal, hexadecimal);
    EXPECT_EQ(hexadecimal->Data().m_rowBytes, 32);
    EXPECT_EQ(hexadecimal->Data().m_offsetBytes, 5);
    EXPECT_TRUE(SamePicture(Shown(hexadecimal), Shown(decimal), "hexadecimal"));
}

struct RefusedCase {
    const char* name;
    const char* rowBytes;
    const char* offsetBytes;
    const char* messagePart;
};

class BitColumnViewerRefusal : public BitColumnViewer,
                               public testing::WithParamInterface<RefusedCase> {};

// The file is all 0xFF, so anything drawn from it would stand out against the background. The
// window stays open with no data and no caption, and exactly one message appears.
TEST_P(BitColumnViewerRefusal, RefusedValuesAreReportedAndLeaveTheWindowEmpty) {
    const std::string path = m_dir.File("bytes.bin");
    WriteWholeFile(path, std::vector<uint8_t>(400, 0xFF));
    CBitColumnWnd* window = Open(QString::fromStdString(path),
                                 OptionAnswer{GetParam().rowBytes, GetParam().offsetBytes, {}});
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.front().contains(GetParam().messagePart))
        << m_messages.front().toStdString();
    EXPECT_FALSE(window->Data().m_data);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_TRUE(SamePicture(Shown(window), Background(window->Canvas()->size()), "empty"));
}

// The offset is refused above the row length, 17 against 16, and below zero. In the last case the
// row length 0x10 is a good value, so the message has to be about the offset.
INSTANTIATE_TEST_SUITE_P(
    Values, BitColumnViewerRefusal,
    testing::Values(RefusedCase{"RowBytesZero", "0", "0", "Row Bytes"},
                    RefusedCase{"RowBytesNegative", "-16", "0", "Row Bytes"},
                    RefusedCase{"RowBytesNotANumber", "abc", "0", "Row Bytes"},
                    RefusedCase{"OffsetPastTheRow", "16", "17", "Offset Bytes"},
                    RefusedCase{"OffsetNegative", "0x10", "-1", "Offset Bytes"}),
    test::ByName());

TEST_F(BitColumnViewer, CancelInTheOptionsLeavesAnEmptyPopup) {
    const std::string path = m_dir.File("bytes.bin");
    WriteWholeFile(path, std::vector<uint8_t>(400, 0xFF));
    // The window is put up before the options are settled, so Cancel leaves it open and empty.
    // QPointer turns null once the window is deleted, which the end of the test relies on.
    QPointer<CBitColumnWnd> window = Open(QString::fromStdString(path), std::nullopt);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_FALSE(window->Data().m_data);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(SamePicture(Shown(window), Background(window->Canvas()->size()), "empty"));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(BitColumnViewer, FileGoneBeforeTheLoadLeavesTheWindowEmptyWithoutMessage) {
    const std::string path = m_dir.File("vanishing.bin");
    WriteWholeFile(path, std::vector<uint8_t>(400, 0xFF));
    OptionAnswer answer;
    // The file has to exist while the file dialog accepts it, so it is removed only just before
    // OK. Unlike a refused value, a failed read brings no message.
    answer.beforeOk = [path] { std::remove(path.c_str()); };
    CBitColumnWnd* window = Open(QString::fromStdString(path), answer);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(window->Data().m_data);
    EXPECT_TRUE(window->windowTitle().isEmpty());
}

TEST_F(BitColumnViewer, CancelInTheFileDialogOpensNoWindow) {
    EXPECT_EQ(Open(std::nullopt), nullptr);
    EXPECT_TRUE(m_mainWindow->findChildren<CBitColumnWnd*>().isEmpty());
}

TEST_F(BitColumnViewer, ClosingTheMainWindowClosesAndDeletesEveryViewer) {
    const std::string path = m_dir.File("bytes.bin");
    WriteWholeFile(path, std::vector<uint8_t>(4000, 0x55));
    // One viewer in each state: loaded, cancelled in the options, and refused. All three must go
    // with the main window.
    QList<QPointer<CBitColumnWnd>> windows;
    windows << Open(QString::fromStdString(path));
    windows << Open(QString::fromStdString(path), std::nullopt);
    windows << Open(QString::fromStdString(path), OptionAnswer{"0", "0", {}});
    for (const auto& window : windows)
        ASSERT_FALSE(window.isNull());
    ASSERT_EQ(std::set<CBitColumnWnd*>(windows.begin(), windows.end()).size(), 3u);

    const QPointer<QWidget> mainWindow = m_mainWindow;
    m_mainWindow->close();
    for (const auto& window : windows)
        EXPECT_FALSE(window && window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainWindow.isNull());
    for (const auto& window : windows)
        EXPECT_TRUE(window.isNull());
    // The window is already deleted. Only EXPECT checks stand between close() and here, so a
    // failed one cannot skip this line and leave the destructor a dangling pointer.
    m_mainWindow = nullptr;
}

TEST_F(BitColumnViewer, ClosingOneViewerLeavesTheOthers) {
    const std::string path = m_dir.File("bytes.bin");
    WriteWholeFile(path, std::vector<uint8_t>(100, 0x0F));
    QPointer<CBitColumnWnd> first = Open(QString::fromStdString(path));
    QPointer<CBitColumnWnd> second = Open(QString::fromStdString(path));
    ASSERT_TRUE(first && second && first != second);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(m_mainWindow->isVisible());
}

TEST_F(BitColumnViewer, MainWindowClosedDuringTheOptionsDialog) {
    const std::string path = m_dir.File("bytes.bin");
    WriteWholeFile(path, std::vector<uint8_t>(400, 0xFF));
    const QPointer<QWidget> mainWindow = m_mainWindow;
    QPointer<CBitColumnWnd> window;
    // Open() does not fit here: it looks through the owner's children after the command, and by
    // then the owner may be gone. The lambdas can capture by reference because the command returns
    // only after both dialogs are answered.
    AnswerNextModal([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fileDialog, nullptr);
        fileDialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(fileDialog)->accept();
        AnswerNextModal([&](QWidget* options) {
            // The viewer already exists while the options dialog is up. The main window is closed
            // under it and OK is pressed only then, so the command resumes with its owner closed.
            window = mainWindow->findChild<CBitColumnWnd*>();
            mainWindow->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::mouseClick(qobject_cast<QPushButton*>(
                                  qobject_cast<COptionDlg*>(options)->GetDlgItem(res::IDOK)),
                              Qt::LeftButton);
        });
    });
    OpenBitColumnViewer(m_view);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainWindow.isNull());
    EXPECT_TRUE(window.isNull());
    m_mainWindow = nullptr;
}

// The toolbar's command in the real main window.
TEST_F(BitColumnViewer, ApplicationCommandOpensAViewerThatClosesWithTheMainFrame) {
    const std::string path = m_dir.File("chart.bin");
    WriteWholeFile(path, std::vector<uint8_t>(1000, 0xA5));
    // Lives outside the block because the last check comes after the application object is
    // destroyed.
    QPointer<CBitColumnWnd> window;
    {
        CVELMORAApp app;
        ASSERT_TRUE(app.InitInstance({"velmora"}));
        QAction* command = app.MainFrame()->Action(ID_VIEW_BITCOLUMNS);
        ASSERT_NE(command, nullptr);
        window = OpenThrough([command] { command->trigger(); }, app.MainFrame(),
                             QString::fromStdString(path), OptionAnswer{});
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->parentWidget(), app.MainFrame());
        EXPECT_EQ(window->windowTitle(), "chart.bin — 16 / 12");
        EXPECT_TRUE(window->isVisible());
        app.MainFrame()->close();
        EXPECT_FALSE(window && window->isVisible());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace velmora
