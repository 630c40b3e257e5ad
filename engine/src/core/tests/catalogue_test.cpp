#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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
#include "zelto/testkit/written_output.hpp"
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

// What a new row needs besides its own line in its area's file, named in a failure so that one run says it all.
constexpr const char* kNewRowNeeds =
    "a new command needs: its row and handler in its area's file (engine/src/areas/<folder>/); for a new id word, "
    "the area's include and entry in engine/src/wiring/catalogue_lists.cpp; for a handler written in an area above "
    "the row's, an entry in that file's kRaisedHandlers; its place in engine/tests/data/catalogue_order.txt (the "
    "order test rewrites it when run with --update, for review); a label in every ui/lang/*.lang file (missing ones "
    "are reported, and fail only the release check scripts/release-labels.sh); and its menu row, if it has one "
    "(docs/architecture.md, \"How to add …\", \"A command\")";

TEST(Catalogue, EveryRowIsWellFormed) {
    std::set<std::string_view> seen;
    for (const CommandArea& area : engine_command_areas()) EXPECT_FALSE(area.rows().empty()) << area.word;
    for (const CommandSpec& r : engine_commands()) {
        EXPECT_TRUE(is_command_id(r.id)) << r.id;
        EXPECT_FALSE(r.title.empty()) << r.id;
        EXPECT_FALSE(r.args_help.empty()) << r.id;
        EXPECT_TRUE(r.handler) << r.id << " has no handler; " << kNewRowNeeds;
        EXPECT_TRUE(seen.insert(r.id).second) << "duplicate " << r.id;
    }
}

// The catalogue's order is what clients list and what the palette shows: a change to it is seen and meant. The
// order file is this test's output, never kept by hand: run with --update, it writes the catalogue's order over
// the file, whose diff the change's review reads.
TEST(Catalogue, RowsKeepTheWrittenOrder) {
    const std::filesystem::path file = std::filesystem::path(ZELTO_SOURCE_DIR) / "engine/tests/data/catalogue_order.txt";
    std::string have;
    for (const CommandSpec& r : engine_commands()) {
        have += r.id;
        have += '\n';
    }
    EXPECT_TRUE(test::matches_written(file, have)) << kNewRowNeeds;
}

// Each row says its place once: ranks are unique, and each names a gathering group of the catalogue's order.
TEST(Catalogue, EveryRowHasItsOwnRankInAGroup) {
    std::set<std::uint32_t> ranks;
    for (const CommandSpec& r : engine_commands()) {
        EXPECT_TRUE(ranks.insert(r.rank).second) << r.id << " shares its rank " << r.rank;
        EXPECT_NE(std::ranges::find(kCatalogueOrder, static_cast<CatalogueGroup>(r.rank / 1000)),
                  std::end(kCatalogueOrder))
            << r.id << ": rank " << r.rank << " names no group of kCatalogueOrder (core/command_modules.hpp)";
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

    // Every row is found as itself.
    for (const CommandSpec& row : engine_commands()) EXPECT_EQ(engine_command_lookup(row.id), &row) << row.id;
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
            ASSERT_NE(listed, nullptr) << row.id << " is not in the catalogue";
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

// The texts of the sources below a folder of the checkout, by path; tests left out.
std::map<std::filesystem::path, std::string> source_texts(const std::filesystem::path& dir, std::string_view ext) {
    std::map<std::filesystem::path, std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ext || entry.path().parent_path().filename() == "tests") continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        texts[entry.path()] = text.str();
    }
    return texts;
}

// Every row is written in a source of one area folder (engine/src/areas/<folder>/), and all the rows of a word in
// the same one: the folder is where a word's rows are found, and a test can't know it for a word that has none yet.
TEST(Catalogue, EveryRowIsWrittenInTheFolderOfItsWord) {
    const std::filesystem::path dir = std::filesystem::path(ZELTO_SOURCE_DIR) / "engine/src/areas";
    const auto texts = source_texts(dir, ".cpp");
    ASSERT_FALSE(texts.empty());
    std::map<std::string, std::set<std::string>> word_folders;
    const std::regex next_row(R"(\{"[a-z][A-Za-z0-9]*\.[A-Za-z0-9.]+",)");
    for (const CommandSpec& row : engine_commands()) {
        // A row is written as its id and, closing it, its rank; a source that runs the command names the id alone.
        const std::string id = "{\"" + std::string(row.id) + "\",";
        const std::regex rank("[\\s,]" + std::to_string(row.rank) + "\\s*\\}");
        std::set<std::string> folders;
        for (const auto& [path, text] : texts)
            for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
                const std::string rest = text.substr(at + 2, 8000);
                std::smatch next;
                const bool more = std::regex_search(rest, next, next_row);
                if (std::regex_search(more ? rest.substr(0, static_cast<std::size_t>(next.position(0))) : rest, rank))
                    folders.insert(path.lexically_relative(dir).begin()->string());
            }
        EXPECT_EQ(folders.size(), 1u) << row.id << " is written in " << folders.size() << " area folders";
        word_folders[std::string(row.id.substr(0, row.id.find('.')))].insert(folders.begin(), folders.end());
    }
    for (const auto& [word, folders] : word_folders)
        EXPECT_EQ(folders.size(), 1u) << "the rows of " << word << ".* are written in " << folders.size() << " folders";
}

// Every rows function an area declares reaches the catalogue: listed in the wiring's list of areas, or called by
// another area's rows function. An area written but not listed would leave its commands out without a word.
TEST(Catalogue, EveryAreasRowsFunctionIsListed) {
    const std::filesystem::path root(ZELTO_SOURCE_DIR);
    auto headers = source_texts(root / "engine/src/areas", ".hpp");
    // The rows of areas whose own headers would bring too much with them are declared in one core header.
    for (auto& [path, text] : source_texts(root / "engine/src/core", ".hpp"))
        if (path.filename() == "area_rows.hpp") headers[path] = std::move(text);
    const auto sources = source_texts(root / "engine/src/areas", ".cpp");
    std::ifstream in(root / "engine/src/wiring/catalogue_lists.cpp");
    std::ostringstream wiring;
    wiring << in.rdbuf();
    const std::regex declared(R"(std::span<const CommandSpec> (\w+_rows)\(\);)");
    std::size_t seen = 0;
    for (const auto& [path, text] : headers) {
        for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it) {
            ++seen;
            const std::string name = (*it)[1];
            const std::regex listed("\\b" + name + "\\b");
            bool reached = std::regex_search(wiring.str(), listed);
            for (const auto& [source, code] : sources)
                if (code.find("CommandSpec> " + name + "() {") == std::string::npos &&
                    code.find(name + "()") != std::string::npos)
                    reached = true;
            EXPECT_TRUE(reached) << path.lexically_relative(root).string() << " declares " << name
                                 << "() but engine/src/wiring/catalogue_lists.cpp lists no area with it; "
                                 << kNewRowNeeds;
        }
    }
    EXPECT_GT(seen, 40u);
}

}  // namespace
}  // namespace zelto
