/*
 * Drives the color view dialog through real clicks and key presses and checks what it shows,
 * accepts, refuses and hands back. The fixture copies a document into the dialog's values, and a
 * test then queues a callback with AnswerNextModal and calls DoModal, which runs the dialog until
 * the callback closes it. The callback must be queued first, because DoModal does not return while
 * the dialog is open. Where a message box is expected, a second callback is queued inside the
 * first, before OK is clicked. Most findings are stored in locals and checked once DoModal has
 * returned.
 */
#include "dialogs/color_view_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <vector>

#include "case_name.h"
#include "dialogs/color_view_copy.h"
#include "fake_user_interaction.h"
#include "gui/gui_test_helpers.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"

namespace velmora {
namespace {

using test::AnswerNextModal;
using test::MessageBoxText;

constexpr int32_t kCheckIds[] = {IDC_CHECK_K,  IDC_CHECK_C,  IDC_CHECK_M,  IDC_CHECK_Y,
                                 IDC_CHECK_LC, IDC_CHECK_LM, IDC_CHECK_R1, IDC_CHECK_R2};

// Relies on the resource ids from IDC_LEFT1 to IDC_YSCROLL being consecutive and all belonging to
// edits. The field with a given id stands at index id - IDC_LEFT1 in the result.
std::vector<int32_t> EditIds() {
    std::vector<int32_t> ids;
    for (int32_t id = IDC_LEFT1; id <= IDC_YSCROLL; ++id)
        ids.push_back(id);
    return ids;
}

using test::Edit;
using test::Type;

void ClickOk(CColorViewDlg& dialog) {
    // The click is handled before this returns, including any message box it opens, so the lines
    // after a ClickOk see the dialog as the box left it.
    QTest::mouseClick(dialog.GetDlgItem(res::IDOK), Qt::LeftButton);
}

// A dialog filled as the layout command fills it from a fresh document.
class ColorViewDlgTest : public testing::Test {
  protected:
    // The values are a copy made at this point. A test that changes m_doc afterwards has to copy
    // again before it runs the dialog.
    void SetUp() override { CopyDocumentToColorView(m_doc, m_dialog.Values()); }

    // The order of these members matters: m_doc is constructed with m_ui, so m_ui has to come
    // first.
    test::FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
    CColorViewDlg m_dialog;
};

TEST_F(ColorViewDlgTest, AFreshDocumentShowsItsInitialValues) {
    std::vector<bool> checked;
    std::vector<QString> texts;
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : kCheckIds)
            checked.push_back(qobject_cast<QCheckBox*>(m_dialog.GetDlgItem(id))->isChecked());
        for (int32_t id : EditIds())
            texts.push_back(Edit(m_dialog, id)->text());
        // Every callback has to end by closing the dialog, or DoModal would never return.
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(checked, std::vector<bool>(8, true));
    // The 28 fields are six rows of left, top, X offset and Y offset, which makes 24, and four
    // single ones: width, height and the two scroll values.
    std::vector<QString> expected(28, QStringLiteral("0"));
    expected[IDC_WIDTH_BYTES - IDC_LEFT1] = QStringLiteral("220");
    expected[IDC_HEIGHT - IDC_LEFT1] = QStringLiteral("800");
    expected[IDC_XSCROLL - IDC_LEFT1] = QStringLiteral("1000");
    expected[IDC_YSCROLL - IDC_LEFT1] = QStringLiteral("500");
    EXPECT_EQ(texts, expected);
}

// A narrow edit scrolls its text to the cursor, so each one must start with its cursor at
// the front or a long value reads from its end ("-268435456" as "8435456").
TEST_F(ColorViewDlgTest, LongValuesShowFromTheirFirstCharacter) {
    // The left edge is shown divided by 8: -2147483648 / 8 = -268435456. Index 5 belongs to the
    // field IDC_LEFT6. The Y offset on the next line is shown undivided.
    m_doc.m_regionLeft[5] = INT32_MIN;  // shown as -268435456
    m_doc.m_viewOffsetY[0] = -2000000000;
    CopyDocumentToColorView(m_doc, m_dialog.Values());
    std::vector<int> cursors;
    QString left;
    QString offset;
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : EditIds())
            cursors.push_back(Edit(m_dialog, id)->cursorPosition());
        left = Edit(m_dialog, IDC_LEFT6)->text();
        offset = Edit(m_dialog, IDC_YOFFSET1)->text();
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    m_dialog.DoModal();
    EXPECT_EQ(left, QStringLiteral("-268435456"));
    EXPECT_EQ(offset, QStringLiteral("-2000000000"));
    EXPECT_EQ(cursors, std::vector<int>(EditIds().size(), 0));
}

TEST_F(ColorViewDlgTest, OkReadsBackTypedValuesAndChecks) {
    AnswerNextModal([&](QWidget*) {
        // Rows count from 1 in the ids and from 0 in the values, so IDC_LEFT1 is read back as
        // left[0] and IDC_YOFFSET6 as offsetY[5].
        Type(m_dialog, IDC_LEFT1, QStringLiteral("3"));
        Type(m_dialog, IDC_YOFFSET6, QStringLiteral("-4"));
        Type(m_dialog, IDC_XSCROLL, QStringLiteral("250"));
        // All boxes start checked, so one click clears this one. K is not touched and has to stay
        // 1.
        QTest::mouseClick(m_dialog.GetDlgItem(IDC_CHECK_LC), Qt::LeftButton);
        ClickOk(m_dialog);
    });
    ASSERT_EQ(m_dialog.DoModal(), res::IDOK);
    EXPECT_EQ(m_dialog.Values().left[0], 3);
    EXPECT_EQ(m_dialog.Values().offsetY[5], -4);
    EXPECT_EQ(m_dialog.Values().xScroll, 250);
    EXPECT_EQ(m_dialog.Values().checkLC, 0);
    EXPECT_EQ(m_dialog.Values().checkK, 1);
}

TEST_F(ColorViewDlgTest, LettersInTopOfRowTwoKeepTheDialogOpenWithTheFocusThere) {
    QString message;
    bool stillOpen = false;
    QWidget* focus = nullptr;
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, IDC_TOP2, QStringLiteral("ab"));
        // Queued before the click because ClickOk does not return until the message box is closed.
        AnswerNextModal([&](QWidget* box) {
            message = MessageBoxText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        ClickOk(m_dialog);
        stillOpen = m_dialog.isVisible();
        // After the box closes, the dialog has to become the active window again before
        // focusWidget() can tell which field holds the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        focus = QApplication::focusWidget();
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(message, QStringLiteral("请输入一个整数。"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, m_dialog.GetDlgItem(IDC_TOP2));
}

struct BadPair {
    int32_t reported;  // comes first in the exchange
    int32_t other;
};

class FirstBadField : public ColorViewDlgTest, public testing::WithParamInterface<BadPair> {};

// The exchange runs Height before Width(BYTE), every X offset before any Y offset and YScroll
// before XScroll, so id order would report the other field.
TEST_P(FirstBadField, IsTheOneReported) {
    QWidget* focus = nullptr;
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, GetParam().other, QStringLiteral("x"));
        Type(m_dialog, GetParam().reported, QStringLiteral("y"));
        // One answer is queued although two fields are bad: the dialog is expected to stop at the
        // first bad field and show a single box.
        AnswerNextModal([&](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        ClickOk(m_dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        focus = QApplication::focusWidget();
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(focus, m_dialog.GetDlgItem(GetParam().reported));
}

// In the last pair id order and exchange order agree, since IDC_LEFT1 is the lowest of the edit
// ids. The test names are built from the reported id, so that id must differ from pair to pair.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FirstBadField,
    testing::Values(BadPair{IDC_HEIGHT, IDC_WIDTH_BYTES}, BadPair{IDC_XOFFSET6, IDC_YOFFSET1},
                    BadPair{IDC_YSCROLL, IDC_XSCROLL}, BadPair{IDC_TOP6, IDC_HEIGHT},
                    BadPair{IDC_LEFT1, IDC_TOP1}),
    [](const auto& info) { return "Field" + std::to_string(info.param.reported); });

struct LeftCase {
    const char* text;
    bool accepted;
};

class LeftRange : public ColorViewDlgTest, public testing::WithParamInterface<LeftCase> {};

// The value is multiplied by 8 and has to fit 32 bits. 268435455 * 8 = 2147483640 fits, while
// 268435456 * 8 = 2147483648 is one too many. On the negative side, -268435456 * 8 is exactly
// INT32_MIN, and -268435457 is refused.
TEST_P(LeftRange, RefusesWhatEightTimesWouldNotHold) {
    QString message;
    int result = 0;
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, IDC_LEFT6, QString::fromUtf8(GetParam().text));
        // An accepted value opens no box, so an answer is queued only for the refused ones;
        // otherwise it would be left waiting for a modal that never comes.
        if (!GetParam().accepted) {
            AnswerNextModal([&](QWidget* box) {
                message = MessageBoxText(box);
                QTest::keyClick(box, Qt::Key_Return);
            });
        }
        ClickOk(m_dialog);
        // An accepted value has already closed the dialog at this point, and only a refused one
        // leaves it open to be cancelled.
        if (m_dialog.isVisible())
            QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    result = m_dialog.DoModal();
    if (GetParam().accepted) {
        EXPECT_EQ(result, res::IDOK);
        EXPECT_EQ(m_dialog.Values().left[5], QString::fromUtf8(GetParam().text).toInt());
    } else {
        EXPECT_EQ(result, res::IDCANCEL);
        EXPECT_EQ(message, QStringLiteral("请输入一个介于 -268435456 和 268435455 之间的整数。"));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LeftRange,
                         testing::Values(LeftCase{"268435455", true}, LeftCase{"-268435456", true},
                                         LeftCase{"268435456", false},
                                         LeftCase{"-268435457", false}),
                         [](const auto& info) { return test::TextCaseName(info.param.text); });

TEST_F(ColorViewDlgTest, CancelAfterEditingEverythingKeepsTheMembers) {
    // Has to be a copy: Values() gives access to the dialog's own members, so a reference would
    // compare them with themselves.
    const ColorViewValues before = m_dialog.Values();
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : EditIds())
            Type(m_dialog, id, QStringLiteral("77"));
        for (int32_t id : kCheckIds)
            QTest::mouseClick(m_dialog.GetDlgItem(id), Qt::LeftButton);
        QTest::mouseClick(m_dialog.GetDlgItem(res::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    const ColorViewValues& after = m_dialog.Values();
    // Comparing the bytes covers every member without naming it, including ones added later, as
    // long as the struct stays plain data.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(ColorViewDlgTest, TabWalksTheTemplateOrder) {
    std::vector<QWidget*> walked;
    std::vector<QWidget*> expected;
    // R1 and R2 come after the edits in the tab order, although kCheckIds lists them with the
    // other boxes. OK stands at both ends of the list to show that Tab wraps round to the start.
    for (int32_t id : {res::IDOK, res::IDCANCEL, IDC_CHECK_K, IDC_CHECK_C, IDC_CHECK_M, IDC_CHECK_Y,
                       IDC_CHECK_LC, IDC_CHECK_LM})
        expected.push_back(m_dialog.GetDlgItem(id));
    for (int32_t id : EditIds())
        expected.push_back(m_dialog.GetDlgItem(id));
    for (int32_t id : {IDC_CHECK_R1, IDC_CHECK_R2, res::IDOK})
        expected.push_back(m_dialog.GetDlgItem(id));
    AnswerNextModal([&](QWidget*) {
        // Without an active window there may be no focus widget to record or to send the key to.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        for (size_t i = 0; i < expected.size(); ++i) {
            // The focus is recorded before each Tab, so the first entry also checks that the
            // dialog opens with the focus on OK.
            walked.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    m_dialog.DoModal();
    EXPECT_EQ(walked, expected);
}

}  // namespace
}  // namespace velmora
