// The engine's folders are layered libraries (engine/CMakeLists.txt): a file may include headers
// of its own folder and of the folders its library links, directly or through others, and never
// a header of the shell, the tools or the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// "layer:dep,dep layer:..." into layer -> direct dependencies.
std::map<std::string, std::set<std::string>> LayerOrder() {
    std::map<std::string, std::set<std::string>> order;
    std::istringstream entries(QUILLET_LAYER_ORDER);
    std::string entry;
    while (entries >> entry) {
        const size_t colon = entry.find(':');
        std::set<std::string>& deps = order[entry.substr(0, colon)];
        std::istringstream list(entry.substr(colon + 1));
        std::string dep;
        while (std::getline(list, dep, ','))
            if (!dep.empty()) deps.insert(dep);
    }
    return order;
}

// The folders a layer may include from: itself and everything it links, directly or not.
std::set<std::string> Reachable(const std::map<std::string, std::set<std::string>>& order,
                                const std::string& layer) {
    std::set<std::string> seen{layer};
    std::vector<std::string> todo{layer};
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        auto found = order.find(next);
        if (found == order.end()) continue;
        for (const std::string& dep : found->second)
            if (seen.insert(dep).second) todo.push_back(dep);
    }
    return seen;
}

TEST(EngineLayers, TheOrderIsKnownAndHasNoCycle) {
    const auto order = LayerOrder();
    ASSERT_EQ(order.size(), 10u) << QUILLET_LAYER_ORDER;
    for (const auto& [layer, deps] : order) {
        for (const std::string& dep : deps) {
            EXPECT_TRUE(order.count(dep)) << layer << " links the unknown layer " << dep;
            EXPECT_FALSE(Reachable(order, dep).count(layer))
                << layer << " and " << dep << " tie both ways";
        }
    }
    // The path of a book: containers never build documents or run the writers, parsers never
    // lay out, and nothing below the view knows the view.
    EXPECT_FALSE(Reachable(order, "books").count("dom"));
    EXPECT_FALSE(Reachable(order, "text").count("layout"));
    EXPECT_FALSE(Reachable(order, "graphics").count("layout"));
    // Loading builds documents; laying them out is the view's business, and layout never loads.
    EXPECT_FALSE(Reachable(order, "load").count("layout"));
    EXPECT_FALSE(Reachable(order, "layout").count("load"));
    for (const char* layer :
         {"core", "streams", "text", "graphics", "books", "dom", "css", "load", "layout"})
        EXPECT_FALSE(Reachable(order, layer).count("view")) << layer;
}

TEST(EngineLayers, NoFileIncludesAHeaderOfALayerAboveItsOwn) {
    const auto order = LayerOrder();
    const std::filesystem::path engine = SourceDir() + "/engine";
    const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".inc") continue;
        const std::string relative = std::filesystem::relative(entry.path(), engine).string();
        const std::string layer = relative.substr(0, relative.find('/'));
        if (layer == relative) continue;  // engine/CMakeLists.txt and the like
        ASSERT_TRUE(order.count(layer)) << relative << " is in a folder without a layer";
        const std::set<std::string> allowed = Reachable(order, layer);
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string header = match[1];
            const std::string where = "engine/" + relative + ":" + std::to_string(number) + ": ";
            for (const char* outside : {"shell/", "tools/", "tests/", "wx/", "windows.h"})
                EXPECT_NE(header.rfind(outside, 0), 0u) << where << header;
            if (header.rfind("engine/", 0) != 0) continue;
            const std::string target = header.substr(7, header.find('/', 7) - 7);
            EXPECT_TRUE(allowed.count(target))
                << where << header << ": " << layer << " may not include " << target;
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
