#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmora::test {

// Names each case of a parameterized table by its `name` field, for readable test names:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::Values(...), test::ByName()).
struct ByName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

// A case name for a case that is a text: letters and digits stay, blanks and signs are
// spelled out between underscores ("_Space_", "_Tab_", "_Minus_", "_Plus_", ...), any other
// byte is "_X" and its two hex digits "_", no text at all is "Empty", and digits alone get a
// leading "_" (a name of digits reads as a case's index). Distinct texts give distinct names.
std::string TextCaseName(std::string_view text);

// A case name for a zoom: "Zoom2" for 2, "Zoom1Over4" for 0.25; any zoom that is neither a
// whole number nor the reciprocal of one is named by its text instead.
std::string ZoomCaseName(float zoom);

}  // namespace velmora::test
