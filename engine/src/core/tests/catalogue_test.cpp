#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/command_modules.hpp"
#include "wiring/build_parts.hpp"
#include "zelto_test_paths.hpp"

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
            EXPECT_TRUE(r.handler) << r.id << " has no handler";
            EXPECT_TRUE(seen.insert(r.id).second) << "duplicate " << r.id;
        }
    }
}

// The catalogue's order is what clients list and what the palette shows: the rows' ranks must keep
// it exactly as it was written down.
TEST(Catalogue, RowsKeepTheWrittenOrder) {
    std::ifstream in(std::filesystem::path(ZELTO_SOURCE_DIR) / "engine/tests/data/catalogue_order.txt");
    ASSERT_TRUE(in) << "the order file is missing";
    std::vector<std::string> want;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) want.push_back(line);
    auto all = engine_commands();
    ASSERT_EQ(all.size(), want.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].id, want[i]) << i;
}

// Each row says its place once: ranks are unique, and each names a gathering group.
TEST(Catalogue, EveryRowHasItsOwnRankInAGroup) {
    std::set<std::uint32_t> ranks;
    const std::size_t groups = engine_command_sources().size();
    for (const CommandSpec& r : engine_commands()) {
        EXPECT_TRUE(ranks.insert(r.rank).second) << r.id << " shares its rank " << r.rank;
        EXPECT_GE(r.rank / 1000, 1u) << r.id;
        EXPECT_LE(r.rank / 1000, groups) << r.id;
    }
}

// Without a tab the executor refuses what needs a document, in the handlers' own words, and runs
// what does not.
TEST(Catalogue, CommandsWithoutADocument) {
    Engine e;
    ASSERT_EQ(e.active_tab(), nullptr);
    // The executor's refusal, or the handler's own check (which comes after its arguments).
    for (std::string_view id : {"page.add", "page.list", "variable.list", "view.zoomIn"}) {
        auto r = e.execute(id, Json::object());
        ASSERT_FALSE(r) << id;
        EXPECT_EQ(r.error(), CmdError::no_document()) << id;
    }
    for (std::string_view id : {"page.add", "page.list", "variable.list"})
        EXPECT_TRUE(engine_command_lookup(id)->policy.needs_document) << id;
    for (std::string_view id : {"file.new", "help.about", "pref.keepTool", "tool.hand", "doc.list"})
        EXPECT_FALSE(engine_command_lookup(id)->policy.needs_document) << id;
    EXPECT_TRUE(e.execute("help.about", Json::object()));
    ASSERT_TRUE(e.execute("file.new", Json::object()));
    EXPECT_NE(e.active_tab(), nullptr);
}

// Every command run without a document, with no arguments and with layer ids (which the target reader
// takes unchecked when there is no tab): none may reach a document it does not have, and each row
// that needs one is refused with the no-document error before its arguments are read.
TEST(Catalogue, EveryCommandWithoutADocument) {
    const Json with_ids = test::args_of({{"ids", Json::array({1})}, {"id", 1}, {"component", 1}, {"x", 0}, {"y", 0}});
    for (const CommandSpec& row : engine_commands()) {
        for (const Json& args : {Json::object(), with_ids}) {
            Engine e;
            auto r = e.execute(row.id, args);
            if (row.policy.needs_document) {
                ASSERT_FALSE(r) << row.id;
                EXPECT_EQ(r.error(), CmdError::no_document()) << row.id << " " << args.dump();
            }
        }
    }
    // Bad arguments to a command that needs a document: the missing document is what is said.
    Engine e;
    for (std::string_view id : {"instance.create", "transform.resize", "component.createMultiple"}) {
        auto r = e.execute(id, test::args_of({{"component", "not an id"}, {"ids", Json::array({1})}}));
        ASSERT_FALSE(r) << id;
        EXPECT_EQ(r.error(), CmdError::no_document()) << id;
    }
}

// The context's tab is the one a handler acts on; a handler that takes just the engine finds its
// own and is never refused for want of one.
TEST(Catalogue, HandlersRunOnTheContextTab) {
    Document doc = new_empty_document("Doc");
    const NodeId a = test::add_rect(doc, 0, 0, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    DocTab& tab = e.tabs()[0];
    tab.selection = {a};

    static const DocTab* seen = nullptr;
    CommandSpec reads_ctx{"test.ctx", "Context", "{}", [](const CmdCtx& ctx, const Json&) -> CmdResult {
                              seen = ctx.tab;
                              return cmd_ok();
                          }};
    EXPECT_TRUE(reads_ctx.run(CmdCtx(e, &tab), Json::object()));
    EXPECT_EQ(seen, &tab);
    seen = nullptr;
    EXPECT_EQ(reads_ctx.run(CmdCtx(e, nullptr), Json::object()).error(), CmdError::no_document());
    EXPECT_EQ(seen, nullptr);
    reads_ctx.policy.needs_document = false;
    EXPECT_TRUE(reads_ctx.run(CmdCtx(e, nullptr), Json::object()));

    CommandSpec reads_engine{"test.engine", "Engine", "{}",
                             [](Engine&, const Json&) -> CmdResult { return Json("own check"); }};
    EXPECT_EQ(reads_engine.run(CmdCtx(e, nullptr), Json::object()).value(), Json("own check"));

    const CmdCtx on_tab(e, &tab), no_tab(e, nullptr);
    EXPECT_EQ(on_tab.target_ids("test.t", Json::object()).value(), std::vector<std::uint64_t>({a}));
    EXPECT_EQ(on_tab.target_ids("test.t", test::args_of({{"ids", Json::array({999})}})).error(),
              CmdError::no_such_node(999));
    EXPECT_EQ(no_tab.target_ids("test.t", Json::object()).error(),
              CmdError::unavailable("test.t", "nothing is selected (pass `ids`)"));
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

// The area folder of each id word (engine/src/areas/<folder>/): the one place that says where a word's rows are
// written. Most words name their own folder's subject; `bool.*` rows sit with the other object edits.
const std::map<std::string_view, std::string_view>& word_folders() {
    static const std::map<std::string_view, std::string_view> kFolders = {
        {"align", "edit"},         {"annotation", "dev"},     {"app", "app"},
        {"arrange", "edit"},       {"bool", "edit"},          {"branch", "versions"},
        {"codeConnect", "dev"},    {"collab", "versions"},    {"command", "app"},
        {"comment", "comments"},   {"component", "components"}, {"dev", "dev"},
        {"devResource", "dev"},    {"distribute", "edit"},    {"doc", "app"},
        {"edit", "edit"},          {"effect", "paint"},       {"export", "files"},
        {"file", "files"},         {"fill", "paint"},         {"frame", "edit"},
        {"grid", "layout"},        {"guide", "view"},         {"help", "app"},
        {"image", "files"},        {"inspect", "dev"},        {"instance", "components"},
        {"layers", "edit"},        {"layout", "layout"},      {"libraries", "components"}, {"library", "library"},
        {"measure", "view"},       {"node", "edit"},          {"object", "edit"},
        {"page", "edit"},          {"paint", "paint"},        {"plugin", "dev"},        {"plugins", "dev"},
        {"pref", "app"},           {"proto", "proto"},        {"section", "edit"},
        {"select", "edit"},        {"shape", "edit"},         {"shapeBuilder", "tools"},
        {"stroke", "paint"},       {"style", "styles"},       {"template", "templates"},
        {"text", "text"},          {"tool", "tools"},         {"transform", "edit"},
        {"variable", "variables"}, {"vector", "vector"},      {"version", "versions"},
        {"view", "view"},          {"widget", "dev"},         {"window", "app"},
    };
    return kFolders;
}

// Every row is written in a source of the area folder its word names.
TEST(Catalogue, EveryRowIsWrittenInTheFileOfItsWord) {
    std::map<std::string, std::vector<std::string>> folders;  // folder, the texts of its sources
    const std::filesystem::path dir = std::filesystem::path(ZELTO_SOURCE_DIR) / "engine/src/areas";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        const std::string folder = entry.path().lexically_relative(dir).begin()->string();
        folders[folder].push_back(text.str());
    }
    ASSERT_FALSE(folders.empty());
    for (const CommandSpec& row : engine_commands()) {
        const std::string_view word = row.id.substr(0, row.id.find('.'));
        auto named = word_folders().find(word);
        ASSERT_NE(named, word_folders().end()) << row.id << ": its word names no area folder";
        const std::string written = "{\"" + std::string(row.id) + "\",";
        bool found = false;
        for (const std::string& text : folders[std::string(named->second)])
            if (text.find(written) != std::string::npos) found = true;
        EXPECT_TRUE(found) << row.id << " is not written in areas/" << named->second << "/";
    }
}

}  // namespace
}  // namespace zelto
