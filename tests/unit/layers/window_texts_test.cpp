/*
 * Looks through the project's C++ sources for text literals that belong with the string tables. A
 * small scanner cuts a source into its literals and skips comments; one test pins it on a fixed
 * line. The other runs it over the headers and .cpp files under src/ and names the first find.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The string and character literals of C++ source `text`, comments left out.
std::vector<std::string> Literals(const std::string& text) {
    std::vector<std::string> literals;
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
        } else if (text.compare(at, 2, "/*") == 0) {
            at = text.find("*/", at);
            // An unclosed comment must leave npos alone, which ends the loop; npos + 2 would wrap
            // round to 1 and scan the text again.
            at = at == std::string::npos ? at : at + 2;
        } else if (text[at] == '"' || text[at] == '\'') {
            const char quote = text[at];
            size_t end = at + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal.
            while (end < text.size() && text[end] != quote)
                end += text[end] == '\\' ? 2 : 1;
            literals.push_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            ++at;
        }
    }
    return literals;
}

TEST(WindowTextsTest, LiteralsSplitOffCommentsAndEscapes) {
    EXPECT_EQ(Literals("f(\"a\\\"b\", 'x'); // \"c\"\n/* \"d\" */ g(\"e\");"),
              (std::vector<std::string>{"a\\\"b", "x", "e"}));
}

// The windows' texts are Chinese and stand with the string tables in res/; a Chinese literal
// anywhere in src/ is a text that went astray.
TEST(WindowTextsTest, NoSourceOutsideResHoldsAChineseText) {
    std::vector<std::string> found;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "src")) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
            continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& literal : Literals(text.str())) {
            for (const char c : literal) {
                // Plain char may be signed: without the cast a UTF-8 byte such as 0xE4 could be
                // negative and never reach 0x80.
                if (static_cast<unsigned char>(c) >= 0x80) {
                    found.push_back(fs::relative(path, VELMORA_SOURCE_DIR).string() + ": \"" +
                                    literal + "\"");
                    break;
                }
            }
        }
    }
    EXPECT_TRUE(found.empty()) << "first: " << (found.empty() ? "" : found.front());
}

}  // namespace
}  // namespace velmora
