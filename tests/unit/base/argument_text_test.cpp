// The argument codec at each edge of UTF-8's well-formed ranges: the last value a form may not
// take is escaped byte by byte, the first it may take decodes, and both give back their bytes.
#include <gtest/gtest.h>

#include <string>

#include "base/argument_text.h"

namespace velmora {
namespace {

struct Edge {
    const char* name;
    std::string bytes;
    std::u16string text;  // U+DC80 + b for each byte b that is escaped
};

const Edge kEdges[] = {
    {"last ascii", "\x7f", u"\u007f"},
    {"two-byte form of U+007F", "\xc1\xbf", u"\xdcc1\xdcbf"},
    {"first two-byte", "\xc2\x80", u"\u0080"},
    {"last two-byte", "\xdf\xbf", u"\u07ff"},
    {"three-byte form of U+07FF", "\xe0\x9f\xbf", u"\xdce0\xdc9f\xdcbf"},
    {"first three-byte", "\xe0\xa0\x80", u"\u0800"},
    {"last before the surrogates", "\xed\x9f\xbf", u"\ud7ff"},
    {"first surrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
    {"last surrogate", "\xed\xbf\xbf", u"\xdced\xdcbf\xdcbf"},
    {"first after the surrogates", "\xee\x80\x80", u"\ue000"},
    {"four-byte form of U+FFFF", "\xf0\x8f\xbf\xbf", u"\xdcf0\xdc8f\xdcbf\xdcbf"},
    {"first four-byte", "\xf0\x90\x80\x80", u"\U00010000"},
    {"last code point", "\xf4\x8f\xbf\xbf", u"\U0010ffff"},
    {"one past the last", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
    {"lead byte past F4", "\xf5\x80\x80\x80", u"\xdcf5\xdc80\xdc80\xdc80"},
    {"lead byte FF", "\xff", u"\xdcff"},
    {"a continuation missing, then ascii",
     "\xe0\xa0"
     "a",
     u"\xdce0\xdca0"
     "a"},
};

TEST(ArgumentCodec, DecodesOrEscapesEachEdgeAndGivesBackItsBytes) {
    for (const Edge& edge : kEdges) {
        SCOPED_TRACE(edge.name);
        EXPECT_EQ(ArgumentUtf16(edge.bytes), edge.text);
        EXPECT_EQ(ArgumentBytes(edge.text), edge.bytes);
    }
}

}  // namespace
}  // namespace velmora
