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
// byte is "_X" and its two hex digits "_", and no text at all is "Empty". Distinct texts give
// distinct names.
std::string TextCaseName(std::string_view text);

}  // namespace velmora::test
