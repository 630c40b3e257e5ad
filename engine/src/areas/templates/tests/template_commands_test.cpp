/*
 * Checks the starter templates from their table up to whole files. The first cases read the table
 * and build documents directly; the kit cases run commands on a scratch engine. The
 * TemplateCommands cases then drive `file.newFromTemplate` on a user's engine and watch its tabs,
 * effects, log and undo stack. The last ones take the built documents through saving and
 * reopening, in process and through the runner program. Failures are provoked with a registry that
 * fails at a chosen command and counts those it has seen.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "areas/files/tests/file_test_support.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/engine/engine_context.hpp"
#include "areas/templates/template_kit.hpp"
#include "areas/templates/tests/template_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/templates/templates.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

// Order matters to the list shown to users, so it is pinned along with the ids.
TEST(TemplateTable, EightRowsInOrderFoundOnlyByTheirExactId) {
    const std::string_view ids[] = {"mobile-app", "landing-page", "dashboard",  "design-system",
                                    "wireframe-kit", "social-posts", "slides", "icon-set"};
    ASSERT_EQ(STARTER_TEMPLATES.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(STARTER_TEMPLATES[i].id, ids[i]);
        // Compares addresses: the lookup gives back the table's own row, not a copy.
        EXPECT_EQ(template_by_id(ids[i]), &STARTER_TEMPLATES[i]);
    }
    // Near misses, each a different temptation to be lenient: another case, a space on either
    // side, nothing at all, and a mere prefix of "icon-set".
    for (std::string_view other : {"Slides", " slides", "slides ", "", "icon"}) EXPECT_EQ(template_by_id(other), nullptr) << other;
    EXPECT_EQ(template_by_id("mobile-app")->size, "390 × 844");
}

// Compared as text, because comparing parsed objects would not notice a change in key order.
TEST(TemplateTable, ListObjectsWriteTheirKeysInOrder) {
    EXPECT_EQ(template_list_json(*template_by_id("slides")).dump(),
              R"({"description":"A title, an agenda, a big figure, a chart and a closing slide","id":"slides","kind":"media","name":"Presentation slides","size":"1920 × 1080"})");
    const Json all = template_list_all_json();
    ASSERT_EQ(all.size(), 8u);
    const std::string_view kinds[] = {"app", "website", "app", "kit", "kit", "media", "media", "kit"};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(all[i]["kind"], kinds[i]);
}

TEST(TemplateBuild, EveryTemplateBuildsOnItsBackgroundWithTheFirstPageCurrentAndNothingPending) {
    // Each channel differs, so swapped channels would show, and the values are exact in binary, so
    // plain equality holds without rounding.
    const Color bg{0.5f, 0.25f, 0.125f, 1};
    for (const TemplateEntry& t : STARTER_TEMPLATES) {
        auto doc = tpl_build_document(t, bg);
        ASSERT_TRUE(doc) << t.id << ": " << cmd_error_fmt(doc.error());
        EXPECT_EQ(doc->name, t.name);
        ASSERT_FALSE(doc->pages.empty());
        EXPECT_EQ(doc->current_page, doc->pages.front()) << t.id;
        EXPECT_TRUE(doc->changed.empty()) << t.id;
        // Looks at each page, since a builder that adds pages must give them the background too
        // and leave none blank.
        for (NodeId page : doc->pages) {
            EXPECT_EQ(doc_node(*doc, page)->as<PageKind>()->background, bg) << t.id;
            EXPECT_FALSE(doc_node(*doc, page)->children.empty()) << t.id;
        }
    }
}

// The failure is set for the tenth command, well into the build. A count of exactly 10 shows that
// the builder stopped there and did not carry on or try again.
TEST(TemplateBuild, TheFirstCommandErrorComesBackUnchanged) {
    auto registry = std::make_shared<test::FailingRegistry>(10);
    auto doc = tpl_build_document(*template_by_id("mobile-app"), Color{1, 1, 1, 1}, registry);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), CmdError::invalid_params("test.injected", "injected failure"));
    EXPECT_EQ(registry->seen(), 10);  // nothing ran after the failure
}

// Local commands stand in for real ones so that the shape of the reply can be chosen: a text id
// with a number after the colon, no id at all, and a prefix with nothing behind it. The last two
// must give the same message naming the command.
TEST(TemplateKitEngine, RunForIdReadsIntegerAndTextIdsAndFailsWithoutOne) {
    TemplateKit kit = tpl_kit_new("Kit");
    kit.engine->add_local_command({"test.idText", "Id text", "{}",
                                         [](Engine&, const Json&) -> CmdResult { return Json{{"id", "x:42"}}; }});
    kit.engine->add_local_command({"test.noId", "No id", "{}",
                                         [](Engine&, const Json&) -> CmdResult { return Json{{"ok", true}}; }});
    kit.engine->add_local_command({"test.badId", "Bad id", "{}",
                                         [](Engine&, const Json&) -> CmdResult { return Json{{"id", "S:"}}; }});
    // "x:42" is read as 42: the part before the colon is dropped.
    EXPECT_EQ(kit_run_for_id(kit, "test.idText", Json::object()), NodeId{42});
    for (std::string_view cmd : {"test.noId", "test.badId"})
        EXPECT_EQ(kit_run_for_id(kit, cmd, Json::object()).error(), CmdError::message(fmt::format("`{}` made no layer", cmd)));
    // A command's own failure comes back unchanged.
    EXPECT_EQ(tpl_sized_node(kit, "rectangle", 999999, "x", {}, nullptr).error(), CmdError::no_such_node(999999));
}

TEST(TemplateKitEngine, NodesAreMadeUnselectedAndNoTabMeansNoDocument) {
    TemplateKit kit = tpl_kit_new("Kit");
    // A kit call that makes a node must not leave it selected, or the selection would go along
    // into the finished document's tab.
    ASSERT_TRUE(tpl_sized_node(kit, "rectangle", *kit_current_page(kit), "R", TplRect{0, 0, 10, 10}, Json::object()));
    EXPECT_TRUE(kit.engine->active_tab()->selection.empty());
    // Tab 5 does not exist, so there is no current page to find. Dropping the tabs afterwards
    // checks the same answer for taking the document.
    engine_show_tab(*kit.engine, 5);
    EXPECT_EQ(kit_current_page(kit).error(), CmdError::no_document());
    engine_drop_tabs(*kit.engine);
    EXPECT_EQ(kit_take_document(kit).error(), CmdError::no_document());
}

// Two engines are live at once, one inside a handler of the other, which is how a template is
// built while the user's command is still running.
TEST(TemplateKitEngines, AHandlerOfOneEngineRunsCommandsOnAnother) {
    // The outer command builds on a scratch engine from inside its handler.
    Engine outer;
    outer.add_local_command({"test.nested", "Nested", "{}", [](Engine&, const Json&) -> CmdResult {
                                        TemplateKit kit = tpl_kit_new("Inner");
                                        auto id = tpl_sized_node(kit, "rectangle", *kit_current_page(kit), "R",
                                                                 TplRect{0, 0, 10, 10}, Json::object());
                                        // Passes the inner error out, so that a failure is printed
                                        // by the assertion below instead of being lost.
                                        if (!id) return std::unexpected(id.error());
                                        return Json{{"log", kit_log_size(kit)}};
                                    },
                                    false, {.needs_document = false}});
    auto r = outer.execute("test.nested", Json::object());
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    // The inner log holds the one node command and the outer log only `test.nested`, so neither
    // engine records the other's work.
    EXPECT_EQ((*r)["log"], 1);
    EXPECT_EQ(engine_command_log(outer).size(), 1u);
}

// New tabs are added at the end, so `last` is the document opened most recently. It needs at least
// one tab: with none the index would wrap around.
struct TemplateCommands : test::EngineFixture {
    const Document& last() { return doc(e.tabs().size() - 1); }
};

// None of these arguments has a `template` key, so each asks for the list. The bare text "slides"
// counts as no template too, though it spells a valid id.
TEST_F(TemplateCommands, WithoutATemplateTheListIsReturnedAndShown) {
    for (const Json& args : {Json::object(), Json::array({1}), Json("slides"), Json{{"name", "x"}}}) {
        // Clears the effects of the round before, so that the count of 1 below covers this call
        // alone.
        e.trim_effects(0);
        const Json r = run("file.newFromTemplate", args);
        EXPECT_EQ(r, (Json{{"templates", template_list_all_json()}})) << args.dump();
        ASSERT_EQ(e.effects().size(), 1u);
        EXPECT_EQ(e.effects().back().name, "home.templates");
        EXPECT_EQ(e.effects().back().args.get(), Json::object());
    }
    EXPECT_EQ(e.tabs().size(), 1u);
    EXPECT_EQ(run("template.list"), template_list_all_json());
}

// A key that is present but null is an error, unlike a missing key, which returns the list. An
// array holding a valid id is refused as well.
TEST_F(TemplateCommands, ATemplateThatNamesNoRowFails) {
    for (const Json& t : {Json(nullptr), Json(7), Json("Slides"), Json(" slides"), Json::array({"slides"})})
        EXPECT_EQ(fail("file.newFromTemplate", Json{{"template", t}}),
                  "invalid parameters for `file.newFromTemplate`: `template` must be an id from `template.list`")
            << t.dump();
    EXPECT_EQ(e.tabs().size(), 1u);
    EXPECT_TRUE(e.effects().empty());
}

// A blank or null name falls back to the template's, and trimming covers the wide space U+3000 as
// well as tabs. The limit of 200 counts characters, not bytes: 199 letters and two "é" keep the
// first "é", which makes 200 characters in 201 bytes.
TEST_F(TemplateCommands, TheNameIsTrimmedCutAndDefaultsToTheTemplates) {
    const std::string long_name(250, 'a');
    const std::pair<Json, std::string> cases[] = {
        {Json("   "), "Presentation slides"},
        {Json("\u3000 My talk \t"), "My talk"},
        {Json(long_name), std::string(200, 'a')},
        {Json(std::string(199, 'a') + "éé"), std::string(199, 'a') + "é"},
        {Json("42"), "42"},
        {Json(nullptr), "Presentation slides"},
    };
    // Other types are refused and not turned into text, so the number 42 fails where the string
    // "42" is kept as a name.
    for (const Json& bad : {Json::array({"x"}), Json(42), Json(true)})
        EXPECT_EQ(fail("file.newFromTemplate", Json{{"template", "slides"}, {"name", bad}}),
                  "invalid parameters for `file.newFromTemplate`: `name` must be a string")
            << bad.dump();
    for (const auto& [name, want] : cases) {
        run("file.newFromTemplate", Json{{"template", "slides"}, {"name", name}});
        EXPECT_EQ(last().name, want) << name.dump();
    }
}

// Two more files are opened first, so that "last" differs from "next to the first": with three
// tabs the new one must get index 3.
TEST_F(TemplateCommands, TheNewTabComesLastActiveUnsavedAndWithoutHistory) {
    run("file.new");
    run("file.new");
    ASSERT_EQ(e.tabs().size(), 3u);
    // Another tab's history is measured before and after, since the build's commands must not land
    // on it.
    const auto undo_before = tab(0).undo.size();
    EXPECT_EQ(run("file.newFromTemplate", Json{{"template", "icon-set"}}), (Json{{"index", 3}, {"template", "icon-set"}}));
    ASSERT_EQ(e.tabs().size(), 4u);
    EXPECT_EQ(engine_current_index(e), 3u);
    EXPECT_FALSE(tab(3).file);
    EXPECT_TRUE(tab(3).undo.empty());
    EXPECT_EQ(tab(0).undo.size(), undo_before);
    EXPECT_EQ(last().name, "Icon set starter");
    EXPECT_EQ(tab(3).page, last().pages.front());
    // One undo on the new tab has nothing to take back.
    const DocPtr opened = tab(3).document;
    (void)e.execute("edit.undo", Json::object());
    // The same pointer, not just equal content: the undo did not replace the document.
    EXPECT_EQ(tab(3).document, opened);
}

TEST_F(TemplateCommands, PagesTakeTheReportedThemesBackground) {
    // Dark only while the interface is known to be dark.
    const std::pair<std::uint8_t, float> cases[] = {{0, 245.0f / 255}, {1, 30.0f / 255}, {2, 245.0f / 255}};
    // One engine serves all three rounds. Each opens a further tab, and `last` follows it.
    for (const auto& [theme, v] : cases) {
        e.set_dark_theme(theme);
        run("file.newFromTemplate", Json{{"template", "design-system"}});
        // With a single page the check on the current page below would prove nothing.
        ASSERT_GE(last().pages.size(), 2u);
        for (NodeId page : last().pages)
            EXPECT_EQ(doc_node(last(), page)->as<PageKind>()->background, (Color{v, v, v, 1})) << int{theme};
        // The builder ends on a later page; the document opens on its first.
        EXPECT_EQ(last().current_page, last().pages.front());
    }
}

// The rectangle gives the user's log and undo stack something to lose. It is made before the
// failing registry is put in, so it does not count towards the ten.
TEST_F(TemplateCommands, AFailedBuildOpensNothingAndLeavesTheUsersHistoryAlone) {
    run("node.create", Json{{"type", "rectangle"}});
    engine_context(e).registry() = std::make_shared<test::FailingRegistry>(10);
    const auto log_before = engine_command_log(e).size();
    const auto undo_before = tab(0).undo.size();
    const DocPtr doc_before = tab(0).document;
    // Goes through `execute` and not the fixture's helpers because the error itself is compared,
    // not only its text.
    auto r = e.execute("file.newFromTemplate", Json{{"template", "mobile-app"}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), CmdError::invalid_params("test.injected", "injected failure"));
    EXPECT_EQ(e.tabs().size(), 1u);
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(engine_command_log(e).size(), log_before);
    EXPECT_EQ(tab(0).undo.size(), undo_before);
    // Pointer equality shows that the open document was not touched, not even replaced by an equal
    // one.
    EXPECT_EQ(tab(0).document, doc_before);
}

// Templates through files and the headless runner: opened, read back, saved, reopened and undone.
constexpr std::string_view kBuilt[] = {"mobile-app", "landing-page", "dashboard", "design-system", "wireframe-kit", "icon-set", "social-posts", "slides"};

// In process: the opened document saves and reopens equal, and one undo leaves it as it opened.
TEST(TemplateFiles, EachBuiltTemplateSavesReopensEqualAndUndoesNothing) {
    // A new folder and a new engine for each template, so neither files nor tabs carry over.
    for (std::string_view id : kBuilt) {
        test::ScratchFolder folder;
        Engine e;
        ASSERT_TRUE(e.execute("file.newFromTemplate", Json{{"template", id}})) << id;
        const DocPtr opened = e.active_tab()->document;
        EXPECT_TRUE(e.active_tab()->undo.empty());
        (void)e.execute("edit.undo", Json::object());
        EXPECT_EQ(e.active_tab()->document, opened) << id;
        const std::string path = folder.path(std::string(id) + ".zelto");
        ASSERT_TRUE(e.execute("file.saveAs", Json{{"path", path}})) << id;
        // Taken after the save, so the comparison is with the document as it stood once it had a
        // file.
        const DocPtr saved = e.active_tab()->document;
        // Closed first, so the document compared below is the one read from disk.
        ASSERT_TRUE(e.execute("file.close", Json::object())) << id;
        auto r = e.execute("file.open", Json{{"path", path}});
        ASSERT_TRUE(r) << cmd_error_fmt(r.error());
        // Compares content, since a file read back is a new object. The undo check above could
        // compare pointers.
        EXPECT_TRUE(engine_document_eq(*e.active_tab()->document, *saved)) << id;
    }
}

#ifdef ZELTO_RUN_PATH
// Feeds the runner one script with a request per line and expects an answer per line in the same
// order. Request ids start at 1 and lines at 0, so request n is answered on line n − 1.
TEST(TemplateScript, ListedOpenedAndReadBackThroughTheRunner) {
    for (std::string_view id : kBuilt) {
        test::ScratchFolder folder;
        const std::string path = folder.path("t.zelto");
        const char* reads[] = {"page.list", "component.list", "style.list", "variable.list", "document.inspect"};
        constexpr std::size_t R = std::size(reads);
        // The document's summary is a control request of its own; the lists are commands.
        const auto read = [](int request, std::string_view what) {
            if (what == "document.inspect")
                return Json{{"id", request}, {"method", "document.inspect"}, {"params", Json::object()}}.dump();
            return test::execute_request(request, what, Json::object());
        };
        std::string in = test::execute_request(1, "template.list", Json::object()) + "\n" +
                         test::execute_request(2, "file.newFromTemplate", Json{{"template", id}}) + "\n";
        // Ids 1 and 2 are used above. With five reads the script takes ids up to 21 and leaves n
        // at 22, hence the n − 1 lines expected.
        int n = 3;
        for (const char* cmd : reads) in += read(n++, cmd) + "\n";
        in += test::execute_request(n++, "edit.undo", Json::object()) + "\n";
        for (const char* cmd : reads) in += read(n++, cmd) + "\n";
        in += test::execute_request(n++, "file.saveAs", Json{{"path", path}}) + "\n";
        in += test::execute_request(n++, "file.close", Json::object()) + "\n";
        in += test::execute_request(n++, "file.open", Json{{"path", path}}) + "\n";
        for (const char* cmd : reads) in += read(n++, cmd) + "\n";
        const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, folder.write("in.txt", in));
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = testkit::text_lines(run.out);
        // Must stop the test on a mismatch, because the checks below index the lines by position.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n - 1)) << run.out;
        auto result = [&](std::size_t i) { return json_parse(lines[i])["result"]; };
        EXPECT_EQ(result(0), template_list_all_json());
        // Index 1, as the runner already has one tab open at 0.
        EXPECT_EQ(result(1), (Json{{"index", 1}, {"template", id}})) << lines[1];
        ASSERT_FALSE(result(2).empty()) << lines[2];
        // The house styles, and the template's own.
        const std::size_t styles = id == "icon-set" || id == "landing-page" ? 20 : id == "slides" ? 24 : id == "wireframe-kit" ? 14 : 19;
        EXPECT_EQ(result(4).size(), styles) << lines[4];
        // The undo took nothing back; the reopened file reads the same.
        for (std::size_t k = 0; k < R; ++k) {
            EXPECT_EQ(result(3 + R + k), result(2 + k)) << id << " " << reads[k];
            // Saved and opened again, the summary names the file it came from; all else is the same.
            Json reopened = result(6 + 2 * R + k), built = result(2 + k);
            // Only the summary carries the path. It is checked once, then removed from both sides
            // so that the rest can be compared whole.
            if (std::string_view(reads[k]) == "document.inspect") {
                EXPECT_EQ(reopened["path"], path);
                reopened.erase("path");
                built.erase("path");
            }
            EXPECT_EQ(reopened, built) << id << " " << reads[k];
        }
    }
}
#endif

}  // namespace
}  // namespace zelto
