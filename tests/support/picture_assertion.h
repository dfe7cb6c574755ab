#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/pixel_canvas.h"

namespace velmora::test {

// The suite's one comparison of pictures: EXPECT_TRUE(SamePicture(actual, expected, "what")).
// Passes when both have the same size and the same colour at every dot (with `tolerance`, when
// R, G and B each differ by at most that much). Otherwise the message
// gives the sizes or the first differing dots in reading order, each as (x, y) with the actual
// and the expected colour as 0x00BBGGRR, and the number of differing dots; and the actual, the
// expected and a difference picture are written as PNG files, whose paths the message gives.
// They go to $VELMORA_TEST_ARTIFACTS, else to velmora-failures/ in the current folder, named
// after the running test, `name` and a count of failures, so a loop keeps every failure.
// The difference picture shows agreeing dots as a light grey of the expected colour and
// differing dots (and, for pictures of different sizes, dots outside either) in pure red.
::testing::AssertionResult SamePicture(const PixelCanvas& actual, const PixelCanvas& expected,
                                       std::string_view name = "picture", int32_t tolerance = 0);

// The folder SamePicture writes into, made when missing.
std::string PictureArtifactsFolder();

}  // namespace velmora::test
