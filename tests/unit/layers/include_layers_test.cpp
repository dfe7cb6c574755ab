#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Which folders a folder's files may include, lowest layers first; its own folder always.
// An arrow never runs upwards: shared infrastructure (base, res) uses no feature, the core
// (rip) uses no feature, the command line sits above the features and the application above
// everything.
const std::map<std::string, std::set<std::string>> kAllowedIncludes = {
    {"res", {}},
    {"base", {}},
    {"rip", {"base", "res"}},
    {"widgets", {"base", "res"}},
    {"bitcolumns", {"base", "res", "widgets"}},
    {"dialogs", {"base", "res", "rip", "widgets"}},
    // The view's bit-column command opens the bit-column viewer.
    {"view", {"base", "res", "rip", "widgets", "bitcolumns"}},
    // Ink statistics compose their overlay onto the view's picture.
    {"stats", {"base", "res", "rip", "widgets", "view"}},
    // The cursor readout follows the view's pointer and state.
    {"probe", {"base", "res", "rip", "widgets", "view"}},
    // Separations in and out, the thumbnail's picture and the fast PNG.
    {"interop", {"base", "res", "rip", "view"}},
    // The comparison draws its difference picture with the view's plotter.
    {"compare", {"base", "res", "rip", "widgets", "view"}},
    {"cli",
     {"base", "res", "rip", "widgets", "bitcolumns", "dialogs", "view", "stats", "probe", "interop",
      "compare"}},
    {"app",
     {"base", "res", "rip", "widgets", "bitcolumns", "dialogs", "view", "stats", "probe", "cli",
      "interop", "compare"}},
};

struct IncludeEdge {
    std::string file;  // relative to the source tree
    std::string from;
    std::string to;
};

// The folder of a project file: the first component under src/, or "res".
std::string FolderOf(const fs::path& relative) {
    auto part = relative.begin();
    if (*part == "res")
        return "res";
    ++part;
    return part == relative.end() ? std::string() : part->string();
}

std::vector<IncludeEdge> ReadIncludeEdges(const fs::path& root, std::vector<std::string>& unknown) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]+")");
    std::vector<IncludeEdge> edges;
    for (const char* top : {"src", "res"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() ||
                (path.extension() != ".h" && path.extension() != ".cpp"))
                continue;
            const fs::path relative = fs::relative(path, root);
            const std::string from = FolderOf(relative);
            if (!kAllowedIncludes.contains(from)) {
                unknown.push_back(relative.string());
                continue;
            }
            std::ifstream in(path);
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                if (std::regex_search(line, match, include))
                    edges.push_back({relative.string(), from, match[1].str()});
            }
        }
    }
    return edges;
}

TEST(IncludeLayersTest, EveryIncludeFollowsAnAllowedEdge) {
    std::vector<std::string> unknown;
    const std::vector<IncludeEdge> edges = ReadIncludeEdges(VELMORA_SOURCE_DIR, unknown);
    // A reader that finds nothing would pass any tree.
    ASSERT_GT(edges.size(), 100u);
    EXPECT_TRUE(unknown.empty()) << "files in a folder without a row in the table, first: "
                                 << (unknown.empty() ? "" : unknown.front());
    for (const IncludeEdge& edge : edges) {
        if (edge.to == edge.from)
            continue;
        const auto& allowed = kAllowedIncludes.at(edge.from);
        EXPECT_TRUE(allowed.contains(edge.to))
            << edge.file << " includes a header of " << edge.to << "/, an edge " << edge.from
            << " -> " << edge.to << " that the layer table does not allow";
    }
}

}  // namespace
}  // namespace velmora
