// Plugins run through `plugin.run` with the engine as their host: small modules written as text and
// assembled by `wat2wasm` (skipped without it) make calls, and the tests check that a run is one undo
// step, that a failing run leaves every tab as it was, each host call's own transaction, and the panels
// a run leaves open; plugins built from text and from C also run through the headless runner. A widget
// plugin written in C is inserted, clicked and listed through the widget commands.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "areas/dev/plugin_host.hpp"
#include "areas/dev/plugin_run.hpp"
#include "areas/dev/widget_reads.hpp"
#include "areas/dev/widget_render.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "engine_test_support.hpp"
#include "wiring/tests/control_script.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/engine/routines/widget_keys.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// A plugin that makes `calls` in order, sets its output (the last call's reply, or `output`) and
// then ends as `ending` says: "ok", "status" (returns 3), "trap" or "loop" (`loops` times, or forever).
struct Script {
    std::vector<std::pair<std::string, std::string>> calls;
    std::optional<std::string> output;  // none: the last reply
    // When false, the module doesn't call `set_output`, and the run's output is then the empty
    // text.
    bool set_output = true;
    std::string ending = "ok";
    // Read only when `ending` is "loop"; a negative number means no end. A count must be at least
    // 1, because the loop subtracts before it tests and 0 would wrap round.
    int loops = -1;
};

// Fills a `Script` with defaults, so that a test names only what differs from a plugin that makes
// its calls, gives the last reply as its output and ends well.
Script script(std::vector<std::pair<std::string, std::string>> calls, std::optional<std::string> output = std::nullopt,
              bool set_output = true, std::string ending = "ok", int loops = -1) {
    return Script{std::move(calls), std::move(output), set_output, std::move(ending), loops};
}

// Writes the module's text in the order the plugin acts: the calls, the output, the ending, the
// returned status. `data` collects the texts on the way and is written out in front of the
// function only at the end, when all addresses have been handed out.
std::string wat_of(const Script& s) {
    test::PluginWatData data;
    std::string body;
    auto place = [&](std::string_view text) { return data.place(text); };
    for (const auto& [command, params] : s.calls) {
        const auto [c, cn] = place(command);
        const auto [p, pn] = place(params);
        // Local 0 is the function's parameter and local 1 the one declared in the module below.
        // The status kept there isn't looked at, so a refused call doesn't stop the run; the
        // read-only test relies on this to get the refusal as its output.
        body += fmt::format("    (local.set 1 (call $call (i32.const {}) (i32.const {}) (i32.const {}) (i32.const {})))\n", c,
                            cn, p, pn);
    }
    if (s.set_output) {
        if (s.output) {
            const auto [o, on] = place(*s.output);
            body += fmt::format("    (call $out (i32.const {}) (i32.const {}))\n", o, on);
        } else {
            // `$read` copies the last reply into the second page and returns its length, which is
            // directly the size that `$out` wants.
            body += "    (call $out (i32.const 65536) (call $read (i32.const 65536) (i32.const 65536)))\n";
        }
    }
    if (s.ending == "trap") body += "    unreachable\n";
    // The counted loop starts local 1 at `loops` and goes back while it isn't 0, so 2000 means
    // 2,000 rounds. It stands after the calls and the output, so a run that is cut off in here has
    // its edits behind it.
    if (s.ending == "loop")
        body += s.loops < 0 ? "    (loop $l (br $l))\n"
                            : fmt::format("    (local.set 1 (i32.const {}))\n    (loop $l (local.set 1 (i32.sub (local.get 1) "
                                          "(i32.const 1))) (br_if $l (local.get 1)))\n",
                                          s.loops);
    // Needed after the endless loop too: it isn't reached there, but without a value the function
    // wouldn't validate as one that returns an `i32`.
    body += s.ending == "status" ? "    (i32.const 3)\n" : "    (i32.const 0)\n";
    // Two pages of 64 KB: the reply buffer takes the second one, so the texts in the data segments
    // must fit in the first.
    return fmt::format(R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "reply_read" (func $read (param i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (memory (export "memory") 2)
{}  (func (export "zelto_run") (param i32) (result i32) (local i32)
{}  )
)
)",
                       data.segments, body);
}

struct PluginRun : test::EngineFixture {
    test::TempDir scratch{"zelto-plugin-run"};
    // Numbers the module files p0, p1 and so on, as several tests install more than one script
    // into the same folder.
    int modules = 0;

    // The module's bytes; empty when the assembler is missing.
    std::vector<std::uint8_t> assemble(const Script& s) {
        return test::plugin_wat_assemble(scratch.path, fmt::format("p{}", modules++), wat_of(s));
    }

    // Installs the script as plugin "shapes"; false when it can't be assembled here.
    bool install(const Script& s, std::string access = "write", std::string commands = R"([{"id": "make", "label": "Make"}])") {
        const auto bytes = assemble(s);
        if (bytes.empty()) return false;
        // The id is the same for each install, so a later script in a test takes the place of the
        // one before it.
        const Json manifest = json_parse(fmt::format(
            R"({{"id": "shapes", "name": "Shapes", "version": "1", "main": "s.wasm", "permissions": {{"access": "{}"}}, "commands": {}}})",
            access, commands));
        Json args = Json::object();
        args["manifest"] = manifest;
        args["wasm"] = base64_encode(bytes);
        run("plugin.import", args);
        return true;
    }

    // Sets the id last, so `extra` needs to carry only what the test is about, such as `command`
    // or `fuel`.
    Json run_plugin(Json extra = Json::object()) {
        extra["id"] = "shapes";
        return run("plugin.run", extra);
    }
};

// Variadic, so that the access and the command list can be passed on when a test needs other than
// the defaults.
#define INSTALL_OR_SKIP(...) \
    ZELTO_REQUIRE_INSTALLED(install(__VA_ARGS__), "wat2wasm is not installed")

// The edit the tests repeat. Its reply is an object with the new layer's `id`, and the new layer
// ends up selected.
const std::pair<std::string, std::string> kRect = {"node.create",
                                                   R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})"};

// Each call would be an undo step by itself, as the host call tests further down show; the run has
// to fold its three into one that goes back to the document before the first.
TEST_F(PluginRun, ThreeEditsAreOneUndoStepTitledAfterThePlugin) {
    INSTALL_OR_SKIP(script({kRect, kRect, kRect}));
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    const Json out = run_plugin();
    EXPECT_EQ(out["plugin"], "shapes");
    EXPECT_EQ(out["command"], "make");
    EXPECT_TRUE(out["output"].is_object()) << out.dump();  // node.create's reply, parsed
    EXPECT_EQ(out["calls"], 5);                               // three calls, the reply read and the output
    // Five host calls at 10,000 each are 50,000, and the instructions between them come on top,
    // hence more than and not equal.
    EXPECT_GT(out["fuel"].get<std::uint64_t>(), 50'000u);   // 10,000 a host call
    EXPECT_TRUE(out["panel"].is_null());
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Shapes");
    EXPECT_EQ(tab().undo.back().document, before);
    EXPECT_NE(tab().document, before);
    run("edit.undo");
    EXPECT_EQ(tab().document, before);
    // Creating a layer selects it, so the undo has to bring back the empty selection as well as
    // the document.
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_EQ(run("plugin.list")["last"], json_parse(R"({"id": "shapes", "command": "make"})"));
}

// A run given a slice of fuel at a time keeps its place between slices and ends as `plugin.run` does, as one
// undo step; cancelled half way, after its edit, it leaves the document as it was and no step. One runs at a time.
TEST_F(PluginRun, ARunInSlicesEndsAsOneUndoStepOrIsCancelledWithoutATrace) {
    // The loop after the edit is what spreads the run over slices: at 50,000 fuel each, the ten
    // slices demanded below need 500,000, which 200,000 rounds of several instructions exceed.
    INSTALL_OR_SKIP(script({kRect}, "done", true, "loop", 200'000));
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    const Json args{{"id", "shapes"}};
    // Cancelling comes first, so the second round also shows that a cancelled run frees the place
    // for the next one.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to its end");
        // Beginning already runs the first slice, so the progress read after it shows work done.
        // While the run isn't over the reply is only `{"running": true}`; the real result comes
        // from the advance that ends it.
        const CmdResult begun = plugin_run_begin(e, tab().id, args, 50'000);
        ASSERT_TRUE(begun) << cmd_error_fmt(begun.error());
        EXPECT_EQ(*begun, (Json{{"running", true}}));
        const CmdResult second = plugin_run_begin(e, tab().id, args);
        ASSERT_FALSE(second);
        EXPECT_EQ(cmd_error_fmt(second.error()), "command `plugin.run` is not available right now: a plugin is running");
        const std::optional<PluginRunProgress> first = plugin_run_progress(e);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->title, "Shapes");
        // A host call costs 10,000, so anything above this means that the edit was made within the
        // first slice.
        EXPECT_GT(first->fuel_used, 10'000u) << "past the edit";
        EXPECT_LT(first->fuel_used, first->fuel_budget);
        // The edit is in the tab's document while the run goes on, and this is what cancelling has
        // to take back.
        EXPECT_NE(tab().document, before);
        if (cancel) {
            EXPECT_TRUE(plugin_run_cancel(e));
            EXPECT_FALSE(plugin_run_progress(e));
            EXPECT_EQ(tab().document, before);
            EXPECT_EQ(tab().undo.size(), depth);
            continue;
        }
        std::optional<CmdResult> ended;
        std::uint64_t used = first->fuel_used;
        int slices = 0;
        // The bound makes a run that doesn't end fail the test instead of hanging it. The fuel
        // used must grow with each slice, which shows that the run goes on from its place and
        // doesn't start over.
        while (!ended && slices < 1000) {
            ended = plugin_run_advance(e, 50'000);
            if (ended) break;
            ++slices;
            const std::optional<PluginRunProgress> now = plugin_run_progress(e);
            ASSERT_TRUE(now);
            EXPECT_GT(now->fuel_used, used);
            used = now->fuel_used;
        }
        EXPECT_GE(slices, 10) << "the loop alone takes more than half a million instructions";
        // `ended` is empty while the run goes on, the result inside it may be an error, and inside
        // that is the reply. Hence the double test here and the double star below.
        ASSERT_TRUE(ended && *ended);
        EXPECT_EQ((**ended)["output"], "done");
        EXPECT_EQ((**ended)["plugin"], "shapes");
        EXPECT_FALSE(plugin_run_progress(e));
        ASSERT_EQ(tab().undo.size(), depth + 1);
        EXPECT_EQ(tab().undo.back().label, "Shapes");
        EXPECT_EQ(tab().undo.back().document, before);
    }
    // With no run open, cancel answers false and advance gives no result.
    EXPECT_FALSE(plugin_run_cancel(e));
    EXPECT_FALSE(plugin_run_advance(e));
}

// A run begun on a tab that is not current edits that tab in every slice, whichever tab is current between
// slices, and leaves the current one as it was; cancelled, the named tab is as before; a tab no open one
// has refuses, and a run whose document closed mid-run ends as "no document".
TEST_F(PluginRun, ARunInSlicesActsOnTheTabItWasBegunOn) {
    INSTALL_OR_SKIP(script({kRect}, "done", true, "loop", 200'000));
    const TabId first = tab().id;
    engine_add_tab(e, engine_tab_new(new_empty_document("Two"), std::nullopt, *e.context().services()));
    const TabId second = e.tabs().back().id;
    // Makes the first tab current, so that the run's tab is the other one from the start.
    engine_show_tab(e, 0);
    const auto doc_of = [&](TabId id) { return engine_tab_by_id(e, id)->document; };
    const auto current = [&] { return e.active_tab() ? e.active_tab()->id : TabId{0}; };
    const DocPtr first_before = doc_of(first);
    const DocPtr second_before = doc_of(second);
    const Json args{{"id", "shapes"}};
    // Looks at the current tab after each slice and not only at the end, because a switch that is
    // put right only when the run is over would otherwise go unseen.
    const auto step_to_end = [&] {
        std::optional<CmdResult> ended;
        for (int slices = 0; !ended && slices < 1000; ++slices) {
            ended = plugin_run_advance(e, 50'000);
            EXPECT_EQ(current(), first) << "between slices";
        }
        return ended;
    };
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to its end");
        const CmdResult begun = plugin_run_begin(e, second, args, 50'000);
        ASSERT_TRUE(begun) << cmd_error_fmt(begun.error());
        ASSERT_TRUE(plugin_run_progress(e));
        EXPECT_EQ(plugin_run_progress(e)->tab, second);
        EXPECT_EQ(current(), first);
        EXPECT_NE(doc_of(second), second_before) << "the first slice's edit";
        EXPECT_EQ(doc_of(first), first_before);
        if (cancel) {
            EXPECT_TRUE(plugin_run_cancel(e));
            EXPECT_EQ(doc_of(second), second_before);
            EXPECT_EQ(current(), first);
            continue;
        }
        const std::optional<CmdResult> ended = step_to_end();
        ASSERT_TRUE(ended && *ended);
        EXPECT_EQ((**ended)["output"], "done");
        EXPECT_EQ(doc_of(first), first_before);
        const DocTab& two = *engine_tab_by_id(e, second);
        ASSERT_FALSE(two.undo.empty());
        EXPECT_EQ(two.undo.back().label, "Shapes");
        EXPECT_EQ(two.undo.back().document, second_before);
        EXPECT_TRUE(engine_tab_by_id(e, first)->undo.empty());
    }

    // An id no open tab has. Nothing is started, as the next begin succeeds, and the error is of
    // the same kind as for a missing document.
    const CmdResult unknown = plugin_run_begin(e, second + 100, args);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind, CmdError::Kind::NoDocument);

    ASSERT_TRUE(plugin_run_begin(e, second, args, 50'000));
    // The run's tab goes away between two slices. The next advance has to find this out by the id
    // and end the run, with no tab left to restore and the first one untouched.
    e.drop_tabs_if([&](const DocTab& t) { return t.id == second; });
    engine_show_tab(e, 0);
    const std::optional<CmdResult> closed = plugin_run_advance(e, 50'000);
    ASSERT_TRUE(closed);
    ASSERT_FALSE(*closed);
    EXPECT_EQ(closed->error().kind, CmdError::Kind::NoDocument);
    EXPECT_FALSE(plugin_run_progress(e));
    EXPECT_EQ(doc_of(first), first_before);
}

TEST_F(PluginRun, TitlesNameTheCommandWhenThePluginOffersMore) {
    Manifest m;
    m.name = "Shapes";
    // The bytes E2 80 A6 are `…` in UTF-8. The title drops it, and the three dots of the second
    // label too, and names the command only when the manifest has more than one.
    m.commands = {{"make", "Make three\xE2\x80\xA6", {}}};
    EXPECT_EQ(plugin_run_title(m, m.commands[0]), "Shapes");
    m.commands.push_back({"tidy", "Tidy up...", {}});
    EXPECT_EQ(plugin_run_title(m, m.commands[0]), "Shapes: Make three");
    EXPECT_EQ(plugin_run_title(m, m.commands[1]), "Shapes: Tidy up");

    INSTALL_OR_SKIP(script({kRect}), "write",
                    R"([{"id": "make", "label": "Make one…"}, {"id": "tidy", "label": "Tidy"}])");
    run_plugin(json_parse(R"({"command": "tidy"})"));
    EXPECT_EQ(tab().undo.back().label, "Shapes: Tidy");
    // An empty `command` counts as none given and picks the first in the manifest.
    EXPECT_EQ(run_plugin(json_parse(R"({"command": ""})"))["command"], "make");
    EXPECT_EQ(tab().undo.back().label, "Shapes: Make one");
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"id": "shapes", "command": "zap"})")),
              "invalid parameters for `plugin.run`: Shapes has no command `zap`");
    // `id` is checked first, so the unknown command isn't mentioned.
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"command": "zap"})")),
              "invalid parameters for `plugin.run`: `id` required (see plugin.list)");
}

// A command of this test that opens a second tab and makes it current.
void add_opening_command(Engine& e) {
    e.add_local_command({"test.openTab", "Open tab", "{}", [](Engine& en, const Json&) -> CmdResult {
                                    engine_add_tab(en, engine_tab_new(new_empty_document("Opened"), std::nullopt, *en.context().services()));
                                    engine_show_tab(en, en.tabs().size() - 1);
                                    return Json::object();
                                }});
}

TEST_F(PluginRun, AFailingRunPutsEveryTabBackAndClosesTheTabsItOpened) {
    add_opening_command(e);
    e.add_local_command({"test.fail", "Fail", "{}", [](Engine&, const Json&) -> CmdResult {
                                    return std::unexpected(CmdError::message("no"));
                                }});
    struct Case {
        Script script;
        Json args;
        std::string error;
    };
    // The calls edit the first tab, open a second and edit that one, so a run that fails after
    // them has two documents and a tab to put right.
    const std::vector<std::pair<std::string, std::string>> edits = {kRect, {"test.openTab", "{}"}, kRect};
    const Case cases[] = {
        {script(edits, std::nullopt, true, "trap"), Json::object(), "Shapes: the plugin crashed: wasm `unreachable` instruction executed"},
        {script(edits, "it went wrong", true, "status"), Json::object(), "Shapes: it went wrong"},
        {script(edits, std::nullopt, true, "loop"), json_parse(R"({"fuel": 0})"),
         "Shapes: the plugin ran out of its instruction budget (an endless loop?)"},
    };
    for (const Case& c : cases) {
        ZELTO_REQUIRE_INSTALLED(install(c.script), "wat2wasm is not installed");
        select({});
        const DocPtr before = tab().document;
        const std::size_t depth = tab().undo.size();
        const std::size_t log = engine_command_log(e).size();
        Json args = c.args;
        args["id"] = "shapes";
        EXPECT_EQ(fail("plugin.run", args), c.error);
        ASSERT_EQ(e.tabs().size(), 1u);
        EXPECT_EQ(engine_current_index(e), 0u);
        EXPECT_EQ(tab().document, before);
        EXPECT_EQ(tab().undo.size(), depth);
        EXPECT_EQ(tab().undo_limit, 1000u);
        EXPECT_LE(engine_command_log(e).size(), log + 1);  // the run's own entry at most
    }
    // The same calls in a run that ends well keep the opened tab, current, and one step.
    INSTALL_OR_SKIP(script(edits));
    // Taken anew for the run that ends well. It adds one step to the first tab for its first
    // rectangle; the second rectangle goes to the tab opened in between and is a step there.
    const std::size_t depth = tab().undo.size();
    run_plugin();
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
    EXPECT_EQ(tab(0).undo.size(), depth + 1);
    EXPECT_EQ(tab(1).undo.size(), 1u);  // the rectangle made in the opened tab
}

// A run that keeps selecting and duplicating everything, and one that never ends, are stopped by
// the run's own limits (the layers it may add, its running time) between host calls, each with a
// sentence, and everything they did is undone as one.
TEST_F(PluginRun, ARunPastItsLimitsEndsWithASentenceAndLeavesEveryTabAsItWas) {
    // One rectangle doubled 40 times would be 2^40 layers, over a million million, so a limit must
    // stop the run long before its list of calls is through.
    std::vector<std::pair<std::string, std::string>> doubling{kRect};
    for (int i = 0; i < 40; ++i) {
        doubling.emplace_back("select.all", "{}");
        doubling.emplace_back("edit.duplicate", "{}");
    }
    // The sentences are built from the default limits, so the test follows when those numbers
    // change. The running time is counted in milliseconds, hence the division by 1000.
    const PluginLimits limits;
    const std::string added = fmt::format("Shapes: the plugin went over a limit: the run added more than {} layers",
                                          limits.max_added_nodes);
    const std::string timed = fmt::format("Shapes: the plugin went over a limit: the run took longer than {} s",
                                          limits.max_run_time.count() / 1000);
    // The second script is run without `fuel`, so what ends its loop is the running time and not a
    // tiny budget, as in the test above.
    for (const Script& s : {script(doubling), script({kRect}, std::nullopt, true, "loop")}) {
        ZELTO_REQUIRE_INSTALLED(install(s), "wat2wasm is not installed");
        select({});
        const DocPtr before = tab().document;
        const std::size_t depth = tab().undo.size();
        // Whichever limit comes first on this machine: both end the run the same way.
        const std::string error = fail("plugin.run", json_parse(R"({"id": "shapes"})"));
        EXPECT_TRUE(error == added || error == timed) << error;
        ASSERT_EQ(e.tabs().size(), 1u);
        EXPECT_EQ(tab().document, before);
        EXPECT_EQ(tab().undo.size(), depth);
    }
}

// The refused edit is an answer to the plugin, not an error of the run: the script carries on,
// hands the refusal out as its output and ends well.
TEST_F(PluginRun, AReadOnlyRunThatChangesNothingLeavesNoUndoStep) {
    INSTALL_OR_SKIP(script({{"doc.list", "{}"}, kRect}), "read");
    const DocPtr before = tab().document;
    const Json out = run_plugin();
    EXPECT_EQ(out["output"], "`node.create` edits the document, and Shapes may only read it");
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(PluginRun, FuelOutputsAndTheLastRun) {
    // 2,000 rounds of a loop need more than 1,000 fuel and far less than the standard budget.
    INSTALL_OR_SKIP(script({}, "[1, 2]", true, "loop", 2000));
    const std::string budget = "Shapes: the plugin ran out of its instruction budget (an endless loop?)";
    // All three are too little for the loop. `"12"` is read as the number 12, which is why it
    // fails on the budget and not, like `"lots"`, on its type.
    for (const char* fuel : {R"(0)", R"(-5)", R"("12")"})
        EXPECT_EQ(fail("plugin.run", json_parse(fmt::format(R"({{"id": "shapes", "fuel": {}}})", fuel))), budget) << fuel;
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"id": "shapes", "fuel": "lots"})")),
              "invalid parameters for `plugin.run`: `fuel` must be a number");
    // 5e9 is more than 32 bits hold and is written as a floating number; null isn't taken as 0.
    // The output `[1, 2]` is valid JSON and comes back as an array, not as text.
    for (const char* fuel : {R"(5e9)", R"(null)"})
        EXPECT_EQ(run_plugin(json_parse(fmt::format(R"({{"fuel": {}}})", fuel)))["output"], json_parse("[1,2]")) << fuel;

    // Not JSON, so the output stays the text it is.
    INSTALL_OR_SKIP(script({}, "word"));
    EXPECT_EQ(run_plugin()["output"], "word");
    INSTALL_OR_SKIP(script({}, std::nullopt, false));
    EXPECT_EQ(run_plugin()["output"], "");
}

TEST_F(PluginRun, RunLastRepeatsTheCommandEvenAfterAFailureUntilThePluginGoes) {
    EXPECT_EQ(fail("plugins.runLast"), "command `plugins.runLast` is not available right now: no plugin has run yet");
    INSTALL_OR_SKIP(script({kRect}), "write", R"([{"id": "a", "label": "A"}, {"id": "b", "label": "B"}])");
    // Index 5 names no tab, so the engine has no current document. The run fails on that and yet
    // becomes the last one, which the repeat below picks up with its command `b`.
    engine_show_tab(e, 5);  // no document
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"id": "shapes", "command": "b"})")), "no open document");
    engine_show_tab(e, 0);
    EXPECT_EQ(run("plugins.runLast")["command"], "b");
    EXPECT_EQ(tab().undo.back().label, "Shapes: B");
    // Removing the plugin also forgets it as the last run, since there would be nothing to repeat.
    run("plugin.remove", json_parse(R"({"id": "shapes"})"));
    EXPECT_TRUE(run("plugin.list")["last"].is_null());
    EXPECT_EQ(fail("plugins.runLast"), "command `plugins.runLast` is not available right now: no plugin has run yet");
}

// Each host call on its own, without a module.
struct PluginHostCalls : test::EngineFixture {
    // Filled in by hand and handed to each call, so these tests need no assembler, and a test can
    // narrow the permissions between two calls.
    Manifest manifest;
    TabId run_on = 0;  // the tab the plugin runs on: the first
    TabId host_tab() const { return run_on; }
    // The base has to be set up first, since it provides the engine and the tab that is read here.
    void SetUp() override {
        test::EngineFixture::SetUp();
        run_on = e.tabs().at(0).id;
        manifest.id = "shapes";
        manifest.name = "Shapes";
        manifest.permissions.access = PluginAccess::write;
        add_opening_command(e);
        e.add_local_command({"test.openThenFail", "Open, fail", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        engine_add_tab(en, engine_tab_new(new_empty_document("Opened"), std::nullopt, *en.context().services()));
                                        engine_show_tab(en, en.tabs().size() - 1);
                                        return std::unexpected(CmdError::message("no"));
                                    }});
        // Succeeds, but asks for a dialog through an effect. The host has to refuse the call for
        // that after the command ran, and drop the effect.
        e.add_local_command({"test.dialog", "Dialog", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        engine_push_effect(en, "dialog.saveAs", Json::object());
                                        return Json::object();
                                    }});
        // With both a dialog and an error, the plugin is told the command's own error, and the
        // effect is still dropped.
        e.add_local_command({"test.dialogThenFail", "Dialog, fail", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        engine_push_effect(en, "dialog.saveAs", Json::object());
                                        return std::unexpected(CmdError::message("no"));
                                    }});
        // Changes the last tab's document though the catalogue doesn't know it as an edit.
        e.add_local_command({"test.editLast", "Edit last", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        doc_mut(en.tabs().back()).name = "Changed";
                                        return Json::object();
                                    }});
    }
    // Reads the run's tab at each call, so a test may point `run_on` at another tab first.
    PluginHostReply call(std::string_view command, std::string_view params = "{}") {
        return plugin_host_call(e, host_tab(), manifest, command, params);
    }
};

TEST_F(PluginHostCalls, RefusalsAndErrorsReachThePluginAndTouchNothing) {
    const fs::path target = fs::path(test::scratch_dir()) / "export.json";
    struct Case {
        std::string_view command;
        std::string params;
        std::string text;
    };
    // The `test.` rows run and are then taken back; the others don't get as far as running. Both
    // must look the same from outside: an error text and an untouched engine.
    const Case cases[] = {
        {"doc.switch", "{}", "`doc.switch` isn't available to plugins"},
        {"plugin.run", R"({"id": "shapes"})", "`plugin.run` isn't available to plugins"},
        {"node.create", "", "params for `node.create` aren't JSON: "},
        {"codeConnect.export", fmt::format(R"({{"path": "{}"}})", target.string()),
         "`codeConnect.export` isn't available to plugins"},
        {"test.dialog", "{}", "command `test.dialog` is not available right now: it opens a dialog or panel, which plugins can't"},
        {"test.dialogThenFail", "{}", "no"},
        {"test.openThenFail", "{}", "no"},
        {"node.nothing", "{}", "unknown command `node.nothing`"},
    };
    for (const Case& c : cases) {
        const DocPtr before = tab().document;
        const PluginHostReply r = call(c.command, c.params);
        EXPECT_FALSE(r.ok) << c.command;
        // Compares only as much as the row gives, because the text after "aren't JSON: " is the
        // parser's own.
        EXPECT_EQ(r.text.substr(0, c.text.size()), c.text) << c.command;
        EXPECT_EQ(e.tabs().size(), 1u) << c.command;
        EXPECT_EQ(engine_current_index(e), 0u) << c.command;
        EXPECT_EQ(tab().document, before) << c.command;
        // An effect left here would still ask for the dialog after the call was refused.
        EXPECT_TRUE(e.effects().empty()) << c.command;
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(call("doc.list").ok);

    // `node.*` covers `node.create` but not the bare `node`, which lacks the dot.
    manifest.permissions.commands = {"node.*"};
    EXPECT_EQ(call("node").text, "`node` isn't in the commands Shapes asked permission for");
    EXPECT_TRUE(call(kRect.first, kRect.second).ok);

    // With the tabs gone a command gets an error, but the selection is simply empty, so a plugin
    // that asks for it still gets valid JSON.
    engine_drop_tabs(e);
    EXPECT_EQ(call(kRect.first, kRect.second).text, "no open document");
    EXPECT_EQ(plugin_host_selection(e, host_tab()), "[]");
}

TEST_F(PluginHostCalls, ASuccessfulCallIsOneStepAndKeepsTheTabsItOpened) {
    const std::size_t depth = tab().undo.size();
    const PluginHostReply r = call(kRect.first, kRect.second);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_TRUE(json_parse(r.text).is_object());
    ASSERT_EQ(tab().undo.size(), depth + 1);
    // A call made on its own is named after the command; the plugin's name appears only when a
    // whole run is folded into one step.
    EXPECT_EQ(tab().undo.back().label, "node.create");
    EXPECT_EQ(tab().undo_limit, 1000u);
    EXPECT_TRUE(call("test.openTab").ok);
    EXPECT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
}

// A read that writes its answer as text answers the plugin with the text the control channel gets,
// not its value written again (whose numbers read alike but are spelt otherwise: 1e-06 for 1e-6).
TEST_F(PluginHostCalls, AReadAnswersWithTheControlChannelsText) {
    // The x of 0.000001 is the value whose spelling differs between the two ways of writing it;
    // without it both texts could be equal and the test would prove nothing.
    run("comment.add", json_parse(R"({"x": 0.000001, "y": 2.5, "text": "a small step"})"));
    manifest.permissions.access = PluginAccess::read;
    for (const auto& [command, params] : {std::pair{"comment.list", R"({"page": "all"})"}, std::pair{"comment.list", "{}"}}) {
        SCOPED_TRACE(params);
        const PluginHostReply r = call(command, params);
        ASSERT_TRUE(r.ok) << r.text;
        auto text = engine_execute_text(e, command, json_parse(params));
        ASSERT_TRUE(text);
        EXPECT_EQ(r.text, **text);
        EXPECT_NE(r.text.find("1e-6"), std::string::npos) << r.text;
    }
}

TEST_F(PluginHostCalls, AReadOnlyPluginCannotChangeAnyTab) {
    manifest.permissions.access = PluginAccess::read;
    // A second tab, so the change by `test.editLast` lands outside the tab the plugin runs on.
    engine_add_tab(e, engine_tab_new(new_empty_document("Other"), std::nullopt, *e.context().services()));
    const DocPtr other = tab(1).document;
    EXPECT_EQ(call(kRect.first, kRect.second).text, "`node.create` edits the document, and Shapes may only read it");
    // The active tab stays as it was; the change is in the other one.
    EXPECT_EQ(call("test.editLast").text,
              "command `test.editLast` is not available right now: it changed the document, and this plugin may only read it");
    // The catalogue doesn't know the command as an edit, so it got past the first check and ran.
    // The change was noticed afterwards by what it did to a tab, and taken back.
    EXPECT_EQ(tab(1).document, other);
    EXPECT_TRUE(call("doc.list").ok);
}

TEST_F(PluginHostCalls, SelectionNoticesAndSettings) {
    const Json made = json_parse(call(kRect.first, kRect.second).text);
    // The host answers with JSON text, a list of layer ids, so the expected value is written out
    // before the comparison.
    EXPECT_EQ(plugin_host_selection(e, host_tab()), Json::array({made["id"]}).dump());
    plugin_host_notify(e, "one");
    plugin_host_notify(e, "two");
    EXPECT_EQ(e.notice(), "two");
    EXPECT_EQ(plugin_host_setting_set(e, manifest, "k", R"({"a": 1})"), std::nullopt);
    EXPECT_EQ(plugin_host_setting_get(e, manifest, "k"), R"({"a":1})");
    // The store is found under the manifest's id, and it goes away with its last key.
    EXPECT_EQ(e.prefs().plugin_settings.count("shapes"), 1u);
    EXPECT_EQ(plugin_host_setting_set(e, manifest, "k", std::nullopt), std::nullopt);
    EXPECT_EQ(plugin_host_setting_get(e, manifest, "k"), std::nullopt);
    EXPECT_EQ(e.prefs().plugin_settings.count("shapes"), 0u);
}

// A run on a tab that is not current: its calls make layers there and read its selection, the undo step
// is that tab's, and the current tab stays current and untouched.
TEST_F(PluginHostCalls, CallsActOnTheRunsTabWhileAnotherIsCurrent) {
    engine_add_tab(e, engine_tab_new(new_empty_document("Other"), std::nullopt, *e.context().services()));
    engine_show_tab(e, 0);
    run_on = tab(1).id;
    const DocPtr first = tab(0).document;
    const PluginHostReply r = call(kRect.first, kRect.second);
    ASSERT_TRUE(r.ok) << r.text;
    const Json made = json_parse(r.text);
    EXPECT_TRUE(doc_node(*tab(1).document, made["id"].get<NodeId>()));
    EXPECT_EQ(tab(0).document, first);
    EXPECT_EQ(plugin_host_selection(e, run_on), Json::array({made["id"]}).dump());
    EXPECT_EQ(plugin_host_selection(e, tab(0).id), "[]");
    ASSERT_EQ(tab(1).undo.size(), 1u);
    EXPECT_TRUE(tab(0).undo.empty());
    EXPECT_EQ(engine_current_index(e), 0u);
}

// Panels a plugin keeps open after a run: the instance of the run lives on with the panel, and each
// control's event calls it back as one undo step. The test plugin counts its runs in a global and
// does what the step of that number says, so a step only happens when the instance was kept.

// What the plugin does on its n-th run, after setting its output to its input. A run of the command
// "quiet" does nothing and is not counted.
struct PanelStep {
    std::string action;  // "show", "close", "edit", "trap", "fail" or "none"; "edit show" does both
    std::string panel;   // the panel's JSON for "show"
};

// Turns the steps into a module with a run counter. The branches are tested after the counter was
// raised, so numbering starts at 1, and a number without a step falls through to the final 0. The
// texts are placed while the body is built and written out as segments after it.
std::string panel_wat(const std::map<int, PanelStep>& steps) {
    test::PluginWatData data;
    std::string body;
    auto place = [&](std::string_view text) {
        const auto [where, size] = data.place(text);
        return fmt::format("(i32.const {}) (i32.const {})", where, size);
    };
    for (const auto& [n, step] : steps) {
        std::string then;
        // One action may hold several words, and each is looked for separately; the branches are
        // appended in a fixed order, so "edit show" edits first.
        const auto has = [&](std::string_view what) { return step.action.find(what) != std::string::npos; };
        if (has("edit"))
            then += fmt::format("(drop (call $call {} {})) ", place("node.create"),
                                place(R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})"));
        if (has("show")) then += fmt::format("(drop (call $show {}))", place(step.panel));
        if (has("close")) then += "(call $close)";
        if (has("trap")) then += "unreachable";
        // Overwrites the output, which held the input so far, with the reason and leaves at once
        // with status 3.
        if (has("fail")) then += fmt::format("(call $out {}) (return (i32.const 3))", place("not now"));
        body += fmt::format("    (if (i32.eq (global.get $n) (i32.const {})) (then {}))\n", n, then);
    }
    // The input goes to the second of four pages, at 65536. The test of byte 20 works because the
    // input starts like `{"api":3,"command":"`, exactly 20 characters with a one-digit api; 113 is
    // `q`, which "make" doesn't begin with. A "quiet" run returns after its output and before the
    // counter, so it shifts no step.
    return fmt::format(R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "reply_read" (func $read (param i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (import "zelto" "ui_show" (func $show (param i32 i32) (result i32)))
  (import "zelto" "ui_close" (func $close))
  (memory (export "memory") 4)
  (global $n (mut i32) (i32.const 0))
{}  (func (export "zelto_run") (param i32) (result i32)
    (call $out (i32.const 65536) (call $read (i32.const 65536) (i32.const 65536)))
    ;; the command's first letter is byte 20 of the input, after its api and the command key
    (if (i32.eq (i32.load8_u (i32.const 65556)) (i32.const 113)) (then (return (i32.const 0))))
    (global.set $n (i32.add (global.get $n) (i32.const 1)))
{}    (i32.const 0)
  )
)
)",
                       data.segments, body);
}

// `size` starts at 0 and stops at 10, `go` and `about` have no value, and the default of `tone`
// comes back in upper case.
constexpr const char* kPanel =
    R"({"title": "", "controls": [{"name": "size", "type": "number", "max": 10}, {"name": "go", "type": "button", "label": "Go"},)"
    R"( {"name": "about", "type": "note", "label": "Hi"}, {"name": "tone", "type": "color", "default": "#ff0000"}]})";

struct PluginPanelEvents : test::EngineFixture {
    test::TempDir scratch{"zelto-plugin-panels"};
    int modules = 0;

    // Installs the steps as plugin `id` named "Panels"; false without the assembler.
    bool install(const std::map<int, PanelStep>& steps, std::string id = "panels") {
        const auto bytes = test::plugin_wat_assemble(scratch.path, fmt::format("m{}", modules++), panel_wat(steps));
        if (bytes.empty()) return false;
        Json args = Json::object();
        // The id is a parameter because one test keeps two plugins open at once; the name stays
        // "Panels" for both. With two commands on offer the undo label includes the command, and
        // the default of `n` arrives in the params of runs that pass none.
        args["manifest"] = json_parse(fmt::format(
            R"({{"id": "{}", "name": "Panels", "version": "1", "main": "p.wasm", "permissions": {{"access": "write"}},)"
            R"( "commands": [{{"id": "make", "label": "Make", "params": [{{"name": "n", "type": "number", "default": 2}}]}}, {{"id": "quiet", "label": "Quiet"}}]}})",
            id));
        args["wasm"] = base64_encode(bytes);
        run("plugin.import", args);
        return true;
    }
    // Leaves `value` out when it is null, so a call with only a control's name sends what the
    // press of a button needs.
    Json event(std::string control, Json value = nullptr, std::string id = "panels") {
        Json args = Json{{"id", id}, {"control", control}};
        if (!value.is_null()) args["value"] = std::move(value);
        return run("plugin.event", args);
    }
    std::string event_error(std::string control, Json value = nullptr, std::string id = "panels") {
        Json args = Json{{"id", id}, {"control", control}};
        if (!value.is_null()) args["value"] = std::move(value);
        return fail("plugin.event", args);
    }
    // An empty id sends no id at all, and the answer is then the last in the list of open panels.
    Json ui(std::string id = "") { return run("plugin.ui", id.empty() ? Json::object() : Json{{"id", id}}); }
};

// The braces of a step map hold commas, which the preprocessor takes as argument separators;
// `__VA_ARGS__` joins the pieces again inside the call.
#define PANEL_PLUGIN_OR_SKIP(...) \
    ZELTO_REQUIRE_INSTALLED(install(__VA_ARGS__), "wat2wasm is not installed")

TEST_F(PluginPanelEvents, ARunShowsAPanelWhoseEventsCallTheSameInstanceBack) {
    constexpr const char* kAgain =
        R"({"title": "Again", "controls": [{"name": "size", "type": "number", "max": 10}, {"name": "tone", "type": "color", "default": "#00ff00"}]})";
    // Step 4 is the third event after the run. It happens only when the run and its events share
    // one instance, as a new instance would begin counting at 1 each time.
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {4, {"show", kAgain}}});
    EXPECT_TRUE(ui().is_null());
    const Json shown = run("plugin.run", Json{{"id", "panels"}});
    const Json panel = shown["panel"];
    EXPECT_EQ(panel, ui("panels"));
    EXPECT_EQ(panel["plugin"], "panels");
    // No command was named, so the manifest's first one ran.
    EXPECT_EQ(panel["command"], "make");
    EXPECT_EQ(panel["title"], "Panels") << "an empty title shows the plugin's name";
    ASSERT_EQ(panel["controls"].size(), 4u);
    EXPECT_EQ(panel["controls"][1], json_parse(R"({"name": "go", "label": "Go", "type": "button"})"));
    EXPECT_EQ(panel["values"], json_parse(R"({"size": 0, "tone": "#FF0000"})"));

    // A number beyond its maximum is stored and sent clamped; the input carries the run's params.
    const Json set = event("size", 25);
    const Json input = set["output"];
    EXPECT_EQ(input["event"], json_parse(R"({"control": "size", "value": 10})"));
    EXPECT_EQ(input["values"], json_parse(R"({"size": 10, "tone": "#FF0000"})"));
    EXPECT_EQ(input["command"], "make");
    EXPECT_EQ(input["params"], json_parse(R"({"n": 2})"));
    EXPECT_EQ(input["selection"], Json::array());
    EXPECT_EQ(set["plugin"], "panels");
    EXPECT_EQ(set["command"], "make");
    EXPECT_EQ(set["panel"]["values"]["size"], 10);

    // A button ignores any value and sends null; the values stay.
    const Json pressed = event("go", "loud");
    EXPECT_EQ(pressed["output"]["event"], json_parse(R"({"control": "go", "value": null})"));
    EXPECT_EQ(pressed["panel"]["values"], json_parse(R"({"size": 10, "tone": "#FF0000"})"));

    // The fourth run of the same instance shows the panel again: a field without a default keeps
    // what was set, one with a default is reset to it.
    const Json again = event("tone", "#123456");
    // The plugin copies its input before it acts, so the output shows the colour that was sent,
    // and the reply's panel the state after it was shown again.
    EXPECT_EQ(again["output"]["values"]["tone"], "#123456");
    EXPECT_EQ(again["panel"]["title"], "Again");
    EXPECT_EQ(again["panel"]["values"], json_parse(R"({"size": 10, "tone": "#00FF00"})"));
    EXPECT_EQ(run("plugin.list")["last"], json_parse(R"({"id": "panels", "command": "make"})"));
}

TEST_F(PluginPanelEvents, RefusalsChangeNothing) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}});
    // The params are checked first and only then whether a panel is open, which is why the first
    // two errors come although nothing was run yet.
    EXPECT_EQ(fail("plugin.event", Json::object()),
              "invalid parameters for `plugin.event`: `id` required (the plugin whose panel is open)");
    EXPECT_EQ(fail("plugin.event", Json{{"id", "panels"}}),
              "invalid parameters for `plugin.event`: `control` required (a control's name)");
    EXPECT_EQ(event_error("size"), "invalid parameters for `plugin.event`: `panels` has no panel open");
    EXPECT_EQ(fail("plugin.close", Json::object()), "invalid parameters for `plugin.close`: `id` required");
    run("plugin.run", Json{{"id", "panels"}});
    const Json before = ui();
    // A note has a name but no event, so it is refused in the same words as an unknown or empty
    // name.
    for (const char* name : {"about", "nothing", ""})
        EXPECT_EQ(event_error(name), fmt::format("invalid parameters for `plugin.event`: the panel has no control `{}`", name));
    EXPECT_EQ(event_error("tone", "red"), "invalid parameters for `plugin.event`: `tone` must be a hex colour like #FF5A5F");
    EXPECT_EQ(ui(), before);
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(PluginPanelEvents, AFailedCallBackDecidesThePanelsFateByItsKind) {
    struct Case {
        std::string action;
        // A returned status is the plugin's own answer and keeps the panel; a trap or a missing
        // document ends it.
        bool open_after;
        std::string error;
    };
    const Case cases[] = {
        {"trap", false, "Panels: the plugin crashed: wasm `unreachable` instruction executed"},
        {"fail", true, "Panels: not now"},
        {"no document", false, "no open document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string action = c.action == "no document" ? "none" : c.action;
        // Run 1 opens the panel, run 2 makes an edit that must survive, run 3 is the one that
        // fails. The import in each round also drops a panel left by the round before.
        PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"edit", ""}}, {3, {action, ""}}});
        run("plugin.run", Json{{"id", "panels"}});
        event("go");
        const DocPtr before = tab().document;
        const std::size_t depth = tab().undo.size();
        // Past the only tab, so there is no current document for the event.
        if (c.action == "no document") engine_show_tab(e, 7);
        EXPECT_EQ(event_error("size", 4), c.error);
        engine_show_tab(e, 0);
        EXPECT_EQ(tab().document, before);
        EXPECT_EQ(tab().undo.size(), depth);
        EXPECT_EQ(!ui("panels").is_null(), c.open_after);
        if (c.open_after) EXPECT_EQ(ui("panels")["values"]["size"], 4) << "the value set before the failure stays";
        else EXPECT_EQ(event_error("go"), "invalid parameters for `plugin.event`: `panels` has no panel open");
    }
}

TEST_F(PluginPanelEvents, EachEventIsOneUndoStepTitledAfterTheRun) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"edit", ""}}, {3, {"edit", ""}}, {4, {"close", ""}}});
    run("plugin.run", Json{{"id", "panels"}});
    EXPECT_TRUE(tab().undo.empty()) << "a run that only shows a panel changes nothing";
    event("go");
    event("go");
    ASSERT_EQ(tab().undo.size(), 2u);
    EXPECT_EQ(tab().undo.back().label, "Panels: Make");
    // The document with both rectangles: undo must lead away from it. Since undo and redo don't
    // call the plugin, the event after them is run 4, the closing one.
    const DocPtr two = tab().document;
    run("edit.undo");
    EXPECT_NE(tab().document, two);
    run("edit.redo");
    // A call back that closes its panel ends it.
    EXPECT_TRUE(event("go")["panel"].is_null());
    EXPECT_TRUE(ui().is_null());
}

TEST_F(PluginPanelEvents, AnEventBegunInSlicesEndsAsTheCommandDoesOrIsUndoneByCancel) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"edit", ""}}, {3, {"edit", ""}}});
    const Json go{{"id", "panels"}, {"control", "go"}};
    // Slices of one instruction: the run goes on over many.
    constexpr std::uint64_t kSlice = 1;
    run("plugin.run", Json{{"id", "panels"}});
    const DocPtr before = tab().document;
    // Begins an event by its command name, as `plugin_run_begin` does for a run. The first slice
    // is so small that the reply is still `running`.
    const CmdResult begun = plugin_run_begin_command(e, tab().id, "plugin.event", go, kSlice);
    ASSERT_TRUE(begun) << cmd_error_fmt(begun.error());
    ASSERT_EQ(*begun, (Json{{"running", true}}));
    EXPECT_TRUE(ui().is_null()) << "the panel is out of the list while its instance runs";
    // Refused because of the run in progress, before the empty params of the second command are
    // looked at.
    EXPECT_EQ(plugin_run_begin_command(e, tab().id, "widget.click", Json::object()).error(),
              CmdError::unavailable("plugin.run", "a plugin is running"));
    EXPECT_TRUE(plugin_run_cancel(e));
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().undo.empty()) << "a cancelled event is no undo step";
    EXPECT_TRUE(ui().is_null()) << "a cancelled event ends its panel, as a limit does";

    // Run to its end a slice at a time, it is what plugin.event is: one undo step, the panel back.
    run("plugin.run", Json{{"id", "panels"}});
    // The cancelled event took the panel with it, so the plugin was run again above. That gave a
    // new instance, in which this event is run 2 and edits.
    ASSERT_TRUE(plugin_run_begin_command(e, tab().id, "plugin.event", go, kSlice));
    std::optional<CmdResult> ended;
    // One instruction a slice needs a great many rounds; the bound is there to end the test if the
    // run doesn't end.
    for (int i = 0; i < 1'000'000 && !ended; ++i) ended = plugin_run_advance(e, kSlice);
    ASSERT_TRUE(ended && *ended) << (ended ? cmd_error_fmt(ended->error()) : "never ended");
    EXPECT_EQ((**ended)["plugin"], "panels");
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo.back().label, "Panels: Make");
    EXPECT_FALSE(ui().is_null());
    // And the last run again, begun the same way, shows the panel anew with no undo step.
    const CmdResult last = plugin_run_begin_command(e, tab().id, "plugins.runLast", Json::object());
    // No slice was given and the run is over when the call returns, so there is no progress to ask
    // for. It only shows the panel, hence still one undo step.
    ASSERT_TRUE(last) << cmd_error_fmt(last.error());
    EXPECT_FALSE(plugin_run_progress(e));
    EXPECT_EQ(tab().undo.size(), 1u);
}

TEST_F(PluginPanelEvents, TheListKeepsOnePanelAPluginInTheOrderShown) {
    // For `a`, run 1 shows, run 2 does nothing and run 3 closes. The numbers are gone through
    // twice below, first by the instance that gets replaced and then by the new one, whose third
    // run closes the panel.
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"none", ""}}, {3, {"close", ""}}}, "a");
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}}, "b");
    run("plugin.run", Json{{"id", "a"}});
    event("go", nullptr, "a");  // the instance's second run
    run("plugin.run", Json{{"id", "b"}});
    // `b` was shown after `a`, so it is the last in the list and answers a call without an id.
    EXPECT_EQ(ui()["plugin"], "b");
    // A run that neither shows nor closes a panel leaves the open one, with its older instance.
    EXPECT_EQ(run("plugin.run", Json{{"id", "a"}, {"command", "quiet"}})["panel"]["plugin"], "a");
    EXPECT_EQ(ui()["plugin"], "b");
    // Showing again replaces the panel and its instance and moves it to the end: the next event is
    // the new instance's second run (the old one's third would close it).
    run("plugin.run", Json{{"id", "a"}});
    EXPECT_EQ(ui()["plugin"], "a");
    EXPECT_EQ(event("go", nullptr, "a")["panel"]["plugin"], "a");
    EXPECT_EQ(ui()["plugin"], "a") << "an event keeps the panel at its place";
    // Third run of the newer instance, which closes its panel and leaves `b` as the only one.
    EXPECT_TRUE(event("go", nullptr, "a")["panel"].is_null());
    EXPECT_EQ(ui()["plugin"], "b");
    EXPECT_EQ(run("plugin.close", Json{{"id", "b"}}), json_parse(R"({"closed": true})"));
    EXPECT_EQ(run("plugin.close", Json{{"id", "b"}}), json_parse(R"({"closed": false})"));
    EXPECT_TRUE(ui().is_null());
}

TEST_F(PluginPanelEvents, ImportingOrRemovingThePluginClosesItsPanel) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}});
    run("plugin.run", Json{{"id", "panels"}});
    // The same id is imported a second time. The kept instance belongs to the module that was
    // replaced, so its panel can't stay.
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}});
    EXPECT_TRUE(ui().is_null()) << "a re-import closes the panel";
    run("plugin.run", Json{{"id", "panels"}});
    run("plugin.remove", Json{{"id", "panels"}});
    EXPECT_TRUE(ui().is_null());
}

// The result of a reply that must be a success.
Json script_result(const Json& reply) {
    // An `ASSERT_` can't stand here, since it returns without a value from a function that has to
    // return a `Json`.
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    return reply["result"];
}

// `plugin.import`'s params for a manifest and its module.
std::string import_params(std::string_view manifest, const std::vector<std::uint8_t>& bytes) {
    Json params = Json::object();
    params["manifest"] = json_parse(manifest);
    params["wasm"] = base64_encode(bytes);
    return params.dump();
}

// A plugin that draws a rectangle and shows a panel, driven the way a script drives the program: the
// headless runner answers the same lines the same way.
TEST(PluginScript, ARunItsUndoAPanelEventAndRunLastThroughTheRunner) {
    test::TempDir scratch{"zelto-plugin-script"};
    // Run 1 of an instance edits and shows the panel, run 2 edits. The event below is run 2 of the
    // first instance, the repeat by `plugins.runLast` is run 1 of another.
    const auto bytes = test::plugin_wat_assemble(scratch.path, "script",
                                                 panel_wat({{1, {"edit show", kPanel}}, {2, {"edit", ""}}}));
    ZELTO_REQUIRE_INSTALLED(!bytes.empty(), "wat2wasm is not installed");
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    const std::string import = import_params(
        R"({"id": "draw", "name": "Draw", "version": "1", "main": "d.wasm", "permissions": {"access": "write"},)"
        R"( "commands": [{"id": "box", "label": "Box"}]})", bytes);
    EXPECT_EQ(script_result(s.execute("plugin.import", import))["replaced"], false);
    const Json first = script_result(s.execute("plugin.run", R"({"id": "draw"})"));
    EXPECT_EQ(first["calls"], 4) << "reading its input, its output, the edit and the panel";
    EXPECT_EQ(first["panel"]["title"], "Draw");
    // Only the document goes back; the panel and its instance stay, and the event below is
    // answered by them.
    EXPECT_EQ(script_result(s.execute("edit.undo", "{}"))["undone"], true);
    const Json used = script_result(s.execute("plugin.event", R"({"id": "draw", "control": "size", "value": 3})"));
    // One fewer than the first run, as run 2 edits without showing a panel.
    EXPECT_EQ(used["calls"], 3);
    EXPECT_EQ(used["output"]["event"], json_parse(R"({"control": "size", "value": 3})"));
    EXPECT_EQ(script_result(s.execute("plugin.ui", "{}"))["values"]["size"], 3);
    // A new instance: its first run draws and shows the panel afresh.
    EXPECT_EQ(script_result(s.execute("plugins.runLast", "{}"))["panel"]["values"]["size"], 0);
    EXPECT_EQ(script_result(s.execute("plugin.list", "{}"))["last"], json_parse(R"({"id": "draw", "command": "box"})"));
    // The first run's step was undone and then gave way; the event and the repeated run left one
    // each.
    EXPECT_EQ(e.active_tab()->undo.size(), 2u);
    EXPECT_EQ(script_result(s.execute("plugin.close", R"({"id": "draw"})"))["closed"], true);
    EXPECT_EQ(script_result(s.execute("plugin.remove", R"({"id": "draw"})"))["removed"], "draw");
    s.expect_runner_agrees("plugin_script");
}

// A plugin written in C: it draws an ellipse through the host and answers with the command's reply.
constexpr const char* kEllipseC = R"(
__attribute__((import_module("zelto"), import_name("call"))) int zelto_call(const char*, int, const char*, int);
__attribute__((import_module("zelto"), import_name("reply_read"))) int zelto_reply_read(char*, int);
__attribute__((import_module("zelto"), import_name("set_output"))) void zelto_set_output(const char*, int);

static char reply[4096];
static const char command[] = "node.create";
static const char params[] = "{\"type\":\"ellipse\",\"name\":\"From C\",\"x\":5,\"y\":5,\"width\":20,\"height\":20}";

__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int status = zelto_call(command, sizeof command - 1, params, sizeof params - 1);
    zelto_set_output(reply, zelto_reply_read(reply, sizeof reply));
    return status;
}
)";

TEST(PluginScript, APluginBuiltFromCRunsThroughTheRunner) {
    test::TempDir scratch{"zelto-plugin-c"};
    // The C code passes `sizeof … - 1` as length, because the host takes an address and a size and
    // the closing zero must not be counted. It returns the status of its call as its own.
    const auto bytes = test::plugin_c_build(scratch.path, "ellipse", kEllipseC);
    ZELTO_REQUIRE_INSTALLED(!bytes.empty(), "clang can't build for wasm32 here");
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    const std::string import = import_params(
        R"({"id": "ellipse", "name": "Ellipse", "version": "1.0", "main": "e.wasm", "permissions": {"access": "write"},)"
        R"( "commands": [{"id": "draw", "label": "Draw…"}]})", bytes);
    script_result(s.execute("plugin.import", import));
    const Json ran = script_result(s.execute("plugin.run", R"({"id": "ellipse"})"));
    // The call, the read and the output. The plugin doesn't read its input first: its one read
    // gets the command's reply because it comes after the call.
    EXPECT_EQ(ran["calls"], 3);
    const Json made = ran["output"];
    ASSERT_TRUE(made.contains("id")) << ran.dump();
    EXPECT_EQ(script_result(s.execute("node.get", fmt::format(R"({{"id": {}}})", made["id"].dump())))["name"], "From C");
    EXPECT_EQ(e.active_tab()->undo.back().label, "Ellipse");
    EXPECT_EQ(script_result(s.execute("edit.undo", "{}"))["undone"], true);
    EXPECT_EQ(doc_node(*e.active_tab()->document, made["id"].get<NodeId>()), nullptr);
    s.expect_runner_agrees("plugin_c");
}

// Writes a plugin's folder: its manifest and, unless empty, its module as `p.wasm`.
fs::path plugin_folder(const fs::path& at, std::string_view manifest, const std::vector<std::uint8_t>& module) {
    // Binary mode keeps the bytes unchanged. Each stream is a temporary that closes at the end of
    // its statement, so the files are complete when the function returns. An empty `module` leaves
    // `p.wasm` out, for the case of a manifest without its module.
    fs::create_directories(at);
    std::ofstream(at / "zelto-plugin.json", std::ios::binary) << manifest;
    if (!module.empty())
        std::ofstream(at / "p.wasm", std::ios::binary).write(reinterpret_cast<const char*>(module.data()),
                                                              static_cast<std::streamsize>(module.size()));
    return at;
}

std::string plugin_manifest_text(std::string_view id, std::string_view name, std::string_view main = "p.wasm") {
    // The default of `main` is the file name that `plugin_folder` writes. Id and name go into the
    // JSON as they are, so they must hold nothing that needs escaping.
    return fmt::format(R"({{"id": "{}", "name": "{}", "version": "1", "main": "{}", "permissions": {{"access": "write"}},)"
                       R"( "commands": [{{"id": "make", "label": "Make"}}]}})",
                       id, name, main);
}

// A module that passes every check but the one the text changes.
std::string module_wat(std::string_view imports, std::string_view exports) {
    // `exports` is searched for the words "memory" and "run"; what it lacks is still in the module
    // but not exported, so just that one check fails. Imports come first, as the text format
    // demands them before the memory and the functions.
    return fmt::format("(module\n{}  (memory {} 1)\n  (func {} (param i32) (result i32) (i32.const 0))\n)\n", imports,
                       exports.find("memory") != std::string_view::npos ? R"((export "memory"))" : "",
                       exports.find("run") != std::string_view::npos ? R"((export "zelto_run"))" : "");
}

// Plugins imported from their files the way a script does it: a folder, a manifest path, the list,
// one refusal of each check (the list untouched by them), a run from the files and a removal; the
// headless runner answers the same lines the same way.
TEST(PluginScript, FolderAndManifestImportsRefusalsAndARemovalThroughTheRunner) {
    test::TempDir scratch{"zelto-plugin-files"};
    const auto good = test::plugin_wat_assemble(scratch.path, "good", wat_of(script({kRect})));
    ZELTO_REQUIRE_INSTALLED(!good.empty(), "wat2wasm is not installed");
    const auto module = [&](std::string_view name, std::string_view imports, std::string_view exports) {
        return test::plugin_wat_assemble(scratch.path, name, module_wat(imports, exports));
    };
    // Both folders get the same module; the plugins differ by the id in their manifests, which is
    // what keeps them apart in the list.
    const fs::path box = plugin_folder(scratch.path / "box", plugin_manifest_text("box", "Box"), good);
    const fs::path ring = plugin_folder(scratch.path / "ring", plugin_manifest_text("ring", "Ring"), good);
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    const auto path_args = [](const fs::path& p) { return Json{{"path", p.string()}}.dump(); };

    const Json from_folder = script_result(s.execute("plugin.import", path_args(box)));
    EXPECT_EQ(from_folder["id"], "box");
    // Given a folder, the import reports the manifest it found in there, the same form of path as
    // when the file is named directly.
    EXPECT_EQ(from_folder["path"], (box / "zelto-plugin.json").string());
    EXPECT_EQ(from_folder["loaded"], true);
    EXPECT_EQ(from_folder["replaced"], false);
    const Json from_file = script_result(s.execute("plugin.import", path_args(ring / "zelto-plugin.json")));
    EXPECT_EQ(from_file["id"], "ring");
    EXPECT_EQ(from_file["path"], (ring / "zelto-plugin.json").string());
    // `box / ""` is the folder with a closing separator. It has to lead to the plugin already
    // there, replaced and not added, so the list below still has two.
    EXPECT_EQ(script_result(s.execute("plugin.import", path_args(box / "")))["replaced"], true);
    const Json listed = script_result(s.execute("plugin.list", "{}"));
    ASSERT_EQ(listed["plugins"].size(), 2u) << listed.dump();
    EXPECT_EQ(listed["plugins"][0]["id"], "box");
    EXPECT_EQ(listed["plugins"][1]["id"], "ring");
    for (const Json& p : listed["plugins"]) EXPECT_EQ(p["loaded"], true) << p.dump();
    EXPECT_TRUE(listed["last"].is_null());

    // Writes the folder and gives the params that import it. As it is called while the table is
    // built, the folders exist before the first of its commands is sent.
    const auto refused = [&](std::string_view name, std::string manifest, const std::vector<std::uint8_t>& bytes) {
        return path_args(plugin_folder(scratch.path / name, manifest, bytes));
    };
    const std::vector<std::uint8_t> not_wasm = {'n', 'o', 't', ' ', 'w', 'a', 's', 'm'};
    // A type section that claims more bytes than follow, and a module one byte over the size cap.
    const std::vector<std::uint8_t> cut_short = {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01};
    // A good module padded to one byte past the limit. The refusal is about the file's size and
    // not its content, so the bytes added at the end don't need to make sense.
    std::vector<std::uint8_t> huge = good;
    huge.resize(PluginLimits{}.max_module_bytes + 1);
    const std::string p = "invalid parameters for `plugin.import`: ";
    struct Case {
        std::string command, params, error;
    };
    // A folder row spoils one thing and keeps the rest good, so the error comes from the check it
    // is meant for. `climb` names a module that does exist in the other folder, so it is the form
    // of the path that is refused. An error starts with the full path where a file can't be taken,
    // and with the plugin's name where the module itself is wrong.
    const std::vector<Case> cases = {
        {"plugin.import", "{}", p + "pass `path` (a zelto-plugin.json or its folder), or `manifest` and `wasm`"},
        {"plugin.import", path_args(scratch.path / "nowhere"), (scratch.path / "nowhere").string() + ": No such file or directory"},
        {"plugin.import", refused("text", "not JSON", good), p + "manifest: expected ident at line 1 column 2"},
        {"plugin.import", refused("badid", plugin_manifest_text("Not an id!", "Bad"), good),
         p + "manifest: id `Not an id!` must be 1–128 letters, digits, `.`, `-` or `_`"},
        {"plugin.import", refused("noname", plugin_manifest_text("noname", " "), good), p + "manifest: `name` is empty"},
        {"plugin.import", refused("climb", plugin_manifest_text("climb", "Climb", "../box/p.wasm"), good),
         p + "manifest: `main` must be a relative path to a .wasm file inside the plugin's folder (got `../box/p.wasm`)"},
        {"plugin.import", refused("nomodule", plugin_manifest_text("nomodule", "No module"), {}),
         (scratch.path / "nomodule" / "p.wasm").string() + ": No such file or directory"},
        {"plugin.import", refused("magic", plugin_manifest_text("magic", "Magic"), not_wasm),
         "Magic: not a valid plugin module: not a WebAssembly binary"},
        {"plugin.import", refused("cut", plugin_manifest_text("cut", "Cut"), cut_short),
         "Cut: not a valid plugin module: unexpected end: the section is longer than the bytes that remain (at byte 8)"},
        {"plugin.import", refused("huge", plugin_manifest_text("huge", "Huge"), huge),
         (scratch.path / "huge" / "p.wasm").string() + ": not a file of at most 16384 KB"},
        {"plugin.import",
         refused("clock", plugin_manifest_text("clock", "Clock"),
                 module("clock", R"(  (import "env" "clock" (func (result i64)))
)", "memory run")),
         "Clock: not a valid plugin module: it imports `env.clock`, which Zelto doesn't provide (plugins get no file "
         "system, network or clock)"},
        {"plugin.import",
         refused("wrongcount", plugin_manifest_text("wrongcount", "Wrong count"),
                 module("wrongcount", R"(  (import "zelto" "set_output" (func (param i32)))
)", "memory run")),
         "Wrong count: not a valid plugin module: `zelto.set_output` is imported with the wrong signature"},
        {"plugin.import", refused("nomemory", plugin_manifest_text("nomemory", "No memory"), module("nomemory", "", "run")),
         "No memory: not a valid plugin module: it doesn't export its `memory`"},
        {"plugin.import", refused("norun", plugin_manifest_text("norun", "No run"), module("norun", "", "memory")),
         "No run: not a valid plugin module: it doesn't export `zelto_run(input_len: i32) -> i32`"},
        {"plugin.import", Json{{"manifest", json_parse(plugin_manifest_text("inline", "Inline"))}}.dump(),
         p + "pass the module as `wasm` (base64) with `manifest`"},
        {"plugin.import", Json{{"manifest", json_parse(plugin_manifest_text("inline", "Inline"))}, {"wasm", "AAA"}}.dump(),
         p + "`wasm`: Invalid padding"},
        {"plugin.remove", "{}", "invalid parameters for `plugin.remove`: `id` required"},
        {"plugin.remove", R"({"id": "nobody"})", "invalid parameters for `plugin.remove`: no plugin `nobody` is installed"},
    };
    for (const Case& c : cases) {
        const Json reply = s.execute(c.command, c.params);
        EXPECT_EQ(reply["ok"], false) << c.params;
        EXPECT_EQ(reply["error"], c.error) << c.params << "\n" << reply.dump();
    }
    EXPECT_EQ(script_result(s.execute("plugin.list", "{}")), listed) << "a refusal changes nothing";

    // A plugin on disk runs from its files, and its removal leaves them where they are.
    EXPECT_EQ(script_result(s.execute("plugin.run", R"({"id": "ring"})"))["plugin"], "ring");
    EXPECT_EQ(script_result(s.execute("plugin.remove", R"({"id": "box"})"))["removed"], "box");
    const Json left = script_result(s.execute("plugin.list", "{}"));
    ASSERT_EQ(left["plugins"].size(), 1u);
    EXPECT_EQ(left["plugins"][0]["id"], "ring");
    // `box` wasn't the last plugin run, so its removal leaves the last run on `ring`.
    EXPECT_EQ(left["last"], json_parse(R"({"id": "ring", "command": "make"})"));
    EXPECT_TRUE(fs::exists(box / "p.wasm"));
    // The lines hold paths into `scratch`, which is the first local and so is destroyed last; the
    // folders are still there for the runner.
    s.expect_runner_agrees("plugin_files");
}

// A widget plugin: its output is the request it got. Without a click it draws the counter at its
// stored count; a click on "add" or "deep" counts one up, and the other targets misbehave as named.
constexpr const char* kWidgetC = R"(
#define IMPORT(n) __attribute__((import_module("zelto"), import_name(n)))
IMPORT("reply_read") int zelto_reply_read(char*, int);
IMPORT("set_output") void zelto_set_output(const char*, int);
IMPORT("widget_render") int zelto_widget_render(const char*, int);
IMPORT("call") int zelto_call(const char*, int, const char*, int);

static char input[16384];
static char out[8192];
static int at;

static int length(const char* s) { int n = 0; while (s[n]) ++n; return n; }
static int after(const char* hay, int n, int from, const char* needle) {
    int m = length(needle);
    for (int i = from; i + m <= n; ++i) {
        int j = 0;
        while (j < m && hay[i + j] == needle[j]) ++j;
        if (j == m) return i + m;
    }
    return -1;
}
static int is(const char* a, int an, const char* b) {
    if (an != length(b)) return 0;
    for (int i = 0; i < an; ++i) if (a[i] != b[i]) return 0;
    return 1;
}
static void put(const char* s) { while (*s) out[at++] = *s++; }
static void put_number(int v) {
    char digits[12];
    int n = 0;
    do { digits[n++] = (char)('0' + v % 10); v /= 10; } while (v);
    while (n) out[at++] = digits[--n];
}
static int call(const char* command, const char* params) {
    return zelto_call(command, length(command), params, length(params));
}
static int draw(int count, int with_state) {
    at = 0;
    put("{");
    if (with_state) { put("\"state\":{\"n\":"); put_number(count); put("},"); }
    put("\"root\":{\"type\":\"frame\",\"width\":120,\"height\":60,\"fill\":\"#f80\",\"children\":[");
    put("{\"type\":\"rectangle\",\"name\":\"Button\",\"target\":\"add\",\"width\":60,\"height\":40,\"fill\":\"#00ff00\"},");
    put("{\"type\":\"frame\",\"name\":\"Box\",\"x\":60,\"width\":60,\"height\":40,\"children\":[");
    put("{\"type\":\"text\",\"name\":\"Label\",\"target\":\"deep\",\"size\":20,\"text\":\""); put_number(count); put("\"}]}");
    static const char* const others[] = {"nothing", "delete", "trap", "edit", "keep", "bad"};
    for (int i = 0; i < 6; ++i) {
        put(",{\"type\":\"rectangle\",\"target\":\""); put(others[i]);
        put("\",\"x\":"); put_number(i * 20); put(",\"y\":45,\"width\":10,\"height\":10,\"fill\":\"#0000ff\"}");
    }
    put("]}}");
    return zelto_widget_render(out, at);
}

__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int n = zelto_reply_read(input, sizeof input);
    zelto_set_output(input, n);
#ifdef DRAWS_NOTHING
    return 0;
#endif
    int count = 0;
    int s = after(input, n, 0, "\"state\":{\"n\":");
    if (s >= 0) while (input[s] >= '0' && input[s] <= '9') count = count * 10 + (input[s++] - '0');
    int t = after(input, n, 0, "\"target\":\"");
    if (t < 0) return draw(count, 1);
    int e = t;
    while (e < n && input[e] != '"') ++e;
    const char* name = input + t;
    int len = e - t;
    if (is(name, len, "nothing")) return 0;
    if (is(name, len, "keep")) return draw(count, 0);
    if (is(name, len, "trap")) { draw(count + 1, 1); __builtin_trap(); }
    if (is(name, len, "bad")) return zelto_widget_render("{\"root\":{\"type\":\"text\"}}", 24) == 0 ? 0 : 7;
    if (is(name, len, "edit")) call("node.create", "{\"type\":\"rectangle\",\"name\":\"Made\",\"x\":500,\"y\":500}");
    if (is(name, len, "delete")) {
        int w = after(input, n, after(input, n, 0, "\"widget\":"), "\"id\":");
        at = 0;
        put("{\"ids\":[");
        while (input[w] >= '0' && input[w] <= '9') out[at++] = input[w++];
        put("]}");
        out[at] = 0;
        call("edit.delete", out);
    }
    return draw(count + 1, 1);
}
)";

// With `widget` true the plugin may be inserted. Its single command keeps the undo label to the
// bare name, and a request to draw a widget doesn't name that command but comes as "widget".
constexpr const char* kCounterManifest =
    R"({"id": "counter", "name": "Counter", "version": "1", "main": "c.wasm", "api": 3, "widget": true,)"
    R"( "permissions": {"access": "write"}, "commands": [{"id": "draw", "label": "Draw"}]})";

struct WidgetCommands : test::EngineFixture {
    test::TempDir scratch{"zelto-widget"};

    // Installs the counter as `id`, built with `defines` first; false without the tools.
    bool install(std::string_view id, std::string_view defines = "", bool widget = true) {
        // The defines go in front of the source, because the `#ifdef` that reads them is inside
        // it.
        const auto bytes = test::plugin_c_build(scratch.path, id, std::string(defines) + kWidgetC);
        if (bytes.empty()) return false;
        Json manifest = json_parse(kCounterManifest);
        // Only the id and the widget flag change. The name stays "Counter" for each install, which
        // is why messages about `plain` and `blank` below say "Counter".
        manifest["id"] = std::string(id);
        manifest["widget"] = widget;
        Json args = Json::object();
        args["manifest"] = manifest;
        args["wasm"] = base64_encode(bytes);
        run("plugin.import", args);
        return true;
    }
    // Gives the first match in the subtree; a missing name throws, which fails the test and says
    // which layer it was.
    NodeId child_named(NodeId parent, std::string_view name) {
        for (NodeId id : doc_subtree_ids(doc(), parent))
            if (node(id).name == name) return id;
        throw std::runtime_error(fmt::format("no layer {}", name));
    }
    // The layer is looked up by name each time, because a redraw gives the label a new id.
    std::string label_text(NodeId widget) { return node(child_named(widget, "Label")).as<TextData>()->characters; }
};

#define WIDGET_PLUGIN_OR_SKIP(...) \
    ZELTO_REQUIRE_INSTALLED(install(__VA_ARGS__), "clang can't build for wasm32 here")

TEST_F(WidgetCommands, InsertDrawsCentredAndIsOneUndoStep) {
    WIDGET_PLUGIN_OR_SKIP("counter");
    EXPECT_EQ(run("widget.list"), json_parse(R"({"widgets": []})"));
    // The view's centre lies between whole numbers, so the result shows the rounding. With a
    // widget of 120 by 60 the corner would be at 273.3 and 220.7, which become 273 and 221.
    tab().viewport.cx = 333.3;
    tab().viewport.cy = 250.7;
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    const Json out = run("widget.insert", Json{{"plugin", "counter"}});
    const NodeId widget = out["id"].get<NodeId>();
    EXPECT_EQ(out["plugin"], "counter");
    // Nothing was stored yet, so the plugin found no number in its request, drew 0 and sent that
    // as its state.
    EXPECT_EQ(out["state"], json_parse(R"({"n": 0})"));
    // In the order in which the layers are drawn, including "deep", which sits in a nested frame.
    EXPECT_EQ(out["targets"], json_parse(R"(["add", "deep", "nothing", "delete", "trap", "edit", "keep", "bad"])"));
    EXPECT_EQ(out["output"]["command"], "widget");
    EXPECT_EQ(out["output"]["params"], Json::object());
    // The request as it was before drawing: an empty state and no event, against the `{"n": 0}`
    // the reply reports afterwards.
    EXPECT_EQ(out["output"]["widget"], json_parse(fmt::format(R"({{"id": {}, "state": {{}}, "event": null}})", widget)));
    EXPECT_GE(out["calls"].get<int>(), 3);
    EXPECT_GT(out["fuel"].get<double>(), 0);
    const Node& w = node(widget);
    EXPECT_EQ(w.name, "Counter");
    EXPECT_EQ(w.width, 120);
    EXPECT_EQ(w.transform.m[4], std::round(333.3 - 60));
    EXPECT_EQ(w.transform.m[5], std::round(250.7 - 30));
    EXPECT_EQ(w.parent, tab().page);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{widget});
    EXPECT_EQ(label_text(widget), "0");
    const Json listed = run("widget.list")["widgets"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["page"], tab().page);
    EXPECT_EQ(listed[0]["name"], "Counter");
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Counter");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

TEST_F(WidgetCommands, PositionsGivenIgnoredOrHalfGiven) {
    WIDGET_PLUGIN_OR_SKIP("counter");
    tab().viewport.cx = 400;
    tab().viewport.cy = 300;
    struct Case {
        const char* args;
        double x, y;
    };
    // A coordinate that is given is the widget's corner as it stands. One that is missing is taken
    // from the view's centre, 400 or 300, without subtracting half the size: the first row lands
    // at y 300, not 270.
    const Case cases[] = {
        {R"({"plugin": "counter", "x": 10})", 10, 300},
        {R"({"plugin": "counter", "x": 10, "y": -20})", 10, -20},
        {R"({"plugin": "counter", "y": 9999999})", 400, 9999999},
    };
    for (const Case& c : cases) {
        const NodeId id = run("widget.insert", json_parse(c.args))["id"].get<NodeId>();
        EXPECT_EQ(node(id).transform.m[4], c.x) << c.args;
        EXPECT_EQ(node(id).transform.m[5], c.y) << c.args;
    }
    // A position that is no number is refused, not taken for the view's centre.
    EXPECT_EQ(fail("widget.insert", json_parse(R"({"plugin": "counter", "x": 10, "y": "far"})")),
              "invalid parameters for `widget.insert`: `y` must be a number");
}

TEST_F(WidgetCommands, Refusals) {
    WIDGET_PLUGIN_OR_SKIP("counter");
    ASSERT_TRUE(install("plain", "", false));
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    // Put straight into the document, past the commands, so the refusal can be tested on a layer
    // that has nothing to do with a widget.
    const NodeId plain = *doc_create_node(doc_mut(tab()), tab().page, RectangleKind{}, "R", 0, 0, 10, 10);
    struct Case {
        const char* command;
        std::string args;
        std::string want;
    };
    // A negative id is treated as a missing one. The last row gives the id as a text of digits and
    // still gets as far as the target check, so that form is accepted.
    const Case cases[] = {
        {"widget.insert", "{}", "invalid parameters for `widget.insert`: `plugin` required (a widget plugin's id; see plugin.list)"},
        {"widget.insert", R"({"plugin": "nope"})", "invalid parameters for `widget.insert`: no plugin `nope` is installed"},
        {"widget.insert", R"({"plugin": "plain"})", "invalid parameters for `widget.insert`: Counter doesn't draw a widget"},
        {"widget.click", R"({"target": "add"})", "invalid parameters for `widget.click`: `id` required (a widget, or a layer in one)"},
        {"widget.click", R"({"id": -1, "target": "add"})", "invalid parameters for `widget.click`: `id` required (a widget, or a layer in one)"},
        {"widget.click", fmt::format(R"({{"id": {}}})", widget), "invalid parameters for `widget.click`: `target` required (see widget.list)"},
        {"widget.click", fmt::format(R"({{"id": {}, "target": "add"}})", plain),
         fmt::format("invalid parameters for `widget.click`: {} isn't a widget or inside one", plain)},
        {"widget.click", fmt::format(R"({{"id": "{}", "target": "zap"}})", widget),
         "invalid parameters for `widget.click`: the widget has no `zap` to click (it has: add, deep, nothing, delete, "
         "trap, edit, keep, bad)"},
    };
    for (const Case& c : cases) EXPECT_EQ(fail(c.command, json_parse(c.args)), c.want) << c.command << " " << c.args;
}

TEST_F(WidgetCommands, ClicksRedrawFromAnyLayerOfTheWidget) {
    WIDGET_PLUGIN_OR_SKIP("counter");
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const NodeId deep = child_named(widget, "Label");
    const std::size_t depth = tab().undo.size();
    // The plugin searches its request for `"target":"`, finds "deep" and treats it as it does
    // "add": it draws with 0 + 1 and sends that as the new state. The request in the output still
    // has the state before, 0.
    const Json out = run("widget.click", Json{{"id", deep}, {"target", "deep"}});
    EXPECT_EQ(out["id"], widget) << "a layer deep inside clicks its widget";
    EXPECT_EQ(out["state"], json_parse(R"({"n": 1})"));
    EXPECT_EQ(out["output"]["widget"]["event"], json_parse(R"({"target": "deep"})"));
    EXPECT_EQ(out["output"]["widget"]["state"], json_parse(R"({"n": 0})"));
    EXPECT_EQ(label_text(widget), "1");
    EXPECT_NE(child_named(widget, "Label"), deep) << "the layers are new";
    run("widget.click", Json{{"id", widget}, {"target", "add"}});
    EXPECT_EQ(label_text(widget), "2");
    EXPECT_EQ(tab().undo.size(), depth + 2);

    // Keeping the state: the stored text stays byte for byte.
    edit(widget).plugin_data_mut()[kWidgetStateKey] = R"({ "n" : 2 })";
    // For "keep" the drawing has no `state`, so the spaces in the stored text stay. The plugin
    // searches for `"state":{"n":` without spaces and yet finds the 2, so the request carries the
    // state in compact form.
    run("widget.click", Json{{"id", widget}, {"target", "keep"}});
    EXPECT_EQ(node(widget).plugin_data().at(kWidgetStateKey), R"({ "n" : 2 })");
    EXPECT_EQ(label_text(widget), "2");

    // Drawing nothing leaves the widget as it was drawn.
    const DocPtr drawn = tab().document;
    // The plugin returns without calling `widget_render`; the state in the reply is the one
    // already stored.
    EXPECT_EQ(run("widget.click", Json{{"id", widget}, {"target", "nothing"}})["state"], json_parse(R"({"n": 2})"));
    EXPECT_TRUE(engine_document_eq(*drawn, doc()));
}

TEST_F(WidgetCommands, AClickThatEditsIsOneStepAndAFailedOneTakesEverythingBack) {
    WIDGET_PLUGIN_OR_SKIP("counter");
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    // The plugin first makes a rectangle through the host and then draws with 0 + 1, two changes
    // to the document in one run.
    run("widget.click", Json{{"id", widget}, {"target", "edit"}});
    ASSERT_EQ(tab().undo.size(), depth + 1) << "the plugin's own command and the redraw are one step";
    EXPECT_EQ(tab().undo.back().label, "Counter");
    EXPECT_EQ(label_text(widget), "1");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    struct Case {
        const char* target;
        const char* starts;
    };
    // "delete" removes the widget by the id in its request and then tries to draw into it. "trap"
    // has already drawn the next number when it crashes, so that drawing has to be taken back too.
    // "bad" sends a root that is a text and not a frame, and returns 7 when the host refuses it.
    const Case cases[] = {
        {"delete", "invalid parameters for `widget.render`: the widget was removed while its plugin ran"},
        {"trap", "Counter: the plugin crashed"},
        {"bad", "Counter: "},
    };
    for (const Case& c : cases) {
        const std::string error = fail("widget.click", Json{{"id", widget}, {"target", c.target}});
        EXPECT_TRUE(error.starts_with(c.starts)) << c.target << ": " << error;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << c.target;
        EXPECT_EQ(tab().undo.size(), depth) << c.target;
    }
}

TEST_F(WidgetCommands, APluginThatDrawsNothingCantInsertButItsClicksSucceed) {
    // The define makes the plugin return right after it has set its output, before it looks for a
    // target.
    WIDGET_PLUGIN_OR_SKIP("blank", "#define DRAWS_NOTHING 1\n");
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("widget.insert", Json{{"plugin", "blank"}}), "invalid parameters for `widget.insert`: Counter drew no widget");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // A widget of the plugin made by hand: a click answered without a drawing keeps it.
    Document& d = doc_mut(tab());
    // Builds by hand a frame that names its plugin in its data and a layer in it that names a
    // target. That is enough for a click on the inner layer to find both.
    const NodeId widget = *doc_create_node(d, tab().page, FrameKind{}, "Made", 0, 0, 50, 50);
    const NodeId button = *doc_create_node(d, widget, RectangleKind{}, "B", 0, 0, 10, 10);
    edit(widget).plugin_data_mut()[kWidgetKey] = "blank";
    edit(button).plugin_data_mut()[kWidgetTargetKey] = "add";
    EXPECT_EQ(run("widget.click", Json{{"id", button}, {"target", "add"}})["id"], widget);
    EXPECT_EQ(node(widget).children, std::vector<NodeId>{button});
    EXPECT_EQ(node(widget).name, "Made");
    EXPECT_EQ(node(button).plugin_data().at(kWidgetTargetKey), "add");
}

TEST_F(WidgetCommands, AClickOnACopyOfTheDocumentLeavesTheTabsAlone) {
    WIDGET_PLUGIN_OR_SKIP("counter");
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const DocPtr open = tab().document;
    // Works on the clone passed in and gives back the changed document together with the reply, as
    // `first` and `second`.
    auto clicked = widget_click_in_document(e, doc_document_clone(doc()), widget, "add");
    ASSERT_TRUE(clicked) << cmd_error_fmt(clicked.error());
    EXPECT_EQ(clicked->second["state"], json_parse(R"({"n": 1})"));
    EXPECT_EQ(widget_state(*clicked->first, widget), json_parse(R"({"n": 1})"));
    EXPECT_EQ(tab().document, open);
    // The open document still counts 0 while the copy has 1, so the click changed the copy alone.
    EXPECT_EQ(widget_state(doc(), widget), json_parse(R"({"n": 0})"));
    auto missing = widget_click_in_document(e, doc_document_clone(doc()), widget, "zap");
    ASSERT_FALSE(missing);
}

// The same steps as a script would send them: the headless runner answers them alike.
TEST(WidgetScript, InsertClickListAndUndoThroughTheRunner) {
    test::TempDir scratch{"zelto-widget-script"};
    const auto bytes = test::plugin_c_build(scratch.path, "counter", kWidgetC);
    ZELTO_REQUIRE_INSTALLED(!bytes.empty(), "clang can't build for wasm32 here");
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    Json import = Json::object();
    import["manifest"] = json_parse(kCounterManifest);
    import["wasm"] = base64_encode(bytes);
    script_result(s.execute("plugin.import", import.dump()));
    const Json inserted = script_result(s.execute("widget.insert", R"({"plugin": "counter", "x": 0, "y": 0})"));
    const std::string id = inserted["id"].dump();
    EXPECT_EQ(script_result(s.execute("widget.click", fmt::format(R"({{"id": {}, "target": "add"}})", id)))["state"]["n"], 1);
    EXPECT_EQ(script_result(s.execute("widget.list", "{}"))["widgets"][0]["state"]["n"], 1);
    EXPECT_EQ(script_result(s.execute("edit.undo", "{}"))["undone"], true);
    // One undo takes back the click but not the insert: the widget is still listed, at 0 again.
    EXPECT_EQ(script_result(s.execute("widget.list", "{}"))["widgets"][0]["state"]["n"], 0);
    s.expect_runner_agrees("widget_script");
}

}  // namespace
}  // namespace zelto
