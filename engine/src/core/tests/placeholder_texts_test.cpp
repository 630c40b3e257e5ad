// Texts that once stood where work was still to come: none is left in the sources, the language files
// or the catalogue, so nothing on screen or in a reply says that something built is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "zelto/engine/catalogue.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

// Written in two pieces so this file does not hold them whole.
const std::string_view kOldTexts[] = {
    "does not include " "it yet",
    "is not part of " "this build",
    "not available " "yet",
    "available in " "this build",
};

TEST(PlaceholderTexts, NoneIsLeftInTheSourcesOrTheCatalogue) {
    namespace fs = std::filesystem;
    const fs::path root(ZELTO_SOURCE_DIR);
    const std::set<std::string> kinds = {".cpp", ".hpp", ".h", ".lang", ".json", ".md", ".txt", ".in", ".sh", ".py", ".cmake"};
    std::size_t read = 0;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        // The build trees hold other projects' sources; the rest is the project's own.
        if (name == "build" || name.starts_with(".")) continue;
        const auto check = [&](const fs::path& file) {
            if (!kinds.contains(file.extension().string()) && file.filename() != "CMakeLists.txt") return;
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            ++read;
            for (std::string_view old : kOldTexts)
                EXPECT_EQ(text.find(old), std::string::npos) << fs::relative(file, root).string() << " says \"" << old << "\"";
        };
        if (top.is_regular_file()) {
            check(top.path());
            continue;
        }
        if (!top.is_directory()) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path()))
            if (e.is_regular_file()) check(e.path());
    }
    EXPECT_GT(read, 0u) << "no source read under " << root;
    for (const CommandSpec& row : engine_commands())
        for (std::string_view old : kOldTexts) {
            EXPECT_EQ(row.title.find(old), std::string_view::npos) << row.id;
            EXPECT_EQ(row.args_help.find(old), std::string_view::npos) << row.id;
        }
}

}  // namespace
}  // namespace zelto
