#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "app_test_support.h"
#include "dialogs/header_dlg.h"
#include "gui/gui_test_helpers.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"

namespace velmora::test {
namespace {

QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// What the header inspector showed when it opened; it is closed at once.
struct SeenInspector {
    QString caption;
    QString colors;
    bool shown = false;
};

void AnswerInspector(SeenInspector& seen, std::function<void(CHeaderDlg&)> act = {}) {
    AnswerNextModal([&seen, act](QWidget* modal) {
        auto* dialog = dynamic_cast<CHeaderDlg*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        seen.shown = true;
        seen.caption = dialog->windowTitle();
        seen.colors = Edit(*dialog, IDC_HEADER_COLORS)->text();
        if (act)
            act(*dialog);
        dialog->close();
    });
}

// Answers the message box that comes once every other modal window has gone, taking its
// text; windows still closing in between are waited out.
void AnswerLaterMessageBox(QString& text) {
    AnswerNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            AnswerLaterMessageBox(text);
            return;
        }
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

using OpenAndSaveTest = AppTest;

TEST_F(OpenAndSaveTest, Error1KeepsTheRecentEntryAndCaptionsTheFileTheDocumentHolds) {
    const QString previous = WriteRipFile("previous.rip");
    Start({previous});
    const QString path = WriteRipFile("left.rip", 3);
    m_app.RecentFiles().Add(path.toStdString());
    m_app.Document().m_regionLeft[0] = -8;
    SeenModal seen;
    AnswerMessageBox(&seen);
    m_app.MainFrame()->Action(ID_FILE_MRU_FILE1)->trigger();

    EXPECT_EQ(seen.text, QStringLiteral("ERROR#1"));
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), path);
    EXPECT_EQ(m_app.Document().m_header.Colors, 3);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), path);
    EXPECT_EQ(m_app.RecentFiles().Entries(), (QStringList{path, previous}));
}

// The inspector is how a user learns why a header was refused, so it reads the refused file
// while the document keeps the one it holds.
TEST_F(OpenAndSaveTest, HeaderInspectorShowsTheFileTheLastOpenChoseEvenWhenRefused) {
    const QString accepted = WriteRipFile("accepted.rip");
    Start({accepted});
    SeenInspector before;
    AnswerInspector(before);
    m_app.MainFrame()->Action(ID_RIP_HEADER)->trigger();
    EXPECT_EQ(before.caption, QStringLiteral("Dialog - ") + accepted);

    RipFileBuilder builder(2, 4, 3);
    builder.Header().Colors = 13;
    const std::string refused = m_dir.File("thirteen.rip");
    builder.WriteTo(refused);
    QString refusal;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        AnswerLaterMessageBox(refusal);
        dialog->selectFile(ToQString(refused));
        static_cast<QDialog*>(dialog)->accept();
    });
    m_app.MainFrame()->Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(refusal, QStringLiteral("RIP HEAD not support!"));

    SeenInspector after;
    AnswerInspector(after);
    m_app.MainFrame()->Action(ID_RIP_HEADER)->trigger();
    EXPECT_TRUE(after.shown);
    EXPECT_EQ(after.caption, QStringLiteral("Dialog - ") + ToQString(refused));
    EXPECT_EQ(after.colors, QStringLiteral("13"));
    EXPECT_EQ(ToQString(m_app.Document().m_ripPath), accepted);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), accepted);
}

// Qt's open dialog would refuse the name itself with a box of its own.
TEST_F(OpenAndSaveTest, TypedNameOfAMissingFileReachesTheOpenCommand) {
    Start();
    QString message;
    bool dialogStayed = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        AnswerLaterMessageBox(message);
        dialog->setDirectory(ToQString(m_dir.Path()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("typed.rip"));
        QTest::keyClick(name, Qt::Key_Return);
        dialogStayed = dialog->isVisible();
        if (dialogStayed)
            static_cast<QDialog*>(dialog)->reject();
    });
    m_app.MainFrame()->Action(ID_FILE_OPEN)->trigger();
    EXPECT_FALSE(dialogStayed);
    EXPECT_EQ(message, QStringLiteral("打开RIP文件失败"));
    EXPECT_EQ(m_app.Document().m_chosenPath, m_dir.File("typed.rip"));
}

// Save writes an empty document, so over the RIP file being shown it would wipe the file out,
// whichever name leads to it.
TEST_F(OpenAndSaveTest, SaveRefusesToWriteOverTheOpenRipFile) {
    const QString rip = WriteRipFile("shown.rip");
    Start({rip});
    const std::vector<uint8_t> bytes = ReadWholeFile(rip.toStdString());
    const std::string link = m_dir.File("link.rip");
    std::filesystem::create_symlink(rip.toStdString(), link);
    const std::string other = m_dir.File("other.dat");
    WriteWholeFile(other, {1, 2});

    // Confirms the replacement, then answers the refusal into `message` when there is one.
    const auto saveAs = [&](const QString& target, QString* message) {
        AnswerNextModal([&, target, message](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            AnswerNextModal([message](QWidget* box) {
                if (auto* confirm = qobject_cast<QMessageBox*>(box))
                    confirm->button(QMessageBox::Yes)->click();
                if (message != nullptr)
                    AnswerLaterMessageBox(*message);
            });
            dialog->selectFile(target);
            static_cast<QDialog*>(dialog)->accept();
        });
        m_app.MainFrame()->Action(ID_FILE_SAVE_AS)->trigger();
    };
    for (const QString& target : {rip, ToQString(link)}) {
        SCOPED_TRACE(target.toStdString());
        QString message;
        saveAs(target, &message);
        EXPECT_EQ(message,
                  QStringLiteral("无法保存文件 %1：它是正在查看的 RIP 文件，保存会清空它。")
                      .arg(QDir::toNativeSeparators(target)));
        EXPECT_EQ(ReadWholeFile(rip.toStdString()), bytes);
        EXPECT_EQ(m_app.MainFrame()->windowTitle(), rip);
    }

    // Any other file is still the framework's to replace; once that file is opened as RIP,
    // Save to it is refused too.
    saveAs(ToQString(other), nullptr);
    EXPECT_TRUE(ReadWholeFile(other).empty());
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), QStringLiteral("other.dat - VELMORA"));
    WriteWholeFile(other, bytes);
    ASSERT_TRUE(m_app.OpenDocumentFile(other));
    QString refusal;
    AnswerLaterMessageBox(refusal);
    m_app.MainFrame()->Action(ID_FILE_SAVE)->trigger();
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(ReadWholeFile(other), bytes);
}

// A name that is no valid UTF-8 loses bytes as a QString; the file system's bytes go from the
// command line and the recent-file list to the file calls, and the name shows as Qt shows it.
TEST_F(OpenAndSaveTest, ANameThatIsNoValidTextOpensShowsAndIsRewritten) {
    const std::string odd = m_dir.File("chart\xff.rip");
    RipFileBuilder(3, 4, 3).WriteTo(odd);
    Start(std::vector<std::string>{odd});
    EXPECT_EQ(m_app.Document().m_ripPath, odd);
    EXPECT_EQ(m_app.Document().m_header.Colors, 3);
    EXPECT_EQ(m_app.MainFrame()->windowTitle(), Shown(odd));
    EXPECT_EQ(m_app.RecentFiles().Paths(), std::vector<std::string>{odd});
    EXPECT_EQ(m_app.MainFrame()->Action(ID_FILE_MRU_FILE1)->text(),
              QStringLiteral("&1 ") + QDir::toNativeSeparators(Shown(odd)));

    const QString other = WriteRipFile("other.rip");
    ASSERT_TRUE(m_app.OpenDocumentFile(other.toStdString()));
    EXPECT_EQ(m_app.RecentFiles().Paths(), (std::vector<std::string>{other.toStdString(), odd}));
    m_app.MainFrame()->Action(ID_FILE_MRU_FILE1 + 1)->trigger();
    EXPECT_EQ(m_app.Document().m_ripPath, odd);
    EXPECT_EQ(m_app.RecentFiles().Paths(), (std::vector<std::string>{odd, other.toStdString()}));
    EXPECT_EQ(RecentFileList(4).Paths(), (std::vector<std::string>{odd, other.toStdString()}))
        << "the settings keep the bytes";

    SeenInspector seen;
    AnswerInspector(seen, [](CHeaderDlg& dialog) {
        Type(dialog, IDC_HEADER_XDPI, QStringLiteral("1440"));
        QTest::mouseClick(dialog.GetDlgItem(IDC_HEADER_UPDATE), Qt::LeftButton);
    });
    m_app.MainFrame()->Action(ID_RIP_HEADER)->trigger();
    EXPECT_EQ(seen.colors, QStringLiteral("3"));
    EXPECT_EQ(seen.caption, QStringLiteral("Dialog - ") + Shown(odd));
    const std::vector<uint8_t> rewritten = ReadWholeFile(odd);
    ASSERT_GE(rewritten.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(rewritten.begin() + 4, rewritten.begin() + 8),
              (std::vector<uint8_t>{0xA0, 0x05, 0, 0}));
}

}  // namespace
}  // namespace velmora::test
