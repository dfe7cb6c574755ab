/*
 * Checks who owns the pixels of a PixelCanvas when it is copied, assigned or moved, for canvases
 * that allocate their memory and for canvases laid over memory of the caller. The tests draw with
 * SetPixel, then compare everything PixelsOf reads back with a Picture built by hand. Raw pointers
 * from Pixels() show whether memory was handed over or duplicated.
 */
#include "base/pixel_canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace velmora {
namespace {

static_assert(std::is_copy_constructible_v<PixelCanvas>);
static_assert(std::is_copy_assignable_v<PixelCanvas>);
static_assert(std::is_nothrow_move_constructible_v<PixelCanvas>);
static_assert(std::is_nothrow_move_assignable_v<PixelCanvas>);

// A COLORREF holds red in its lowest byte and blue in its third.
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kBlue = 0x00FF0000;

// Every pixel, row by row, as the canvas reports it.
std::vector<COLORREF> PixelsOf(const PixelCanvas& canvas) {
    std::vector<COLORREF> pixels;
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        for (int32_t x = 0; x < canvas.Width(); ++x)
            pixels.push_back(canvas.GetPixel(x, y));
    }
    return pixels;
}

// A white picture of width x height with the given pixels set.
struct SetPixel {
    int32_t x, y;
    COLORREF colour;
};
// Counts on a new canvas being white, as the tests don't clear one they have just made.
std::vector<COLORREF> Picture(int32_t width, int32_t height, std::vector<SetPixel> set) {
    std::vector<COLORREF> pixels(static_cast<size_t>(width * height), kWhite);
    for (const SetPixel& p : set)
        pixels[static_cast<size_t>(p.y * width + p.x)] = p.colour;
    return pixels;
}

// Takes a non-const reference because it also draws: on an empty canvas drawing must do nothing,
// and reading gives the value for a pixel outside.
void ExpectEmpty(PixelCanvas& canvas) {
    EXPECT_EQ(canvas.Width(), 0);
    EXPECT_EQ(canvas.Height(), 0);
    EXPECT_EQ(canvas.Pixels(), nullptr);
    canvas.SetPixel(0, 0, kRed);
    canvas.FillSolidRect(0, 0, 4, 4, kRed);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(PixelCanvasCopyTest, ACopyOutlivesItsSourceAndKeepsItsPixels) {
    auto source = std::make_unique<PixelCanvas>(4, 3);
    source->SetPixel(1, 1, kRed);
    PixelCanvas copy = *source;
    // Freed before the copy is used, so a copy that shared the memory would now draw into a dead
    // buffer.
    source.reset();
    copy.SetPixel(2, 1, kBlue);
    EXPECT_EQ(PixelsOf(copy), Picture(4, 3, {{1, 1, kRed}, {2, 1, kBlue}}));
}

TEST(PixelCanvasCopyTest, ACopyOfCallerOwnedPixelsOwnsItsOwn) {
    // Rows of 3 pixels in rows of 5, the last two of each row outside the picture.
    constexpr uint32_t kPadding = 0x12345678;
    std::vector<uint32_t> memory(5 * 2, kPadding);
    PixelCanvas borrowed(memory.data(), 3, 2, 5);
    // Turns only the visible words white: 0 to 2 and 5 to 7. Words 3, 4, 8 and 9 are padding and
    // must keep their value.
    borrowed.FillSolidRect(0, 0, 3, 2, kWhite);
    borrowed.SetPixel(0, 1, kRed);

    PixelCanvas copy = borrowed;
    EXPECT_NE(copy.Pixels(), memory.data());
    // The copy packs its rows, dropping the stride of 5.
    EXPECT_EQ(copy.Stride(), 3);
    copy.SetPixel(2, 0, kBlue);
    borrowed.SetPixel(1, 1, kBlue);

    EXPECT_EQ(PixelsOf(copy), Picture(3, 2, {{0, 1, kRed}, {2, 0, kBlue}}));
    EXPECT_EQ(PixelsOf(borrowed), Picture(3, 2, {{0, 1, kRed}, {1, 1, kBlue}}));
    EXPECT_EQ(memory[3], kPadding);
    EXPECT_EQ(memory[9], kPadding);
}

TEST(PixelCanvasCopyTest, AssignmentReplacesTheSizeAndSurvivesItself) {
    PixelCanvas source(2, 2);
    source.SetPixel(1, 0, kRed);
    // Starts with another shape, so a stale width or height would show.
    PixelCanvas target(5, 1);
    target = source;
    source.SetPixel(0, 0, kBlue);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 2);
    EXPECT_EQ(PixelsOf(target), Picture(2, 2, {{1, 0, kRed}}));

    // Assigning through a reference makes a self-assignment without the compiler warning that the
    // direct form can draw.
    PixelCanvas& alias = target;
    target = alias;
    EXPECT_EQ(PixelsOf(target), Picture(2, 2, {{1, 0, kRed}}));
}

TEST(PixelCanvasMoveTest, TheMovedToCanvasTakesThePixelsAndTheSourceIsEmpty) {
    PixelCanvas source(3, 2);
    source.SetPixel(2, 1, kRed);
    const uint32_t* pixels = source.Pixels();

    PixelCanvas moved(std::move(source));
    // The same address proves that the buffer changed hands and was not copied.
    EXPECT_EQ(moved.Pixels(), pixels);
    EXPECT_EQ(PixelsOf(moved), Picture(3, 2, {{2, 1, kRed}}));
    ExpectEmpty(source);

    PixelCanvas assigned(1, 1);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Pixels(), pixels);
    EXPECT_EQ(PixelsOf(assigned), Picture(3, 2, {{2, 1, kRed}}));
    ExpectEmpty(moved);

    // A moved-from canvas is an ordinary one: it takes a new picture.
    moved = PixelCanvas(1, 2);
    EXPECT_EQ(PixelsOf(moved), Picture(1, 2, {}));
}

TEST(PixelCanvasMoveTest, AMovedCanvasOfCallerOwnedPixelsStillDrawsIntoThem) {
    // The caller's memory holds stored words, not COLORREFs, so values written or compared
    // directly go through ToStored.
    std::vector<uint32_t> memory(4, PixelCanvas::ToStored(kWhite));
    PixelCanvas borrowed(memory.data(), 2, 2, 2);
    PixelCanvas moved = std::move(borrowed);
    moved.SetPixel(1, 1, kRed);
    EXPECT_EQ(moved.Pixels(), memory.data());
    // Pixel (1, 1) with a stride of 2 is word 1 * 2 + 1 = 3.
    EXPECT_EQ(memory[3], PixelCanvas::ToStored(kRed));
    ExpectEmpty(borrowed);
}

}  // namespace
}  // namespace velmora
