/*
 * Drives the application from its start through the command line, menus, toolbar, keys and drops,
 * and checks the document, the caption and the recent files; the last tests use the recent file
 * list and the user interaction on their own. A modal window blocks the call that opens it, so a
 * test first arranges the answer and only then triggers the command. The answer runs while the
 * window is open and records what it saw, which the test checks after the command has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "app/main_frame.h"
#include "app/qt_user_interaction.h"
#include "app/recent_file_list.h"
#include "app_test_support.h"
#include "case_name.h"
#include "dialogs/color_view_dlg.h"
#include "gui/gui_test_helpers.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"

namespace velmora::test {
namespace {

// Qt's own button texts are Chinese only where this file is installed, so checks of them depend on
// it.
bool ChineseQtTranslationsInstalled() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                         QStringLiteral("/qtbase_zh_CN.qm"));
}

// Titles and texts must match exactly, with the "&" of the access key and any shortcut after a
// tab. Only the direct items of the menu bar's menus are searched, not submenus; null when nothing
// matches.
QAction* FindMenuItem(CMainFrame& frame, const QString& menuTitle, const QString& text) {
    for (QAction* menu : frame.menuBar()->actions()) {
        if (menu->text() != menuTitle || menu->menu() == nullptr)
            continue;
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == text)
                return item;
        }
    }
    return nullptr;
}

// The text of a recent file's menu item: number 2 and "a.rip" give "&2 a.rip", so the digit is the
// access key.
QString RecentText(int number, const QString& path) {
    return QStringLiteral("&%1 %2").arg(number).arg(QDir::toNativeSeparators(path));
}

using StartTest = AppTest;

TEST_F(StartTest, FileOnTheCommandLineOpensAsRip) {
    // The 3 is the colour count, which the document's header must show after the file is read.
    const QString path = WriteRipFile("chart.rip", 3);
    Start({path});
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
    EXPECT_EQ(m_app.Document().m_header.Colors, 3);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), path);
    EXPECT_TRUE(m_app.MainFrame()->isVisible());
    EXPECT_EQ(m_app.RecentFiles().Entries(), QStringList{path});
}

TEST_F(StartTest, RelativeFileIsOpenedByItsFullPath) {
    const QString path = WriteRipFile("relative.rip");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(ToQString(m_dir.Path()));
    Start({QStringLiteral("relative.rip")});
    // The working directory belongs to the whole process, so it is put back before the checks, for
    // the tests that follow.
    QDir::setCurrent(previous);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), path);
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
}

// The window system shows the caption itself, not Qt's "[*]" mark of a modified window.
TEST_F(StartTest, CaptionShowsAPathWithTheModifiedMarkAsItIs) {
    const QString path = WriteRipFile("draft[*].rip");
    Start({path});
    // The QWindow has the title after Qt has dealt with the marks, while windowTitle() returns the
    // text as it was set. The window handle exists only once the native window has been created.
    ASSERT_NE(m_app.MainFrame()->windowHandle(), nullptr);
    EXPECT_EQ(m_app.MainFrame()->windowHandle()->title(), path);
    // The name of a saved document must come through whole too, not only the path of an opened
    // file.
    m_app.MainFrame()->OnUpdateFrameTitle(QStringLiteral("draft[*].dat"));
    EXPECT_EQ(m_app.MainFrame()->windowHandle()->title(), QStringLiteral("draft[*].dat - VELMORA"));
}

// One file the program refuses to open, and the message it must give.
struct RefusedCase {
    // Also the file's name without its suffix.
    const char* name;
    int64_t length;  // cut the file to this size; -1 keeps it whole
    // The colour count the file is built with; a negative one means that no file is written.
    int32_t colors;
    const char* message;
};

class RefusedStartTest : public AppTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStartTest, ShowsTheOpenCommandsMessageAndStillOpensTheWindow) {
    const RefusedCase& refused = GetParam();
    const std::string path = m_dir.File(std::string(refused.name) + ".rip");
    if (refused.colors >= 0) {
        RipFileBuilder builder(refused.colors, 4, 3);
        builder.WriteTo(path, refused.length);
    }
    SeenModal seen;
    // Arranged before Start, since the box opens during it and would otherwise wait for an answer.
    AnswerMessageBox(&seen);
    Start({ToQString(path)});

    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, QString::fromUtf8(refused.message));
    EXPECT_EQ(seen.caption, QStringLiteral("VELMORA"));
    if (ChineseQtTranslationsInstalled()) {
        EXPECT_EQ(seen.okText, QStringLiteral("确定"));
    }
    EXPECT_TRUE(m_app.MainFrame()->isVisible());
    // A refused file leaves no trace: the caption is that of an untitled document, no path is kept
    // and the recent list stays empty.
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), QStringLiteral("无标题 - VELMORA"));
    EXPECT_TRUE(m_app.Document().m_ripPath.empty());
    EXPECT_TRUE(m_app.RecentFiles().Entries().isEmpty());
}

// "missing" is never written, "short" is cut to 47 bytes, and "nocolor" is whole but has 0
// colours, so each case brings up a different message.
INSTANTIATE_TEST_SUITE_P(Files, RefusedStartTest,
                         ::testing::Values(RefusedCase{"missing", -1, -1, "打开RIP文件失败"},
                                           RefusedCase{"short", 47, 2, "RIP HEAD ERROR!"},
                                           RefusedCase{"nocolor", -1, 0, "RIP HEAD not support!"}),
                         test::ByName());

TEST_F(StartTest, OpenFromMenuToolbarAndCtrlORunsTheRipOpenCommand) {
    Start();
    CMainFrame& frame = *m_app.MainFrame();
    // Each way of giving the command as the user would, with the name that SCOPED_TRACE adds to a
    // failure.
    const struct {
        const char* source;
        std::function<void()> invoke;
    } sources[] = {
        {"menu",
         [&frame]() {
             QAction* item = FindMenuItem(frame, QStringLiteral("文件(&F)"),
                                          QStringLiteral("打开(&O)...\tCtrl+O"));
             // An ASSERT inside a lambda leaves only the lambda. If the item is missing, the test
             // goes on and also fails below, as no dialog was shown.
             ASSERT_NE(item, nullptr);
             item->trigger();
         }},
        {"toolbar",
         [&frame]() {
             // Clicks the button the toolbar made for the action, so the button itself is tested
             // and not just the action.
             QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(ID_FILE_OPEN)),
                               Qt::LeftButton);
         }},
        {"Ctrl+O", [&frame]() { QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier); }},
    };
    int fileNumber = 0;
    for (const auto& source : sources) {
        SCOPED_TRACE(source.source);
        // Each round opens another file; with the same one, a command that did nothing would still
        // find the path left by the round before.
        const QString path = WriteRipFile("open" + std::to_string(++fileNumber) + ".rip");
        // Shortcuts reach only the active window, and the last file dialog took that away.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        SeenModal seen;
        AnswerFileDialog(path, &seen);
        source.invoke();
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.fileDialogMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
        EXPECT_EQ(frame.windowTitle(), path);
    }
}

TEST_F(StartTest, CancelledOpenChangesNothing) {
    const QString path = WriteRipFile("kept.rip");
    Start({path});
    // The empty path makes the answer cancel the dialog.
    AnswerFileDialog(QString());
    m_app.MainFrame()->Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), path);
}

TEST_F(StartTest, RecentFileEntriesShowAndOpenTheirFiles) {
    Start();
    CMainFrame& frame = *m_app.MainFrame();
    // With no recent files the first entry is still in the menu, but disabled.
    EXPECT_FALSE(frame.Action(ID_FILE_MRU_FILE1)->isEnabled());

    const QString first = WriteRipFile("first.rip");
    const QString second = WriteRipFile("second.rip", 4);
    // Each file added goes to the front, so `second` becomes number 1 and `first` number 2.
    m_app.RecentFiles().Add(first.toStdString());
    m_app.RecentFiles().Add(second.toStdString());
    QAction* older = FindMenuItem(frame, QStringLiteral("文件(&F)"), RecentText(2, first));
    ASSERT_NE(older, nullptr);
    EXPECT_TRUE(older->isEnabled());
    EXPECT_NE(FindMenuItem(frame, QStringLiteral("文件(&F)"), RecentText(1, second)), nullptr);

    older->trigger();
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), first);
    EXPECT_EQ(frame.windowTitle(), first);
    // Opening the older file moves it to the front and does not list it twice.
    EXPECT_EQ(m_app.RecentFiles().Entries(), (QStringList{first, second}));
}

TEST_F(StartTest, RefusedRecentFileGivesItsMessageAndLeavesTheList) {
    Start();
    // The name is added without a file being written, so opening it must fail.
    m_app.RecentFiles().Add(m_dir.File("gone.rip"));
    SeenModal seen;
    AnswerMessageBox(&seen);
    m_app.MainFrame()->Action(ID_FILE_MRU_FILE1)->trigger();
    EXPECT_EQ(seen.text, QStringLiteral("打开RIP文件失败"));
    EXPECT_TRUE(m_app.RecentFiles().Entries().isEmpty());
    // Once its only file is removed, the entry shows its placeholder text again and is disabled.
    EXPECT_EQ(m_app.MainFrame()->Action(ID_FILE_MRU_FILE1)->text(), QStringLiteral("最近文件"));
    EXPECT_FALSE(m_app.MainFrame()->Action(ID_FILE_MRU_FILE1)->isEnabled());
}

TEST_F(StartTest, DroppedFileOpensAsRip) {
    Start();
    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    // The data holds a URL, but not that of a local file, so the window has to look at the kind of
    // URL and not just for its presence.
    text.setUrls({QUrl(QStringLiteral("https://example.com/chart.rip"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The event starts out refused, so it could only be accepted by the window's own handling.
    refused.ignore();
    QApplication::sendEvent(m_app.MainFrame(), &refused);
    EXPECT_FALSE(refused.isAccepted()) << "only local files can be dropped";

    const QString path = WriteRipFile("dropped.rip");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_app.MainFrame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_app.MainFrame(), &drop);
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), path);
}

TEST_F(StartTest, NewKeepsTheRipFileAndNamesTheUntitledDocument) {
    const QString path = WriteRipFile("shown.rip");
    Start({path});
    // New renames the document only; the RIP file opened before stays loaded with its header.
    m_app.MainFrame()->Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), QStringLiteral("无标题 - VELMORA"));
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
    // WriteRipFile writes 2 colours when no count is given.
    EXPECT_EQ(m_app.Document().m_header.Colors, 2);
}

TEST_F(StartTest, SaveNeverReplacesAFileWithoutConfirmation) {
    Start();
    const std::string target = m_dir.File("existing.dat");
    WriteWholeFile(target, {1, 2, 3});

    // Saving an untitled document asks for a name; refusing the replacement keeps the file.
    SeenModal fileDialog;
    SeenModal confirmation;
    // Two modal windows nest here: accepting the file dialog makes it ask about the replacement
    // before accept() returns. The answer to that question is therefore arranged inside the answer
    // to the file dialog, ahead of accept().
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        fileDialog.fileDialogMode = dialog->acceptMode();
        AnswerNextModal([&](QWidget* box) {
            confirmation.shown = qobject_cast<QMessageBox*>(box) != nullptr;
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                message->button(QMessageBox::No)->click();
            }
        });
        dialog->selectFile(ToQString(target));
        // QFileDialog makes accept() protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version, with its question, still runs.
        static_cast<QDialog*>(dialog)->accept();
        // After a No the file dialog stays open for another name, so it has to be cancelled for
        // the save command to return.
        static_cast<QDialog*>(dialog)->reject();
    });
    m_app.MainFrame()->Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(fileDialog.fileDialogMode, QFileDialog::AcceptSave);
    EXPECT_TRUE(confirmation.shown);
    EXPECT_EQ(ReadWholeFile(target), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), QStringLiteral("无标题 - VELMORA"));

    // Confirmed, the file is replaced by the empty document and names it.
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        AnswerNextModal([](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                message->button(QMessageBox::Yes)->click();
            }
        });
        dialog->selectFile(ToQString(target));
        static_cast<QDialog*>(dialog)->accept();
    });
    // Save As asks for the name again, and this time the answer to the replacement is Yes.
    m_app.MainFrame()->Action(ID_FILE_SAVE_AS)->trigger();
    // An empty document is saved as a file of no bytes, so the three old ones must be gone.
    EXPECT_TRUE(ReadWholeFile(target).empty());
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), QStringLiteral("existing.dat - VELMORA"));
}

TEST_F(StartTest, AboutBoxHasItsCaptionIconAndOkButton) {
    Start();
    QString caption;
    QStringList buttons;
    bool hasIcon = false;
    bool okIsDefault = false;
    AnswerNextModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            buttons << button->text();
            // Each button overwrites the flag, which is enough because the list of texts must turn
            // out to hold a single button.
            okIsDefault = button->isDefault();
        }
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            // One label with a picture is enough; the others may hold text alone.
            hasIcon |= !label->pixmap().isNull();
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            static_cast<QDialog*>(dialog)->accept();
    });
    m_app.MainFrame()->Action(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(caption, QStringLiteral("关于 VELMORA"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(hasIcon);
}

TEST_F(StartTest, QtOwnTextsSpeakChinese) {
    if (!ChineseQtTranslationsInstalled())
        GTEST_SKIP() << "qtbase_zh_CN.qm is not installed";
    Start();
    // Qt looks up the texts of its standard buttons in the "QPlatformTheme" context.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
}

TEST(RecentFileListTest, KeepsFourMostRecentFirstAcrossRuns) {
    ClearProgramSettings();
    TempDir dir;
    const auto file = [&dir](const char* name) { return ToQString(dir.File(name)); };
    {
        RecentFileList list(4);
        for (const char* name : {"a", "b", "c", "d", "e"})
            list.Add(dir.File(name));
        // After a to e the four places hold e, d, c, b, as a was pushed out. Adding c again moves
        // it to the front without taking a second place, so b stays: c, e, d, b.
        list.Add(dir.File("c"));
        EXPECT_EQ(list.Entries(), (QStringList{file("c"), file("e"), file("d"), file("b")}));
        // Index 3 is b, the last entry. Index 7 is past the end and must be ignored.
        list.Remove(3);
        list.Remove(7);
    }
    // The first list has been destroyed, so these entries can come only from the stored settings.
    const RecentFileList reread(4);
    EXPECT_EQ(reread.Entries(), (QStringList{file("c"), file("e"), file("d")}));
    ClearProgramSettings();
}

TEST(QtUserInteractionTest, MessagesAfterPaintNeverStack) {
    ClearProgramSettings();
    RecentFileList recent(4);
    QtUserInteraction ui(recent);
    QStringList shown;
    // A std::function with a name, because the answer arranges itself again for the second box,
    // and a lambda declared with auto could not refer to itself.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        shown << MessageBoxText(modal);
        if (shown.size() == 1) {
            ui.ShowMessageAfterPaint("while open");  // dropped: one box is open
            // Arranged while the first box is open, so that it is ready for the "after" message.
            AnswerNextModal(answer);
        }
        modal->close();
    };
    AnswerNextModal(answer);
    ui.ShowMessageAfterPaint("first");
    ui.ShowMessageAfterPaint("while pending");  // dropped: one box is pending
    EXPECT_TRUE(shown.isEmpty()) << "the box must wait for the paint to finish";
    // QTRY_COMPARE runs the event loop while it waits, which is what lets the pending box open and
    // be answered.
    QTRY_COMPARE(shown.size(), 1);
    ui.ShowMessageAfterPaint("after");
    QTRY_COMPARE(shown.size(), 2);
    // Had either of the two dropped messages been kept for later, it would appear in this list.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("first"), QStringLiteral("after")}));
}

TEST(QtUserInteractionTest, ChannelLayoutCopiesValuesInAndBackOnlyOnOk) {
    ClearProgramSettings();
    RecentFileList recent(4);
    QtUserInteraction ui(recent);
    ColorViewValues values;
    // A few separate fields get values of their own, so a field missed by the copy in either
    // direction is noticed.
    values.checkK = 1;
    values.left[2] = 7;
    values.offsetX[11] = -3;
    values.xScroll = 321;

    ColorViewValues seen;
    AnswerNextModal([&seen](QWidget* modal) {
        if (auto* dialog = dynamic_cast<CColorViewDlg*>(modal)) {
            seen = dialog->Values();
            dialog->Values().xScroll = 999;  // an edit the dialog never saw, lost on Cancel
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    // False means cancelled, and the caller's values must then be as they were: xScroll is still
    // 321, not the 999 set inside the dialog.
    EXPECT_FALSE(ui.RunChannelLayoutDialog(values));
    EXPECT_EQ(seen.left[2], 7);
    EXPECT_EQ(seen.offsetX[11], -3);
    EXPECT_EQ(values.xScroll, 321);

    AnswerNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<CColorViewDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->Values().offsetX[11] = 42;  // passes through the dialog, untouched by its controls
        // Clicking the real button, not calling accept(), takes the dialog through its own OK
        // handling before the values are copied back.
        auto* ok = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(res::IDOK));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    EXPECT_TRUE(ui.RunChannelLayoutDialog(values));
    EXPECT_EQ(values.offsetX[11], 42);
    // Fields that were not edited must survive the trip through the dialog's controls and back.
    EXPECT_EQ(values.left[2], 7);
    EXPECT_EQ(values.checkK, 1);
}

}  // namespace
}  // namespace velmora::test
