// The README's "What it does not do" names, as ids or `word.*` patterns in backticks, exactly the commands whose
// rows have no handler in this build: nothing unbuilt goes unmentioned, and nothing built is said to be missing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "zelto/engine/catalogue.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

std::string readme_section() {
    std::ifstream f(std::string(ZELTO_SOURCE_DIR) + "/README.md");
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("## What it does not do\n");
    if (start == std::string::npos) return {};
    const std::size_t end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "plugin.directory.*" covers every id below "plugin.directory."; a plain id covers itself.
bool covers(const std::string& name, std::string_view id) {
    if (name.ends_with(".*")) return id.starts_with(std::string_view(name).substr(0, name.size() - 1));
    return id == name;
}

TEST(Readme, NamesExactlyTheCommandsWithoutAHandler) {
    const std::string section = readme_section();
    ASSERT_FALSE(section.empty()) << "README.md has no \"What it does not do\" section";
    std::set<std::string> patterns;
    const std::regex pattern("`([a-z][A-Za-z0-9]*(?:(?:\\.[a-z][A-Za-z0-9]*)+(?:\\.\\*)?|\\.\\*))`");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), pattern); it != std::sregex_iterator(); ++it)
        patterns.insert((*it)[1].str());

    std::set<std::string> used;
    for (const CommandSpec& row : engine_commands()) {
        bool said = false;
        for (const std::string& p : patterns) {
            if (!covers(p, row.id)) continue;
            said = true;
            if (row.handler != nullptr) ADD_FAILURE() << "`" << p << "` is said to be missing, but " << row.id << " runs";
            used.insert(p);
        }
        if (row.handler == nullptr && !said) ADD_FAILURE() << row.id << " has no handler and the README does not say so";
    }
    for (const std::string& p : patterns)
        if (!used.contains(p)) ADD_FAILURE() << "`" << p << "` names no command";
}

}  // namespace
}  // namespace zelto
