/*
 * Drives CHeaderDlg through real mouse and key events against header files written to a temporary
 * directory. DoModal blocks in its own event loop, so a test first arms AnswerNextModal with a
 * callback, then calls DoModal; the callback reads and edits the fields, closes the dialog, and
 * the checks on what it captured follow. Work on the file is judged by comparing its bytes and the
 * directory listing with what they should be, and by counting the HeaderRewritten signal. The
 * fixture gives its tests a ready file and a dialog that has already read it.
 */
#include "dialogs/header_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "gui/gui_test_helpers.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::AnswerNextModal;
using test::MessageBoxText;

using test::Edit;
using test::Type;

struct SizeCase {
    int32_t width;
    const char* sizeText;
};

// Runs with 1000 bytes per line, which is 8000 bits. A width of 8000 leaves 1 bit for each dot and
// is shown unchanged; 4000 leaves 2 bits and is shown as 4000 / 2 = 2000; 9000 needs more bits
// than the line has and the size text is empty.
class HeaderSize : public testing::TestWithParam<SizeCase> {};

TEST_P(HeaderSize, ShowsTheFieldsReadFromTheFile) {
    test::TempDir dir;
    test::RipFileBuilder builder(4, 1000, 1);
    builder.Header().Width = GetParam().width;
    builder.Header().Height = 300;
    builder.WriteTo(dir.File("a.rip"));
    // The file is complete on disk before the dialog reads it, and the fields are looked at only
    // once DoModal has opened the dialog.
    CHeaderDlg dialog;
    dialog.ReadHeader(dir.File("a.rip"));
    QStringList shown;
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : {IDC_HEADER_SIZE, IDC_HEADER_BYTES_PER_LINE, IDC_HEADER_COLORS,
                           IDC_HEADER_XDPI, IDC_HEADER_YDPI})
            shown << Edit(dialog, id)->text();
        QTest::mouseClick(dialog.GetDlgItem(res::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), res::IDCANCEL);
    // A callback that never ran leaves the list empty, so this comparison also fails when the
    // dialog did not appear. The colour count and bytes per line are the builder's first two
    // arguments.
    EXPECT_EQ(shown,
              (QStringList{QString::fromUtf8(GetParam().sizeText), "1000", "4", "720", "720"}));
}

INSTANTIATE_TEST_SUITE_P(Widths, HeaderSize,
                         testing::Values(SizeCase{4000, "2000X300 2b"},
                                         SizeCase{8000, "8000X300 1b"}, SizeCase{9000, ""}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.width);
                         });

// Holds a dialog that has read a file with 2 colours and 6 bytes per line, plus a copy of the
// bytes as first written, so that a test can show exactly which of them changed.
class HeaderDlgWithFile : public testing::Test {
  protected:
    void SetUp() override {
        test::RipFileBuilder builder(2, 6, 5);
        // The top bit is set, so the value fits only an unsigned field: it must appear as
        // 4275878552 and not as a negative number.
        builder.Header().Signature = 0xFEDCBA98u;
        builder.FillRandom(7);
        builder.WriteTo(m_path);
        m_original = test::ReadWholeFile(m_path);
        m_dialog.ReadHeader(m_path);
    }

    test::TempDir m_dir;
    // Initialised from m_dir, so it has to stay declared after it; members are built in the order
    // of declaration.
    std::string m_path = m_dir.File("b.rip");
    std::vector<uint8_t> m_original;
    CHeaderDlg m_dialog;
};

// Update has to store the fields, emit its signal and leave the dialog running, which is why the
// state is sampled inside the callback and the dialog is then closed by a separate Escape.
TEST_F(HeaderDlgWithFile, UpdateRewritesOnlyTheThreeWordsAndStaysOpen) {
    QSignalSpy rewritten(&m_dialog, &CHeaderDlg::HeaderRewritten);
    int rewrittenWhileOpen = 0;
    QString signatureShown;
    QStringList afterUpdate;
    bool stillOpen = false;
    AnswerNextModal([&](QWidget*) {
        signatureShown = Edit(m_dialog, IDC_HEADER_SIGNATURE)->text();
        Type(m_dialog, IDC_HEADER_XDPI, QStringLiteral("1440"));
        Type(m_dialog, IDC_HEADER_YDPI, QStringLiteral("-2"));
        // Enter in a field presses Update, the default button.
        QTest::keyClick(Edit(m_dialog, IDC_HEADER_YDPI), Qt::Key_Return);
        stillOpen = m_dialog.isVisible();
        // Taken before Escape. Together with the count after DoModal it shows that the signal came
        // from Update and that closing adds no second one.
        rewrittenWhileOpen = static_cast<int>(rewritten.count());
        for (int32_t id : {IDC_HEADER_SIGNATURE, IDC_HEADER_XDPI, IDC_HEADER_YDPI})
            afterUpdate << Edit(m_dialog, id)->text();
        QTest::keyClick(Edit(m_dialog, IDC_HEADER_YDPI), Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(signatureShown, QStringLiteral("4275878552"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rewrittenWhileOpen, 1);
    EXPECT_EQ(rewritten.count(), 1);
    EXPECT_EQ(afterUpdate, (QStringList{"4275878552", "1440", "-2"}));
    std::vector<uint8_t> expected = m_original;
    // The three words in little-endian order: 0xFEDCBA98 becomes 98 BA DC FE, 1440 is 0x5A0 and
    // becomes A0 05 00 00, and -2 becomes FE FF FF FF.
    const uint8_t words[12] = {0x98, 0xBA, 0xDC, 0xFE, 0xA0, 0x05, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    // Replaces the first 12 bytes of the original; the rest stays as it was, so the comparison
    // below catches a write anywhere beyond the three words.
    std::copy(std::begin(words), std::end(words), expected.begin());
    EXPECT_EQ(test::ReadWholeFile(m_path), expected);
    // The listing would show a temporary or backup file left next to the rewritten one.
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"b.rip"});
}

TEST_F(HeaderDlgWithFile, AMinusSignInSignatureIsRefusedAndNothingIsWritten) {
    QSignalSpy rewritten(&m_dialog, &CHeaderDlg::HeaderRewritten);
    QString message;
    QWidget* focus = nullptr;
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, IDC_HEADER_SIGNATURE, QStringLiteral("-1"));
        // Armed before the click, because the message box runs inside mouseClick. The helper takes
        // whichever modal is active, so nothing may run the event loop between this call and the
        // click, or it would answer the dialog itself.
        AnswerNextModal([&](QWidget* box) {
            message = MessageBoxText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(m_dialog.GetDlgItem(IDC_HEADER_UPDATE), Qt::LeftButton);
        // Activation returns to the dialog some time after the box closes, and focusWidget is null
        // while no window of the application is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        focus = QApplication::focusWidget();
        m_dialog.close();
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(message, QStringLiteral("请输入一个无符号整数。"));
    EXPECT_EQ(focus, m_dialog.GetDlgItem(IDC_HEADER_SIGNATURE));
    EXPECT_EQ(test::ReadWholeFile(m_path), m_original);
    EXPECT_EQ(rewritten.count(), 0);
}

// Five widgets take focus and the sixth entry is the first one again, so the walk also proves that
// Tab wraps from the last field to Update.
TEST_F(HeaderDlgWithFile, TabSkipsTheDisabledFields) {
    const std::vector<QWidget*> expected = {
        m_dialog.GetDlgItem(IDC_HEADER_UPDATE),    m_dialog.GetDlgItem(res::IDCANCEL),
        m_dialog.GetDlgItem(IDC_HEADER_SIGNATURE), m_dialog.GetDlgItem(IDC_HEADER_XDPI),
        m_dialog.GetDlgItem(IDC_HEADER_YDPI),      m_dialog.GetDlgItem(IDC_HEADER_UPDATE)};
    std::vector<QWidget*> walked;
    std::vector<bool> enabled;
    AnswerNextModal([&](QWidget*) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        for (size_t i = 0; i < expected.size(); ++i) {
            walked.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (int32_t id : {IDC_HEADER_SIZE, IDC_HEADER_BYTES_PER_LINE, IDC_HEADER_COLORS})
            enabled.push_back(m_dialog.GetDlgItem(id)->isEnabled());
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    m_dialog.DoModal();
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(enabled, std::vector<bool>(3, false));
}

// The caption names the file that Update rewrites.
TEST_F(HeaderDlgWithFile, CaptionNamesTheFileShown) {
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Dialog - ") + QString::fromStdString(m_path));
    // No such file was created in the directory, so the read fails after an earlier one has
    // succeeded.
    m_dialog.ReadHeader(m_dir.File("gone.rip"));
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Dialog - ") + QString::fromStdString(m_path))
        << "a file that does not open changes neither the fields nor the caption";
}

TEST(HeaderDlg, WithNoFileChosenShowsZerosAndUpdateFailsCreatingNothing) {
    test::TempDir dir;
    const QString previous = QDir::currentPath();
    // Makes the empty temporary directory current, so a file created under a relative name would
    // show up in Entries().
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
    CHeaderDlg dialog;
    dialog.ReadHeader("");
    QSignalSpy rewritten(&dialog, &CHeaderDlg::HeaderRewritten);
    QStringList shown;
    QString message;
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : {IDC_HEADER_SIGNATURE, IDC_HEADER_SIZE, IDC_HEADER_BYTES_PER_LINE,
                           IDC_HEADER_COLORS, IDC_HEADER_XDPI, IDC_HEADER_YDPI})
            shown << Edit(dialog, id)->text();
        AnswerNextModal([&](QWidget* box) {
            message = MessageBoxText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Returns only after the error box has been answered. The dialog is still open then, which
        // lets the next click reach Cancel.
        QTest::mouseClick(dialog.GetDlgItem(IDC_HEADER_UPDATE), Qt::LeftButton);
        QTest::mouseClick(dialog.GetDlgItem(res::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), res::IDCANCEL);
    // Only EXPECT checks stand between the two directory changes; an ASSERT there could return
    // early and leave later tests in this directory.
    QDir::setCurrent(previous);
    EXPECT_EQ(shown, (QStringList{"0", "", "0", "0", "0", "0"}));
    EXPECT_EQ(message, QStringLiteral("Failed on Update"));
    EXPECT_EQ(rewritten.count(), 0);
    EXPECT_EQ(dialog.Fields().path, "");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace velmora
