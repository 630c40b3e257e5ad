#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/command_modules.hpp"

namespace zelto {
namespace {

// Dotted words, each lower-camel: starts with a lower-case letter, then letters and digits.
bool is_command_id(std::string_view id) {
    int words = 0;
    std::size_t start = 0;
    while (true) {
        auto dot = id.find('.', start);
        auto word = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (word.empty() || !(word[0] >= 'a' && word[0] <= 'z')) return false;
        for (char c : word)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        ++words;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return words >= 2;
}

TEST(Catalogue, EveryModuleRowIsWellFormed) {
    std::set<std::string_view> seen;
    for (const CommandSource& src : engine_command_sources()) {
        auto rows = src.list();
        EXPECT_FALSE(rows.empty()) << src.name;
        for (const CommandSpec& r : rows) {
            EXPECT_TRUE(is_command_id(r.id)) << src.name << ": " << r.id;
            EXPECT_FALSE(r.title.empty()) << r.id;
            EXPECT_FALSE(r.args_help.empty()) << r.id;
            EXPECT_TRUE(seen.insert(r.id).second) << "duplicate " << r.id;
        }
    }
}

TEST(Catalogue, IdRule) {
    EXPECT_TRUE(is_command_id("vector.edit.begin"));
    EXPECT_FALSE(is_command_id("fill"));
    EXPECT_FALSE(is_command_id("Fill.move"));
    EXPECT_FALSE(is_command_id("fill..move"));
    EXPECT_FALSE(is_command_id("fill.move_x"));
}

TEST(Catalogue, LookupIsExactAndKeepsGatheringOrder) {
    const CommandSpec* fm = engine_command_lookup("fill.move");
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->id, "fill.move");
    EXPECT_TRUE(fm->mutates);
    EXPECT_EQ(engine_command_lookup("Fill.move"), nullptr);
    EXPECT_EQ(engine_command_lookup("fill.move "), nullptr);
    EXPECT_EQ(engine_command_lookup(""), nullptr);

    const CommandSpec* presets = engine_command_lookup("image.presets");
    ASSERT_NE(presets, nullptr);
    EXPECT_FALSE(presets->mutates);

    // The listing follows the sources in order, each contiguous.
    std::vector<std::string_view> want;
    for (const CommandSource& src : engine_command_sources())
        for (const CommandSpec& r : src.list()) want.push_back(r.id);
    auto all = engine_commands();
    ASSERT_EQ(all.size(), want.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, want[i]);
        EXPECT_EQ(engine_command_lookup(all[i].id), &all[i]);
    }
    EXPECT_EQ(all.back().id, "file.newFromTemplate");
}

// Each area's file holds exactly the rows of its id word, and each of them reaches the catalogue
// unchanged; every catalogue row belongs to the area of its word.
TEST(Catalogue, AreaFilesHoldTheRowsOfTheirWord) {
    std::set<std::string_view> words;
    std::size_t area_rows = 0;
    for (const CommandArea& area : engine_command_areas()) {
        EXPECT_TRUE(words.insert(area.word).second) << "area listed twice: " << area.word;
        for (const CommandSpec& row : area.rows()) {
            ++area_rows;
            EXPECT_EQ(row.id.substr(0, row.id.find('.')), area.word) << row.id;
            const CommandSpec* listed = engine_command_lookup(row.id);
            ASSERT_NE(listed, nullptr) << row.id << " is in no list function";
            EXPECT_EQ(listed->handler, row.handler) << row.id;
            EXPECT_EQ(listed->title, row.title) << row.id;
            EXPECT_EQ(listed->args_help, row.args_help) << row.id;
            EXPECT_EQ(listed->mutates, row.mutates) << row.id;
        }
    }
    for (const CommandSpec& row : engine_commands())
        EXPECT_TRUE(words.contains(row.id.substr(0, row.id.find('.')))) << row.id << " belongs to no area";
    EXPECT_EQ(engine_commands().size(), area_rows);
}

// The file of an id's word: `fill.add` is written in cmd/fill*.cpp, `shapeBuilder.merge` in
// cmd/shape_builder*.cpp.
TEST(Catalogue, EveryRowIsWrittenInTheFileOfItsWord) {
    std::vector<std::pair<std::string, std::string>> files;  // file name, text
    const std::filesystem::path dir = std::filesystem::path(ZELTO_SOURCE_DIR) / "engine/src/cmd";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), text.str());
    }
    ASSERT_FALSE(files.empty());
    for (const CommandSpec& row : engine_commands()) {
        std::string prefix;
        for (char c : row.id.substr(0, row.id.find('.'))) {
            if (c >= 'A' && c <= 'Z') prefix += '_';
            prefix += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        const std::string written = "{\"" + std::string(row.id) + "\",";
        bool found = false;
        for (const auto& [name, text] : files)
            if (name.starts_with(prefix) && text.find(written) != std::string::npos) found = true;
        EXPECT_TRUE(found) << row.id << " is not written in cmd/" << prefix << "*.cpp";
    }
}

}  // namespace
}  // namespace zelto
