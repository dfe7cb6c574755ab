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
#include "rip/velmora_doc.h"

namespace velmora {
namespace {

using test::AnswerNextModal;
using test::MessageBoxText;

constexpr int32_t kCheckIds[] = {1000, 1001, 1002, 1003, 1004, 1005, 1034, 1035};

std::vector<int32_t> EditIds() {
    std::vector<int32_t> ids;
    for (int32_t id = 1006; id <= 1033; ++id)
        ids.push_back(id);
    return ids;
}

using test::Edit;
using test::Type;

void ClickOk(CColorViewDlg& dialog) {
    QTest::mouseClick(dialog.GetDlgItem(res::IDOK), Qt::LeftButton);
}

// A dialog filled as the layout command fills it from a fresh document.
class ColorViewDlgTest : public testing::Test {
  protected:
    void SetUp() override { CopyDocumentToColorView(m_doc, m_dialog); }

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
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(checked, std::vector<bool>(8, true));
    std::vector<QString> expected(28, QStringLiteral("0"));
    expected[1018 - 1006] = QStringLiteral("220");
    expected[1019 - 1006] = QStringLiteral("800");
    expected[1032 - 1006] = QStringLiteral("1000");
    expected[1033 - 1006] = QStringLiteral("500");
    EXPECT_EQ(texts, expected);
}

TEST_F(ColorViewDlgTest, OkReadsBackTypedValuesAndChecks) {
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, 1006, QStringLiteral("3"));
        Type(m_dialog, 1031, QStringLiteral("-4"));
        Type(m_dialog, 1032, QStringLiteral("250"));
        QTest::mouseClick(m_dialog.GetDlgItem(1004), Qt::LeftButton);
        ClickOk(m_dialog);
    });
    ASSERT_EQ(m_dialog.DoModal(), res::IDOK);
    EXPECT_EQ(m_dialog.m_left[0], 3);
    EXPECT_EQ(m_dialog.m_offsetY[5], -4);
    EXPECT_EQ(m_dialog.m_xScroll, 250);
    EXPECT_EQ(m_dialog.m_checkLC, 0);
    EXPECT_EQ(m_dialog.m_checkK, 1);
}

TEST_F(ColorViewDlgTest, LettersInTopOfRowTwoKeepTheDialogOpenWithTheFocusThere) {
    QString message;
    bool stillOpen = false;
    QWidget* focus = nullptr;
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, 1009, QStringLiteral("ab"));
        AnswerNextModal([&](QWidget* box) {
            message = MessageBoxText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        ClickOk(m_dialog);
        stillOpen = m_dialog.isVisible();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        focus = QApplication::focusWidget();
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(message, QStringLiteral("请输入一个整数。"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, m_dialog.GetDlgItem(1009));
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
        AnswerNextModal([&](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        ClickOk(m_dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        focus = QApplication::focusWidget();
        QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(focus, m_dialog.GetDlgItem(GetParam().reported));
}

INSTANTIATE_TEST_SUITE_P(Pairs, FirstBadField,
                         testing::Values(BadPair{1019, 1018}, BadPair{1030, 1021},
                                         BadPair{1033, 1032}, BadPair{1017, 1019},
                                         BadPair{1006, 1007}),
                         [](const auto& info) {
                             return "Field" + std::to_string(info.param.reported);
                         });

struct LeftCase {
    const char* text;
    bool accepted;
};

class LeftRange : public ColorViewDlgTest, public testing::WithParamInterface<LeftCase> {};

TEST_P(LeftRange, RefusesWhatEightTimesWouldNotHold) {
    QString message;
    int result = 0;
    AnswerNextModal([&](QWidget*) {
        Type(m_dialog, 1016, QString::fromUtf8(GetParam().text));
        if (!GetParam().accepted) {
            AnswerNextModal([&](QWidget* box) {
                message = MessageBoxText(box);
                QTest::keyClick(box, Qt::Key_Return);
            });
        }
        ClickOk(m_dialog);
        if (m_dialog.isVisible())
            QTest::keyClick(&m_dialog, Qt::Key_Escape);
    });
    result = m_dialog.DoModal();
    if (GetParam().accepted) {
        EXPECT_EQ(result, res::IDOK);
        EXPECT_EQ(m_dialog.m_left[5], QString::fromUtf8(GetParam().text).toInt());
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
    const ColorViewValues before = m_dialog;
    AnswerNextModal([&](QWidget*) {
        for (int32_t id : EditIds())
            Type(m_dialog, id, QStringLiteral("77"));
        for (int32_t id : kCheckIds)
            QTest::mouseClick(m_dialog.GetDlgItem(id), Qt::LeftButton);
        QTest::mouseClick(m_dialog.GetDlgItem(res::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(m_dialog.DoModal(), res::IDCANCEL);
    const ColorViewValues& after = m_dialog;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(ColorViewDlgTest, TabWalksTheTemplateOrder) {
    std::vector<QWidget*> walked;
    std::vector<QWidget*> expected;
    for (int32_t id : {res::IDOK, res::IDCANCEL, 1000, 1001, 1002, 1003, 1004, 1005})
        expected.push_back(m_dialog.GetDlgItem(id));
    for (int32_t id : EditIds())
        expected.push_back(m_dialog.GetDlgItem(id));
    for (int32_t id : {1034, 1035, res::IDOK})
        expected.push_back(m_dialog.GetDlgItem(id));
    AnswerNextModal([&](QWidget*) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        for (size_t i = 0; i < expected.size(); ++i) {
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
