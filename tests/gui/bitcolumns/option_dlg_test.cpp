/*
 * Tests the options dialog on its own: which fields a mask disables, where the focus starts and
 * moves, and what the text members hold after OK and after Cancel. Each test sets the mask, queues
 * an answer and calls DoModal(), which blocks until that answer, running inside the dialog's event
 * loop, has closed it. What is seen while the dialog is open goes into locals that are checked
 * after it returns.
 */
#include "bitcolumns/option_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "gui/gui_test_helpers.h"

namespace velmora {
namespace {

using test::AnswerNextModal;

// In the order of the mask's bits: bit 0 disables the first, bit 3 the last. The mask tests
// compare lists gathered in this order, so it cannot change alone. The Tab order is different:
// there the length comes before the start address.
constexpr int32_t kFieldIds[] = {IDC_ROW_BYTES, IDC_OFFSET_BYTES, IDC_START_ADDRESS, IDC_LENGTH};

QLineEdit* Field(COptionDlg& dialog, int32_t id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

void ClickButton(COptionDlg& dialog, int32_t id) {
    auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The id of the control that has the focus; 0 for none of the dialog's.
int32_t FocusedId(COptionDlg& dialog) {
    for (int32_t id : {res::IDOK, res::IDCANCEL, IDC_ROW_BYTES, IDC_OFFSET_BYTES, IDC_LENGTH,
                       IDC_START_ADDRESS, IDC_DUMP_SCROLL}) {
        // An id without a control is skipped first; otherwise a missing control would equal a null
        // focusWidget() and be taken for the focus.
        if (dialog.GetDlgItem(id) && dialog.GetDlgItem(id) == dialog.focusWidget())
            return id;
    }
    return 0;
}

struct MaskCase {
    int32_t mask;
    std::vector<int32_t> disabled;
};

class OptionDlgMask : public testing::TestWithParam<MaskCase> {};

TEST_P(OptionDlgMask, DisablesTheFieldsOfTheSetBits) {
    COptionDlg dialog;
    dialog.m_disableMask = GetParam().mask;
    std::vector<int32_t> disabled;
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : kFieldIds) {
            if (!dialog.GetDlgItem(id)->isEnabled())
                disabled.push_back(id);
        }
        static_cast<QDialog&>(dialog).reject();
    });
    EXPECT_EQ(dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(disabled, GetParam().disabled);
}

// 12 is 4 + 8, the start address and the length. 16 lies outside the four bits and disables
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, OptionDlgMask,
    testing::Values(MaskCase{12, {IDC_START_ADDRESS, IDC_LENGTH}}, MaskCase{0, {}},
                    MaskCase{1, {IDC_ROW_BYTES}}, MaskCase{2, {IDC_OFFSET_BYTES}},
                    MaskCase{4, {IDC_START_ADDRESS}}, MaskCase{8, {IDC_LENGTH}},
                    MaskCase{15, {IDC_ROW_BYTES, IDC_OFFSET_BYTES, IDC_START_ADDRESS, IDC_LENGTH}},
                    MaskCase{16, {}}),
    [](const auto& info) { return "Mask" + std::to_string(info.param.mask); });

TEST(OptionDlg, EnterAtOnceAcceptsTheDefaults) {
    COptionDlg dialog;
    dialog.m_disableMask = 12;
    int32_t focused = 0;
    QStringList shown;
    AnswerNextModal([&](QWidget*) {
        // Focus and key presses depend on the window being active, so the test waits for that
        // before it reads the focus. Return then goes to whatever has the focus, which is expected
        // to be OK.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        focused = FocusedId(dialog);
        for (int32_t id : kFieldIds)
            shown << Field(dialog, id)->text();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), res::IDOK);
    EXPECT_EQ(focused, res::IDOK);
    // In the order of kFieldIds. The last two fields are disabled by mask 12 but still show their
    // texts.
    EXPECT_EQ(shown, QStringList({"16", "12", "0x0", "0"}));
    EXPECT_EQ(dialog.m_rowBytesText, "16");
    EXPECT_EQ(dialog.m_offsetBytesText, "12");
    EXPECT_EQ(dialog.m_startAddressText, "0x0");
    EXPECT_EQ(dialog.m_lengthText, "0");
    EXPECT_EQ(dialog.m_scrollPos, 0);
}

// OK hands the texts back unchecked: neither "not a number" nor a length of -1 keeps the dialog
// open. Judging the values is left to the caller.
TEST(OptionDlg, OkReturnsTheEditedTextsAsTheyStand) {
    COptionDlg dialog;
    dialog.m_disableMask = 0;
    AnswerNextModal([&](QWidget*) {
        Field(dialog, IDC_ROW_BYTES)->setText("0x20");
        Field(dialog, IDC_OFFSET_BYTES)->setText("not a number");
        Field(dialog, IDC_START_ADDRESS)->setText("0x100");
        Field(dialog, IDC_LENGTH)->setText("-1");
        ClickButton(dialog, res::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), res::IDOK);
    EXPECT_EQ(dialog.m_rowBytesText, "0x20");
    EXPECT_EQ(dialog.m_offsetBytesText, "not a number");
    EXPECT_EQ(dialog.m_startAddressText, "0x100");
    EXPECT_EQ(dialog.m_lengthText, "-1");
}

TEST(OptionDlg, CancelKeepsTheTextsItStartedWith) {
    COptionDlg dialog;
    dialog.m_disableMask = 12;
    AnswerNextModal([&](QWidget*) {
        Field(dialog, IDC_ROW_BYTES)->setText("99");
        ClickButton(dialog, res::IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), res::IDCANCEL);
    // The typed 99 is lost, because the fields are not copied back to the members on Cancel.
    EXPECT_EQ(dialog.m_rowBytesText, "16");
}

struct TabCase {
    int32_t mask;
    std::vector<int32_t> visits;  // from OK, one Tab each, back to OK
};

class OptionDlgTabOrder : public testing::TestWithParam<TabCase> {};

TEST_P(OptionDlgTabOrder, TabVisitsTheControlsInTemplateOrder) {
    COptionDlg dialog;
    dialog.m_disableMask = GetParam().mask;
    std::vector<int32_t> visits;
    AnswerNextModal([&](QWidget*) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        visits.push_back(FocusedId(dialog));
        // The list holds the starting control too, so it takes one Tab fewer than it has entries:
        // six for mask 0, four for mask 12. A stop on the scroll bar would show up as well, since
        // FocusedId knows its id.
        for (size_t i = 1; i < GetParam().visits.size(); ++i) {
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            visits.push_back(FocusedId(dialog));
        }
        static_cast<QDialog&>(dialog).reject();
    });
    dialog.DoModal();
    EXPECT_EQ(visits, GetParam().visits);
}

INSTANTIATE_TEST_SUITE_P(Masks, OptionDlgTabOrder,
                         testing::Values(TabCase{0,
                                                 {res::IDOK, res::IDCANCEL, IDC_ROW_BYTES,
                                                  IDC_OFFSET_BYTES, IDC_LENGTH, IDC_START_ADDRESS,
                                                  res::IDOK}},
                                         TabCase{12,
                                                 {res::IDOK, res::IDCANCEL, IDC_ROW_BYTES,
                                                  IDC_OFFSET_BYTES, res::IDOK}}),
                         [](const auto& info) { return "Mask" + std::to_string(info.param.mask); });

TEST(OptionDlg, ScrollBarIsBoundAndStaysAtZeroWhenClicked) {
    COptionDlg dialog;
    dialog.m_disableMask = 12;
    AnswerNextModal([&](QWidget*) {
        auto* bar = qobject_cast<QScrollBar*>(dialog.GetDlgItem(IDC_DUMP_SCROLL));
        ASSERT_NE(bar, nullptr);
        // Two pixels from the right edge, where a horizontal bar usually has its arrow. Both this
        // click and the Right key would move a bar that had room to move.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, bar->height() / 2));
        QTest::keyClick(bar, Qt::Key_Right);
        ClickButton(dialog, res::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), res::IDOK);
    ASSERT_NE(dialog.m_scrollBar, nullptr);
    EXPECT_EQ(dialog.m_scrollBar, dialog.GetDlgItem(IDC_DUMP_SCROLL));
    EXPECT_EQ(dialog.m_scrollBar->orientation(), Qt::Horizontal);
    EXPECT_EQ(dialog.m_scrollBar->value(), 0);
    EXPECT_EQ(dialog.m_scrollPos, 0);
    EXPECT_EQ(dialog.windowTitle(), "Option");
}

}  // namespace
}  // namespace velmora
