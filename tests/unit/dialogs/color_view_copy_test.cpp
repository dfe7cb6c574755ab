/*
 * Checks the document's layout and header commands against a fake user interaction. The fake
 * records in layoutShown what the layout command displays, and its layoutAnswer callback plays the
 * user, editing the values in place and returning true for OK or false for Cancel. Tests give a
 * document telling values, run a command, then compare snapshots of its state and the changes a
 * listener received. Others call the two copy functions directly for the limits of Left, or open a
 * small RIP file and compose pictures to see what the values do to the drawing.
 */
#include "dialogs/color_view_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/pixel_canvas.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "res/messages.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "view/compose.h"

namespace velmora {
namespace {

using test::FakeUserInteraction;

// Everything the layout command may change or must leave alone.
struct LayoutState {
    // The arrays are copied by value, so a snapshot taken before a command keeps the old numbers
    // while the document changes.
    std::array<int32_t, MAX_CHANNELS> visible, left, top, offsetX, offsetY;
    int32_t widthBytes, height, stepX, stepY;
    // Compares every member, so a field added here takes part in all snapshot comparisons at once.
    bool operator==(const LayoutState&) const = default;
};

// The braces fill LayoutState by position. Neighbouring members share a type, so a swapped pair
// would still compile; keep this order in step with the struct.
LayoutState StateOf(const CVELMORADoc& doc) {
    return {doc.m_channelVisible, doc.m_regionLeft,  doc.m_regionTop,
            doc.m_viewOffsetX,    doc.m_viewOffsetY, doc.m_regionWidthBytes,
            doc.m_regionHeight,   doc.m_scrollStepX, doc.m_scrollStepY};
}

// A document whose every field differs from the fresh one, so a copy in the wrong place shows.
void FillDistinctly(CVELMORADoc& doc) {
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        doc.m_channelVisible[slot] = slot % 3 == 0 ? 0 : 1;
        // Multiples of 8 survive the division by 8 for the dialog: slot 2 holds 24, shows 3 and
        // stores 24 again.
        doc.m_regionLeft[slot] = 8 * (slot + 1);
        doc.m_regionTop[slot] = 100 + slot;
        doc.m_viewOffsetX[slot] = -(slot + 1);
        doc.m_viewOffsetY[slot] = 50 + slot;
    }
    doc.m_regionWidthBytes = 33;
    doc.m_regionHeight = 44;
    doc.m_scrollStepX = 7;
    doc.m_scrollStepY = 9;
}

TEST(ChannelLayout, AFreshDocumentShowsItsInitialValues) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    doc.OnChannelLayout();
    ASSERT_EQ(ui.layoutShown.size(), 1u);
    const ColorViewValues& shown = ui.layoutShown[0];
    for (int32_t check : {shown.checkK, shown.checkC, shown.checkM, shown.checkY, shown.checkLC,
                          shown.checkLM, shown.checkR1, shown.checkR2})
        EXPECT_EQ(check, 1);
    for (int32_t row = 0; row < 6; ++row) {
        EXPECT_EQ(shown.left[row], 0);
        EXPECT_EQ(shown.top[row], 0);
    }
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        EXPECT_EQ(shown.offsetX[slot], 0);
        EXPECT_EQ(shown.offsetY[slot], 0);
    }
    EXPECT_EQ(shown.xScroll, 1000);
    EXPECT_EQ(shown.yScroll, 500);
    EXPECT_EQ(shown.widthBytes, 220);
    EXPECT_EQ(shown.height, 800);
}

TEST(ChannelLayout, ShowsEveryFieldFromItsOwnSlot) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    FillDistinctly(doc);
    doc.OnChannelLayout();
    ASSERT_EQ(ui.layoutShown.size(), 1u);
    const ColorViewValues& shown = ui.layoutShown[0];
    // The position in this array is the slot expected for each check, from checkK at 0 to checkR2
    // at 7.
    const int32_t bySlot[] = {shown.checkK,  shown.checkC,  shown.checkM,  shown.checkY,
                              shown.checkLC, shown.checkLM, shown.checkR1, shown.checkR2};
    for (int32_t slot = 0; slot < 8; ++slot)
        EXPECT_EQ(bySlot[slot], doc.m_channelVisible[slot]) << "slot " << slot;
    for (int32_t row = 0; row < 6; ++row) {
        EXPECT_EQ(shown.left[row], row + 1);
        EXPECT_EQ(shown.top[row], 100 + row);
    }
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        EXPECT_EQ(shown.offsetX[slot], -(slot + 1));
        EXPECT_EQ(shown.offsetY[slot], 50 + slot);
    }
    EXPECT_EQ(shown.widthBytes, 33);
    EXPECT_EQ(shown.height, 44);
    EXPECT_EQ(shown.xScroll, 7);
    EXPECT_EQ(shown.yScroll, 9);
}

struct CheckCase {
    const char* name;
    int32_t ColorViewValues::*member;
    int32_t slot;
};

class ClearingOneCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ClearingOneCheck, HidesExactlyItsSlot) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    // GetParam is static in googletest, so the lambda needs no capture. Returning true makes the
    // command store the values.
    ui.layoutAnswer = [](ColorViewValues& values) {
        values.*GetParam().member = 0;
        return true;
    };
    doc.OnChannelLayout();
    // Runs past the eight slots that have a check, so a write into slot 8 or above is noticed too.
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot)
        EXPECT_EQ(doc.m_channelVisible[slot], slot == GetParam().slot ? 0 : 1) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Members, ClearingOneCheck,
                         testing::Values(CheckCase{"K", &ColorViewValues::checkK, 0},
                                         CheckCase{"C", &ColorViewValues::checkC, 1},
                                         CheckCase{"M", &ColorViewValues::checkM, 2},
                                         CheckCase{"Y", &ColorViewValues::checkY, 3},
                                         CheckCase{"LC", &ColorViewValues::checkLC, 4},
                                         CheckCase{"LM", &ColorViewValues::checkLM, 5},
                                         CheckCase{"R1", &ColorViewValues::checkR1, 6},
                                         CheckCase{"R2", &ColorViewValues::checkR2, 7}),
                         test::ByName());

TEST(ChannelLayout, OkStoresWhatWasTypedAndLeavesTheRest) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    test::DocumentChangeRecorder listener;
    // FillDistinctly writes the members directly and notifies nobody, so the recorder holds only
    // what the command sends.
    doc.AddListener(listener);
    FillDistinctly(doc);
    const LayoutState before = StateOf(doc);
    ui.layoutAnswer = [](ColorViewValues& values) {
        for (int32_t row = 0; row < 6; ++row) {
            // Rows 0 to 5 become -20, -10, 0, 10, 20 and 30, covering both signs and zero; row 0
            // must end up as -160 in the document.
            values.left[row] = 10 * row - 20;
            values.top[row] = 1000 + row;
        }
        for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
            values.offsetX[slot] = 200 + slot;
            values.offsetY[slot] = -200 - slot;
        }
        // These two edits must have no effect: the document keeps 33 and 44.
        values.widthBytes = 5;
        values.height = 6;
        // Negative and zero steps are stored as typed, without clamping.
        values.xScroll = -3;
        values.yScroll = 0;
        return true;
    };
    doc.OnChannelLayout();

    // Starting from the old state makes every field not assigned below one that must stay as it
    // was.
    LayoutState expected = before;
    for (int32_t row = 0; row < 6; ++row) {
        expected.left[row] = 8 * (10 * row - 20);
        expected.top[row] = 1000 + row;
    }
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        expected.offsetX[slot] = 200 + slot;
        expected.offsetY[slot] = -200 - slot;
    }
    expected.stepX = -3;
    expected.stepY = 0;
    // Width(BYTE) and Height are shown only; Left/Top of slots 6 to 11 and the visibility of
    // slots 8 to 11 have no control.
    EXPECT_EQ(StateOf(doc), expected);
    EXPECT_EQ(listener.changes, std::vector{DocumentChange::LayoutChanged});
}

// The round trip is lossless here because FillDistinctly uses multiples of 8 for Left; a Left of
// 17 would show as 2, which stands for 16.
TEST(ChannelLayout, OkWithoutChangesKeepsEverythingAndStillUpdatesTheViews) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    test::DocumentChangeRecorder listener;
    doc.AddListener(listener);
    FillDistinctly(doc);
    const LayoutState before = StateOf(doc);
    ui.layoutAnswer = [](ColorViewValues&) { return true; };
    doc.OnChannelLayout();
    EXPECT_EQ(StateOf(doc), before);
    EXPECT_EQ(listener.changes, std::vector{DocumentChange::LayoutChanged});
}

TEST(ChannelLayout, CancelAfterEditingEverythingChangesNothing) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    test::DocumentChangeRecorder listener;
    doc.AddListener(listener);
    FillDistinctly(doc);
    const LayoutState before = StateOf(doc);
    ui.layoutAnswer = [](ColorViewValues& values) {
        values = ColorViewValues{};
        // Left of slot 0 was shown as 1 and the X offset of slot 11 as -12, so either 99 would
        // stand out if it were stored.
        values.left[0] = 99;
        values.offsetX[11] = 99;
        return false;
    };
    doc.OnChannelLayout();
    EXPECT_EQ(StateOf(doc), before);
    EXPECT_TRUE(listener.changes.empty());
}

// One pair of numbers used in both directions: LeftShown goes from inDocument to shown, LeftStored
// from shown to inDocument.
struct LeftCase {
    int32_t inDocument;
    int32_t shown;
};

class LeftShown : public testing::TestWithParam<LeftCase> {};

// Division truncates toward zero; for the multiples of 8 that the dialog stores it is exact.
TEST_P(LeftShown, IsTheDocumentsValueOverEight) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    doc.m_regionLeft[2] = GetParam().inDocument;
    ColorViewValues values;
    CopyDocumentToColorView(doc, values);
    EXPECT_EQ(values.left[2], GetParam().shown);
}

// 17 / 8 gives 2 and -17 / 8 gives -2, not -3. The extremes pin the limits: 2147483640 / 8 is
// 268435455, and the lowest int32_t over 8 is -268435456.
INSTANTIATE_TEST_SUITE_P(Values, LeftShown,
                         testing::Values(LeftCase{24, 3}, LeftCase{-8, -1}, LeftCase{17, 2},
                                         LeftCase{-17, -2}, LeftCase{2147483640, kMaxRegionLeft},
                                         LeftCase{std::numeric_limits<int32_t>::min(),
                                                  kMinRegionLeft}),
                         [](const auto& info) {
                             return "Left" +
                                    test::TextCaseName(std::to_string(info.param.inDocument));
                         });

class LeftStored : public testing::TestWithParam<LeftCase> {};

TEST_P(LeftStored, IsEightTimesTheTypedValue) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ColorViewValues values;
    // Loading the values first leaves left[5] as the only field in which they depart from the
    // document.
    CopyDocumentToColorView(doc, values);
    values.left[5] = GetParam().shown;
    CopyColorViewToDocument(values, doc);
    EXPECT_EQ(doc.m_regionLeft[5], GetParam().inDocument);
    CopyDocumentToColorView(doc, values);
    EXPECT_EQ(values.left[5], GetParam().shown);
}

// Each inDocument is a multiple of 8, since storing yields nothing else. One step above the upper
// limit, 268435456 * 8 is 2147483648 and no longer fits int32_t.
INSTANTIATE_TEST_SUITE_P(Values, LeftStored,
                         testing::Values(LeftCase{24, 3}, LeftCase{-8, -1}, LeftCase{0, 0},
                                         LeftCase{2147483640, kMaxRegionLeft},
                                         LeftCase{std::numeric_limits<int32_t>::min(),
                                                  kMinRegionLeft}),
                         [](const auto& info) {
                             return "Left" +
                                    test::TextCaseName(std::to_string(info.param.inDocument));
                         });

class ChannelLayoutWithFile : public testing::Test {
  protected:
    void SetUp() override {
        test::RipFileBuilder builder(2, 4, 6);
        // One dot of K and a short stroke of C, apart from each other.
        builder.SetDot(0, 1, 1);
        for (int32_t dot = 10; dot < 14; ++dot)
            builder.SetDot(1, 3, dot);
        builder.WriteTo(m_path);
    }

    void RunLayout(std::function<void(ColorViewValues&)> edit) {
        // edit is captured by value because the callback stays installed in m_ui after this method
        // returns; a reference would dangle if the command ran again.
        m_ui.layoutAnswer = [edit](ColorViewValues& values) {
            edit(values);
            return true;
        };
        m_doc.OnChannelLayout();
    }

    PixelCanvas Compose(float zoom) {
        PixelCanvas canvas(64, 24);
        ComposeChannelView(m_doc, ViewState{0, 0, zoom}, canvas);
        return canvas;
    }

    // Members are built in this order: m_path needs m_dir, and m_doc takes a reference to m_ui,
    // which must therefore exist before it and outlive it.
    test::TempDir m_dir;
    std::string m_path = m_dir.File("two.rip");
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
};

// The open still returns true; the trouble with the negative Left reaches the user only as the
// last message.
TEST_F(ChannelLayoutWithFile, ANegativeLeftMakesTheNextOpenEndWithError1) {
    RunLayout([](ColorViewValues& values) { values.left[0] = -1; });
    EXPECT_EQ(m_doc.m_regionLeft[0], -8);
    EXPECT_TRUE(m_doc.OpenRipFile(m_path));
    ASSERT_FALSE(m_ui.messages.empty());
    EXPECT_EQ(m_ui.messages.back(), kMsgError1);
}

// How many pixels of `colour` the picture holds.
int32_t CountColour(const PixelCanvas& canvas, COLORREF colour) {
    int32_t count = 0;
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        for (int32_t x = 0; x < canvas.Width(); ++x)
            count += canvas.GetPixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

TEST_F(ChannelLayoutWithFile, ClearingKStopsDrawingSlotZeroUntilItIsCheckedAgain) {
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    // Without this guard the zero count below would also hold for a picture that never drew K.
    ASSERT_GT(CountColour(Compose(1.0f), kChannelColors[0]), 0);
    RunLayout([](ColorViewValues& values) { values.checkK = 0; });
    const PixelCanvas hidden = Compose(1.0f);
    EXPECT_EQ(CountColour(hidden, kChannelColors[0]), 0);
    EXPECT_GT(CountColour(hidden, kChannelColors[1]), 0);
    RunLayout([](ColorViewValues& values) { values.checkK = 1; });
    EXPECT_GT(CountColour(Compose(1.0f), kChannelColors[0]), 0);
}

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class OffsetOfC : public ChannelLayoutWithFile, public testing::WithParamInterface<float> {};

TEST_P(OffsetOfC, MovesCFourScreenPixelsRightWhateverTheZoom) {
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    const float zoom = GetParam();
    const PixelCanvas unshifted = Compose(zoom);
    // The 4 counts screen pixels and is not scaled: scaling would move C by 2 at zoom 0.5 and by
    // 16 at zoom 4.
    RunLayout([](ColorViewValues& values) { values.offsetX[1] = 4; });
    const PixelCanvas shifted = Compose(zoom);
    const COLORREF c = kChannelColors[1];
    // A picture without C would pass the comparisons below without proving anything.
    ASSERT_GT(CountColour(unshifted, c), 0);
    EXPECT_EQ(CountColour(shifted, c), CountColour(unshifted, c));
    for (int32_t y = 0; y < unshifted.Height(); ++y) {
        // Pairs column x with x + 4, so on the 64-pixel canvas x ends at 59. A stray pixel in the
        // first four columns of the shifted picture would upset the count above instead.
        for (int32_t x = 0; x + 4 < unshifted.Width(); ++x) {
            ASSERT_EQ(shifted.GetPixel(x + 4, y) == c, unshifted.GetPixel(x, y) == c)
                << "first difference at x " << x + 4 << ", y " << y;
        }
    }
    // K has no offset and stays where it was.
    for (int32_t y = 0; y < unshifted.Height(); ++y) {
        for (int32_t x = 0; x < unshifted.Width(); ++x) {
            ASSERT_EQ(shifted.GetPixel(x, y) == kChannelColors[0],
                      unshifted.GetPixel(x, y) == kChannelColors[0])
                << "x " << x << ", y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, OffsetOfC, testing::Values(0.5f, 1.0f, 2.0f, 4.0f),
                         [](const auto& info) { return test::ZoomCaseName(info.param); });

TEST(RipHeaderCommand, RunsTheInspectorOnTheFileTheLastOpenChoseAndChangesNothing) {
    test::TempDir dir;
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    test::DocumentChangeRecorder listener;
    doc.AddListener(listener);
    // No file has been opened yet, so this call hands over an empty path.
    doc.OnRipHeader();
    const std::string accepted = dir.File("a.rip");
    test::RipFileBuilder(2, 10, 3).WriteTo(accepted);
    ASSERT_TRUE(doc.OpenRipFile(accepted));
    doc.OnRipHeader();
    // A refused header is what the user wants to see, so the inspector takes the refused file
    // while the document keeps the accepted one.
    const std::string refused = dir.File("refused.rip");
    // 47 bytes is one short of the 48-byte header, so the open refuses the file.
    test::RipFileBuilder(2, 10, 3).WriteTo(refused, 47);
    EXPECT_FALSE(doc.OpenRipFile(refused));
    const LayoutState before = StateOf(doc);
    // Drops whatever the opens above recorded, so that only the inspector's own effect is judged.
    listener.changes.clear();
    doc.OnRipHeader();
    EXPECT_EQ(ui.headerDialogPaths, (std::vector<std::string>{"", accepted, refused}));
    EXPECT_EQ(doc.m_ripPath, accepted);
    EXPECT_EQ(StateOf(doc), before);
    EXPECT_TRUE(listener.changes.empty());
}

}  // namespace
}  // namespace velmora
