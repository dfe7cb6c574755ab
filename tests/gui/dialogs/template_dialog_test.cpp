/*
 * Checks the behaviour of TemplateDialog through TestDialog, a small dialog built from a constant
 * template with controls of several kinds. TestDialog binds its members to the controls in
 * DoDataExchange; UpdateData(false) shows the members, UpdateData(true) reads the controls back,
 * and OK in a modal run does the latter before closing. Tests that need no event loop call
 * UpdateData or the exchange helpers directly, while those about focus, keys and closing go
 * through DoModal with a callback armed beforehand. The remaining tests cover warnings for wrong
 * ids and the conversion of template units to pixels.
 */
#include "widgets/template_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <cmath>
#include <functional>

#include "case_name.h"
#include "gui/gui_test_helpers.h"

namespace velmora {
namespace {

using test::AnswerNextModal;
using test::MessageBoxText;

// The ids are spelled out again as numbers in the expected warning texts, such as 1102 and 1104,
// so a change here has to be made there too.
constexpr int32_t kSignedId = 1100;
constexpr int32_t kUnsignedId = 1101;
constexpr int32_t kTextId = 1102;
constexpr int32_t kDisabledId = 1103;
constexpr int32_t kCheckId = 1104;
constexpr int32_t kScrollId = 1105;
// Includes the tab stop, so the edits built with it take part in the Tab walk unless they are also
// disabled.
constexpr uint32_t kEditStyles = res::kBorder | res::kTabStop | res::kAutoHScroll;

// Template order differs from the order on screen so that the tab order shows which one
// it follows.
constexpr std::array kControls = {
    res::DialogControl{res::IDOK, res::ControlClass::DefPushButton, "OK", 7, 60, 50, 14,
                       res::kTabStop},
    res::DialogControl{res::IDCANCEL, res::ControlClass::PushButton, "Cancel", 63, 60, 50, 14,
                       res::kTabStop},
    res::DialogControl{res::IDC_STATIC, res::ControlClass::Static, "Signed:", 7, 7, 33, 9,
                       res::kNoStyle},
    res::DialogControl{kUnsignedId, res::ControlClass::Edit, "", 45, 20, 41, 12, kEditStyles},
    res::DialogControl{kSignedId, res::ControlClass::Edit, "", 45, 7, 41, 12, kEditStyles},
    res::DialogControl{kDisabledId, res::ControlClass::Edit, "", 90, 7, 31, 12,
                       kEditStyles | res::kDisabled},
    res::DialogControl{kCheckId, res::ControlClass::CheckBox, "Check", 7, 34, 29, 12,
                       res::kTabStop},
    res::DialogControl{kTextId, res::ControlClass::Edit, "", 45, 34, 41, 12, kEditStyles},
    res::DialogControl{kScrollId, res::ControlClass::ScrollBar, "", 7, 48, 41, 9, res::kHorizontal},
};
// The number 900 and the title appear in the expected warnings, and 125 by 80 with the point size
// 10 in the placement test; these have to change together.
constexpr res::DialogTemplate kTestTemplate{900, "Test", 125, 80, "System", 10, kControls};

// Gives the tests a dialog with one member for each kind of exchange. The members are public so
// that a test can set them before showing and inspect them after saving.
class TestDialog : public TemplateDialog {
  public:
    TestDialog() : TemplateDialog(kTestTemplate) {}

    int32_t m_signed = 0;
    uint32_t m_unsigned = 0;
    QString m_text;
    int32_t m_check = 0;
    int32_t m_scroll = 0;
    // Null until the first exchange binds it to the scroll bar, so a test has to run UpdateData or
    // DoModal before using it.
    QScrollBar* m_bar = nullptr;

    // Null when the id is missing or belongs to a control that is not a line edit.
    QLineEdit* Edit(int32_t id) const { return qobject_cast<QLineEdit*>(GetDlgItem(id)); }

  protected:
    // The order is part of what is tested. The signed number comes before the unsigned one, so its
    // message is the one reported when both are bad, and the text comes after both, so a refused
    // number leaves m_text as it was.
    void DoDataExchange(DataExchange& dx) override {
        DDX_Control(dx, kScrollId, m_bar);
        DDX_Text(dx, kSignedId, m_signed);
        DDX_Text(dx, kUnsignedId, m_unsigned);
        DDX_Text(dx, kTextId, m_text);
        DDX_Check(dx, kCheckId, m_check);
        DDX_Scroll(dx, kScrollId, m_scroll);
    }
};

// Saves the dialog's data, answering the validation message when one is expected; returns
// its text.
QString SaveAnsweringMessage(TestDialog& dialog, bool expectMessage, bool& saved) {
    QString message;
    // Arms the answer only when a box is due. Otherwise the poll would outlive this call, with its
    // references to local variables, and could act on a later modal.
    if (expectMessage) {
        AnswerNextModal([&](QWidget* box) {
            message = MessageBoxText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    // The validation box runs its own event loop in here, so the message has been filled in by the
    // time the call returns.
    saved = dialog.UpdateData(true);
    return message;
}

// One text to enter in one of the two number fields, with the expected outcome.
struct NumberCase {
    const char* text;
    bool isUnsignedField;
    bool accepted;
    // 64 bits wide, so it holds both -2147483648 and 4294967295. It is not read for refused texts,
    // which just carry 0.
    int64_t value;
};

class NumberEntry : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberEntry, ParsesDecimalTextOrRefusesItWithTheFieldsMessage) {
    const NumberCase& c = GetParam();
    TestDialog dialog;
    // 77 marks both members, so a refused text can be seen to leave its member untouched.
    dialog.m_signed = 77;
    dialog.m_unsigned = 77;
    // Fills both fields with a valid 77. An empty field is itself refused, so without this the
    // field that is not under test could cause the failure.
    dialog.UpdateData(false);
    dialog.Edit(c.isUnsignedField ? kUnsignedId : kSignedId)->setText(QString::fromUtf8(c.text));
    bool saved = false;
    const QString message = SaveAnsweringMessage(dialog, !c.accepted, saved);
    EXPECT_EQ(saved, c.accepted);
    if (c.accepted) {
        // No answer was armed on this path, so the helper returns the empty string it started
        // with.
        EXPECT_EQ(message, QString());
        if (c.isUnsignedField)
            EXPECT_EQ(dialog.m_unsigned, static_cast<uint32_t>(c.value));
        else
            EXPECT_EQ(dialog.m_signed, static_cast<int32_t>(c.value));
    } else {
        EXPECT_EQ(message, c.isUnsignedField ? QStringLiteral("请输入一个无符号整数。")
                                             : QStringLiteral("请输入一个整数。"));
        // Both branches are widened to 64 bits, since mixing the signed and unsigned members in
        // one conditional would turn a negative value into a large positive one.
        EXPECT_EQ(c.isUnsignedField ? int64_t{dialog.m_unsigned} : int64_t{dialog.m_signed}, 77);
    }
}

// The texts sit on both sides of each limit: 2147483647 is taken and 2147483648 refused,
// 4294967295 is taken and 4294967296 refused. Surrounding spaces, a plus sign and leading zeros
// are allowed, while inner spaces, hexadecimal and trailing letters are not. An unsigned field
// refuses a minus sign even in "-0", whose value would fit.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberEntry,
    testing::Values(
        NumberCase{"42", false, true, 42}, NumberCase{"  -17\t ", false, true, -17},
        NumberCase{"+8", false, true, 8}, NumberCase{"007", false, true, 7},
        NumberCase{"2147483647", false, true, 2147483647},
        NumberCase{"-2147483648", false, true, -2147483648LL},
        NumberCase{"2147483648", false, false, 0}, NumberCase{"-2147483649", false, false, 0},
        NumberCase{"99999999999999999999", false, false, 0}, NumberCase{"", false, false, 0},
        NumberCase{"  ", false, false, 0}, NumberCase{"-", false, false, 0},
        NumberCase{"12a", false, false, 0}, NumberCase{"1 2", false, false, 0},
        NumberCase{"0x10", false, false, 0}, NumberCase{"--1", false, false, 0},
        NumberCase{"4294967295", true, true, 4294967295LL}, NumberCase{" +3 ", true, true, 3},
        NumberCase{"4294967296", true, false, 0}, NumberCase{"-1", true, false, 0},
        NumberCase{"-0", true, false, 0}, NumberCase{"abc", true, false, 0}),
    [](const auto& info) {
        // The prefix tells the two fields apart in the test name. Names within a suite must be
        // unique and made of letters, digits and underscores.
        return (info.param.isUnsignedField ? "Unsigned" : "Signed") +
               test::TextCaseName(info.param.text);
    });

TEST(TemplateDialog, ShowsTheMembersAndReadsEveryKindBack) {
    TestDialog dialog;
    dialog.m_signed = -5;
    // Above 2147483647, so a conversion through a signed 32-bit number would show -294967296
    // instead.
    dialog.m_unsigned = 4000000000u;
    dialog.m_text = QStringLiteral("文字");
    dialog.m_check = 1;
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.Edit(kSignedId)->text(), QStringLiteral("-5"));
    EXPECT_EQ(dialog.Edit(kUnsignedId)->text(), QStringLiteral("4000000000"));
    EXPECT_EQ(dialog.Edit(kTextId)->text(), QStringLiteral("文字"));
    auto* check = qobject_cast<QCheckBox*>(dialog.GetDlgItem(kCheckId));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    // The pointer was set by the exchange in UpdateData(false), not by the test.
    EXPECT_EQ(dialog.m_bar, dialog.GetDlgItem(kScrollId));
    ASSERT_NE(dialog.m_bar, nullptr);
    EXPECT_EQ(dialog.m_bar->orientation(), Qt::Horizontal);

    // Unlike the numbers, a text keeps its leading and trailing spaces when it is read back.
    dialog.Edit(kTextId)->setText(QStringLiteral(" kept as typed "));
    check->setChecked(false);
    dialog.m_bar->setRange(0, 50);
    dialog.m_bar->setValue(30);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_text, QStringLiteral(" kept as typed "));
    EXPECT_EQ(dialog.m_check, 0);
    EXPECT_EQ(dialog.m_scroll, 30);

    // The member's 2 means partly checked, whereas Qt numbers that state 1 and the fully checked
    // one 2. The exchange therefore has to translate the value both ways and cannot just cast it.
    dialog.m_check = 2;
    dialog.UpdateData(false);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_check, 2);
}

// Follows a failed OK from the click to the state left behind: one message, the dialog still open,
// and the bad text focused and selected, ready to be typed over.
TEST(TemplateDialog, OkWithABadFieldReportsTheFirstInExchangeOrderAndStaysOpen) {
    TestDialog dialog;
    QString message;
    bool openAfterMessage = false;
    QWidget* focusAfterMessage = nullptr;
    bool selectedAll = false;
    AnswerNextModal([&](QWidget*) {
        // Both numbers are bad; the signed one comes first in the exchange.
        dialog.Edit(kUnsignedId)->setText(QStringLiteral("-3"));
        dialog.Edit(kSignedId)->clear();
        QTest::keyClicks(dialog.Edit(kSignedId), QStringLiteral("x1"));
        dialog.Edit(kTextId)->setText(QStringLiteral("not stored"));
        // Only one answer is armed. The exchange has to stop after the first refusal, as a second
        // box for the unsigned field would find nothing to close it.
        AnswerNextModal([&](QWidget* box) {
            message = MessageBoxText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.GetDlgItem(res::IDOK), Qt::LeftButton);
        openAfterMessage = dialog.isVisible();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        focusAfterMessage = QApplication::focusWidget();
        // Typing leaves no selection behind, so finding "x1" selected shows that the dialog
        // selected the text after the message.
        selectedAll = dialog.Edit(kSignedId)->selectedText() == QStringLiteral("x1");
        // The failed OK did not end the modal run, so the callback has to, or DoModal would never
        // return.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(message, QStringLiteral("请输入一个整数。"));
    EXPECT_TRUE(openAfterMessage);
    EXPECT_EQ(focusAfterMessage, dialog.GetDlgItem(kSignedId));
    EXPECT_TRUE(selectedAll);
    // The text field held valid input, yet its member is still empty because the exchange ended at
    // the signed number.
    EXPECT_EQ(dialog.m_text, QString());
}

TEST(TemplateDialog, EnterInAFieldPressesTheDefaultButton) {
    TestDialog dialog;
    AnswerNextModal([&](QWidget*) {
        dialog.Edit(kSignedId)->setFocus();
        // The field already shows the member's 0. Without the selection the typed digits would be
        // added to it instead of replacing it.
        dialog.Edit(kSignedId)->selectAll();
        QTest::keyClicks(dialog.Edit(kSignedId), QStringLiteral("12"));
        QTest::keyClick(dialog.Edit(kSignedId), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), res::IDOK);
    // The member has the typed value after the run, so Enter saved the fields as well as closing
    // the dialog.
    EXPECT_EQ(dialog.m_signed, 12);
}

// Uses one dialog twice. The 9 left in the field by the cancelled first run must be overwritten by
// the member's 5 when the second run begins.
TEST(TemplateDialog, EachRunStartsFromTheMembers) {
    TestDialog dialog;
    dialog.m_signed = 5;
    AnswerNextModal([&](QWidget*) {
        dialog.Edit(kSignedId)->setText(QStringLiteral("9"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ASSERT_EQ(dialog.DoModal(), res::IDCANCEL);
    QString shownAgain;
    AnswerNextModal([&](QWidget*) {
        shownAgain = dialog.Edit(kSignedId)->text();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    dialog.DoModal();
    EXPECT_EQ(shownAgain, QStringLiteral("5"));
}

enum class Leave { CancelButton, Escape, CloseBox };

class LeavingWithoutOk : public testing::TestWithParam<Leave> {};

// The 9 typed here is a valid number, so a save on any of these ways out would succeed silently
// and change the member from 5.
TEST_P(LeavingWithoutOk, EndsWithCancelAndExchangesNothing) {
    TestDialog dialog;
    dialog.m_signed = 5;
    AnswerNextModal([&](QWidget*) {
        dialog.Edit(kSignedId)->setText(QStringLiteral("9"));
        switch (GetParam()) {
            case Leave::CancelButton:
                QTest::mouseClick(dialog.GetDlgItem(res::IDCANCEL), Qt::LeftButton);
                break;
            case Leave::Escape:
                QTest::keyClick(dialog.Edit(kSignedId), Qt::Key_Escape);
                break;
            case Leave::CloseBox:
                dialog.close();
                break;
        }
    });
    EXPECT_EQ(dialog.DoModal(), res::IDCANCEL);
    EXPECT_EQ(dialog.m_signed, 5);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingWithoutOk,
                         testing::Values(Leave::CancelButton, Leave::Escape, Leave::CloseBox),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Leave::CancelButton:
                                     return "CancelButton";
                                 case Leave::Escape:
                                     return "Escape";
                                 case Leave::CloseBox:
                                     return "CloseBox";
                             }
                             // Each enumerator returns in the switch; this covers the path the
                             // compiler still sees for a value outside the enumeration.
                             return "";
                         });

// An id the template lacks, or one whose control is of another kind than the helper's, is
// an error in either direction: the helper warns, naming the id and the template, and leaves
// the member alone.
struct MistypedIdCase {
    const char* name;
    // Calls one exchange helper with a wrong id. The test runs it in both directions with a
    // DataExchange of its own, without going through DoDataExchange.
    std::function<void(DataExchange&, TestDialog&)> exchange;
    const char* warning;
};

// Must stay unused in kControls, since the cases rely on the lookup finding nothing.
constexpr int32_t kMissingId = 1199;

class MistypedId : public testing::TestWithParam<MistypedIdCase> {};

TEST_P(MistypedId, WarnsWithTheIdAndTheTemplateAndExchangesNothing) {
    const MistypedIdCase& c = GetParam();
    TestDialog dialog;
    dialog.m_signed = 41;
    dialog.m_check = 1;
    // Both directions use the same members, so a value wrongly copied while saving or showing is
    // still visible in the checks after the loop.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "show");
        // Created anew for each direction, so a count of 1 means one warning for that direction
        // and not one for the two together.
        const test::ExpectQtWarning warning(QString::fromUtf8(c.warning));
        DataExchange dx(dialog, save);
        c.exchange(dx, dialog);
        EXPECT_EQ(warning.Count(), 1);
        // A wrong id is reported as a warning only. Failed() stays false, unlike after input that
        // the user has to correct.
        EXPECT_FALSE(dx.Failed());
    }
    EXPECT_EQ(dialog.m_signed, 41);
    EXPECT_EQ(dialog.m_check, 1);
    // UpdateData was never called, so nothing but the tested helper could have bound the pointer.
    EXPECT_EQ(dialog.m_bar, nullptr);
}

// Built from the template's number and title and from kMissingId, and shared by the cases whose id
// does not exist.
const char kNoControl[] = "Dialog template 900 (\"Test\") has no control 1199 to exchange";

// The first six cases use an id the template lacks, one for each helper or overload. The last two
// name an existing control of the wrong kind, where the warning has to give both the actual and
// the wanted class.
INSTANTIATE_TEST_SUITE_P(
    Helpers, MistypedId,
    testing::Values(
        MistypedIdCase{
            "SignedText",
            [](DataExchange& dx, TestDialog& d) { DDX_Text(dx, kMissingId, d.m_signed); },
            kNoControl},
        MistypedIdCase{
            "UnsignedText",
            [](DataExchange& dx, TestDialog& d) { DDX_Text(dx, kMissingId, d.m_unsigned); },
            kNoControl},
        MistypedIdCase{"Text",
                       [](DataExchange& dx, TestDialog& d) { DDX_Text(dx, kMissingId, d.m_text); },
                       kNoControl},
        MistypedIdCase{
            "Check", [](DataExchange& dx, TestDialog& d) { DDX_Check(dx, kMissingId, d.m_check); },
            kNoControl},
        MistypedIdCase{
            "Scroll",
            [](DataExchange& dx, TestDialog& d) { DDX_Scroll(dx, kMissingId, d.m_scroll); },
            kNoControl},
        MistypedIdCase{
            "Control",
            [](DataExchange& dx, TestDialog& d) { DDX_Control(dx, kMissingId, d.m_bar); },
            kNoControl},
        MistypedIdCase{"CheckOnAnEdit",
                       [](DataExchange& dx, TestDialog& d) { DDX_Check(dx, kTextId, d.m_check); },
                       "Control 1102 of dialog template 900 (\"Test\") is a QLineEdit, not a "
                       "QCheckBox"},
        MistypedIdCase{"ControlOnACheckBox",
                       [](DataExchange& dx, TestDialog& d) { DDX_Control(dx, kCheckId, d.m_bar); },
                       "Control 1104 of dialog template 900 (\"Test\") is a QCheckBox, not a "
                       "QScrollBar"}),
    test::ByName());

// A range check on a mistyped id still refuses the value, and warns that it cannot focus.
TEST(TemplateDialog, RangeCheckOnAMistypedIdWarnsAndStillRefuses) {
    TestDialog dialog;
    DataExchange dx(dialog, true);
    QString message;
    // Armed ahead of the check, which opens its message box and waits for it before returning.
    AnswerNextModal([&](QWidget* box) {
        message = MessageBoxText(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    {
        const test::ExpectQtWarning warning(QString::fromUtf8(kNoControl));
        // The value 12 lies outside 0 to 9, so the check refuses it first and only then needs the
        // control, to give it the focus.
        DDV_MinMaxInt(dx, kMissingId, 12, 0, 9);
    }
    EXPECT_TRUE(dx.Failed());
    EXPECT_EQ(message, QStringLiteral("请输入一个介于 0 和 9 之间的整数。"));
}

TEST(TemplateDialog, FocusStartsOnTheFirstTabStopAndTabFollowsTemplateOrder) {
    TestDialog dialog;
    std::vector<QWidget*> walked;
    AnswerNextModal([&](QWidget*) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Six controls accept Tab, so the seventh reading shows the return to OK. The unsigned
        // field is expected before the signed one although it sits lower on the screen.
        for (int i = 0; i < 7; ++i) {
            walked.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Called through QDialog, where reject is public; it is virtual, so an override would
        // still run.
        static_cast<QDialog&>(dialog).reject();
    });
    dialog.DoModal();
    // The disabled edit and the scroll bar (no tab stop) are skipped; the walk wraps.
    const std::vector<QWidget*> expected = {
        dialog.GetDlgItem(res::IDOK),   dialog.GetDlgItem(res::IDCANCEL),
        dialog.GetDlgItem(kUnsignedId), dialog.GetDlgItem(kSignedId),
        dialog.GetDlgItem(kCheckId),    dialog.GetDlgItem(kTextId),
        dialog.GetDlgItem(res::IDOK)};
    EXPECT_EQ(walked, expected);
}

// Windows rounds x * base / 4 and y * base / 8 to the nearest pixel, halves away from zero.
int32_t Rounded(int32_t units, int32_t base, int32_t divisor) {
    // The division is done in floating point so that halves survive until lround. With 7 units, a
    // base of 6 and a divisor of 4 the result is 10.5, rounded to 11, where integer division would
    // give 10.
    return static_cast<int32_t>(std::lround(double(units) * base / divisor));
}

// Computes the expected pixels on its own from the dialog's actual font, so the test holds on
// machines where that font has different metrics.
TEST(TemplateDialog, PlacesControlsInDialogUnitsOfItsFont) {
    TestDialog dialog;
    const QFontMetrics metrics(dialog.font());
    int32_t letters = 0;
    // Adds up both cases of the alphabet, 52 letters; taking 32 from a lower-case ASCII code gives
    // the capital.
    for (char c = 'a'; c <= 'z'; ++c)
        letters += metrics.horizontalAdvance(QChar(c)) + metrics.horizontalAdvance(QChar(c - 32));
    // The horizontal base is the average letter width rounded to a whole pixel: a total of 340
    // gives 340 / 52 = 6.54, so 7.
    const int32_t baseX = static_cast<int32_t>(std::lround(letters / 52.0));
    const int32_t baseY = metrics.height();
    // With a base of 0 every expected x and width would be 0 as well, and the comparisons would
    // say nothing about the layout.
    ASSERT_GT(baseX, 0);
    EXPECT_EQ(dialog.font().pointSize(), 10);
    for (const res::DialogControl& control : kControls) {
        // Windows resources use this id for labels in general, so it does not identify one control
        // to look up.
        if (control.id == res::IDC_STATIC)
            continue;
        const QRect expected(Rounded(control.x, baseX, 4), Rounded(control.y, baseY, 8),
                             Rounded(control.width, baseX, 4), Rounded(control.height, baseY, 8));
        EXPECT_EQ(dialog.GetDlgItem(control.id)->geometry(), expected) << control.id;
    }
    EXPECT_EQ(dialog.size(), QSize(Rounded(125, baseX, 4), Rounded(80, baseY, 8)));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
}

}  // namespace
}  // namespace velmora
