// Plugins run through `plugin.run` with the engine as their host: small modules written as text and
// assembled by `wat2wasm` (skipped without it) make calls, and the tests check that a run is one undo
// step, that a failing run leaves every tab as it was, and each host call's own transaction.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <filesystem>

#include "areas/dev/plugin_host.hpp"
#include "areas/dev/plugin_run.hpp"
#include "areas/dev/tests/plugin_wat.hpp"
#include "engine_test_support.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// A plugin that makes `calls` in order, sets its output (the last call's reply, or `output`) and
// then ends as `ending` says: "ok", "status" (returns 3), "trap" or "loop" (`loops` times, or forever).
struct Script {
    std::vector<std::pair<std::string, std::string>> calls;
    std::optional<std::string> output;  // none: the last reply
    bool set_output = true;
    std::string ending = "ok";
    int loops = -1;
};

Script script(std::vector<std::pair<std::string, std::string>> calls, std::optional<std::string> output = std::nullopt,
              bool set_output = true, std::string ending = "ok", int loops = -1) {
    return Script{std::move(calls), std::move(output), set_output, std::move(ending), loops};
}

std::string wat_of(const Script& s) {
    test::PluginWatData data;
    std::string body;
    auto place = [&](std::string_view text) { return data.place(text); };
    for (const auto& [command, params] : s.calls) {
        const auto [c, cn] = place(command);
        const auto [p, pn] = place(params);
        body += fmt::format("    (local.set 1 (call $call (i32.const {}) (i32.const {}) (i32.const {}) (i32.const {})))\n", c,
                            cn, p, pn);
    }
    if (s.set_output) {
        if (s.output) {
            const auto [o, on] = place(*s.output);
            body += fmt::format("    (call $out (i32.const {}) (i32.const {}))\n", o, on);
        } else {
            body += "    (call $out (i32.const 65536) (call $read (i32.const 65536) (i32.const 65536)))\n";
        }
    }
    if (s.ending == "trap") body += "    unreachable\n";
    if (s.ending == "loop")
        body += s.loops < 0 ? "    (loop $l (br $l))\n"
                            : fmt::format("    (local.set 1 (i32.const {}))\n    (loop $l (local.set 1 (i32.sub (local.get 1) "
                                          "(i32.const 1))) (br_if $l (local.get 1)))\n",
                                          s.loops);
    body += s.ending == "status" ? "    (i32.const 3)\n" : "    (i32.const 0)\n";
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
    int modules = 0;

    // The module's bytes; empty when the assembler is missing.
    std::vector<std::uint8_t> assemble(const Script& s) {
        return test::plugin_wat_assemble(scratch.path, fmt::format("p{}", modules++), wat_of(s));
    }

    // Installs the script as plugin "shapes"; false when it can't be assembled here.
    bool install(const Script& s, std::string access = "write", std::string commands = R"([{"id": "make", "label": "Make"}])") {
        const auto bytes = assemble(s);
        if (bytes.empty()) return false;
        const Json manifest = json_parse(fmt::format(
            R"({{"id": "shapes", "name": "Shapes", "version": "1", "main": "s.wasm", "permissions": {{"access": "{}"}}, "commands": {}}})",
            access, commands));
        Json args = Json::object();
        args["manifest"] = manifest;
        args["wasm"] = base64_encode(bytes);
        run("plugin.import", args);
        return true;
    }

    Json run_plugin(Json extra = Json::object()) {
        extra["id"] = "shapes";
        return run("plugin.run", extra);
    }
};

#define INSTALL_OR_SKIP(...) \
    if (!install(__VA_ARGS__)) GTEST_SKIP() << "wat2wasm is not installed"

const std::pair<std::string, std::string> kRect = {"node.create",
                                                   R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})"};

TEST_F(PluginRun, ThreeEditsAreOneUndoStepTitledAfterThePlugin) {
    INSTALL_OR_SKIP(script({kRect, kRect, kRect}));
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    const Json out = run_plugin();
    EXPECT_EQ(out["plugin"], "shapes");
    EXPECT_EQ(out["command"], "make");
    EXPECT_TRUE(out["output"].is_object()) << out.dump();  // node.create's reply, parsed
    EXPECT_EQ(out["calls"], 5);                               // three calls, the reply read and the output
    EXPECT_GT(out["fuel"].get<std::uint64_t>(), 50'000u);   // 10,000 a host call
    EXPECT_TRUE(out["panel"].is_null());
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Shapes");
    EXPECT_EQ(tab().undo.back().document, before);
    EXPECT_NE(tab().document, before);
    run("edit.undo");
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_EQ(run("plugin.list")["last"], json_parse(R"({"id": "shapes", "command": "make"})"));
}

TEST_F(PluginRun, TitlesNameTheCommandWhenThePluginOffersMore) {
    Manifest m;
    m.name = "Shapes";
    m.commands = {{"make", "Make three\xE2\x80\xA6", {}}};
    EXPECT_EQ(plugin_run_title(m, m.commands[0]), "Shapes");
    m.commands.push_back({"tidy", "Tidy up...", {}});
    EXPECT_EQ(plugin_run_title(m, m.commands[0]), "Shapes: Make three");
    EXPECT_EQ(plugin_run_title(m, m.commands[1]), "Shapes: Tidy up");

    INSTALL_OR_SKIP(script({kRect}), "write",
                    R"([{"id": "make", "label": "Make one…"}, {"id": "tidy", "label": "Tidy"}])");
    run_plugin(json_parse(R"({"command": "tidy"})"));
    EXPECT_EQ(tab().undo.back().label, "Shapes: Tidy");
    EXPECT_EQ(run_plugin(json_parse(R"({"command": ""})"))["command"], "make");
    EXPECT_EQ(tab().undo.back().label, "Shapes: Make one");
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"id": "shapes", "command": "zap"})")),
              "invalid parameters for `plugin.run`: Shapes has no command `zap`");
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"command": "zap"})")),
              "invalid parameters for `plugin.run`: `id` required (see plugin.list)");
}

// A command of this test that opens a second tab and makes it current.
void add_opening_command(Engine& e) {
    e.local_commands.push_back({"test.openTab", "Open tab", "{}", [](Engine& en, const Json&) -> CmdResult {
                                    engine_add_tab(en, engine_tab_new(new_empty_document("Opened"), std::nullopt));
                                    en.active = en.tabs.size() - 1;
                                    return Json::object();
                                }});
}

TEST_F(PluginRun, AFailingRunPutsEveryTabBackAndClosesTheTabsItOpened) {
    add_opening_command(e);
    e.local_commands.push_back({"test.fail", "Fail", "{}", [](Engine&, const Json&) -> CmdResult {
                                    return std::unexpected(CmdError::message("no"));
                                }});
    struct Case {
        Script script;
        Json args;
        std::string error;
    };
    const std::vector<std::pair<std::string, std::string>> edits = {kRect, {"test.openTab", "{}"}, kRect};
    const Case cases[] = {
        {script(edits, std::nullopt, true, "trap"), Json::object(), "Shapes: the plugin crashed: wasm `unreachable` instruction executed"},
        {script(edits, "it went wrong", true, "status"), Json::object(), "Shapes: it went wrong"},
        {script(edits, std::nullopt, true, "loop"), json_parse(R"({"fuel": 0})"),
         "Shapes: the plugin ran out of its instruction budget (an endless loop?)"},
    };
    for (const Case& c : cases) {
        if (!install(c.script)) GTEST_SKIP() << "wat2wasm is not installed";
        select({});
        const DocPtr before = tab().document;
        const std::size_t depth = tab().undo.size();
        const std::size_t log = e.command_log.size();
        Json args = c.args;
        args["id"] = "shapes";
        EXPECT_EQ(fail("plugin.run", args), c.error);
        ASSERT_EQ(e.tabs.size(), 1u);
        EXPECT_EQ(e.active, 0u);
        EXPECT_EQ(tab().document, before);
        EXPECT_EQ(tab().undo.size(), depth);
        EXPECT_EQ(tab().undo_limit, 1000u);
        EXPECT_LE(e.command_log.size(), log + 1);  // the run's own entry at most
    }
    // The same calls in a run that ends well keep the opened tab, current, and one step.
    INSTALL_OR_SKIP(script(edits));
    const std::size_t depth = tab().undo.size();
    run_plugin();
    ASSERT_EQ(e.tabs.size(), 2u);
    EXPECT_EQ(e.active, 1u);
    EXPECT_EQ(tab(0).undo.size(), depth + 1);
    EXPECT_EQ(tab(1).undo.size(), 1u);  // the rectangle made in the opened tab
}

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
    for (const char* fuel : {R"(0)", R"(-5)", R"("12")"})
        EXPECT_EQ(fail("plugin.run", json_parse(fmt::format(R"({{"id": "shapes", "fuel": {}}})", fuel))), budget) << fuel;
    for (const char* fuel : {R"(5e9)", R"(null)", R"("lots")"})
        EXPECT_EQ(run_plugin(json_parse(fmt::format(R"({{"fuel": {}}})", fuel)))["output"], json_parse("[1,2]")) << fuel;

    INSTALL_OR_SKIP(script({}, "word"));
    EXPECT_EQ(run_plugin()["output"], "word");
    INSTALL_OR_SKIP(script({}, std::nullopt, false));
    EXPECT_EQ(run_plugin()["output"], "");
}

TEST_F(PluginRun, RunLastRepeatsTheCommandEvenAfterAFailureUntilThePluginGoes) {
    EXPECT_EQ(fail("plugins.runLast"), "command `plugins.runLast` is not available right now: no plugin has run yet");
    INSTALL_OR_SKIP(script({kRect}), "write", R"([{"id": "a", "label": "A"}, {"id": "b", "label": "B"}])");
    e.active = 5;  // no document
    EXPECT_EQ(fail("plugin.run", json_parse(R"({"id": "shapes", "command": "b"})")), "no open document");
    e.active = 0;
    EXPECT_EQ(run("plugins.runLast")["command"], "b");
    EXPECT_EQ(tab().undo.back().label, "Shapes: B");
    run("plugin.remove", json_parse(R"({"id": "shapes"})"));
    EXPECT_TRUE(run("plugin.list")["last"].is_null());
    EXPECT_EQ(fail("plugins.runLast"), "command `plugins.runLast` is not available right now: no plugin has run yet");
}

// Each host call on its own, without a module.
struct PluginHostCalls : test::EngineFixture {
    Manifest manifest;
    void SetUp() override {
        test::EngineFixture::SetUp();
        manifest.id = "shapes";
        manifest.name = "Shapes";
        manifest.permissions.access = PluginAccess::write;
        add_opening_command(e);
        e.local_commands.push_back({"test.openThenFail", "Open, fail", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        engine_add_tab(en, engine_tab_new(new_empty_document("Opened"), std::nullopt));
                                        en.active = en.tabs.size() - 1;
                                        return std::unexpected(CmdError::message("no"));
                                    }});
        e.local_commands.push_back({"test.dialog", "Dialog", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        engine_push_effect(en, "dialog.saveAs", Json::object());
                                        return Json::object();
                                    }});
        e.local_commands.push_back({"test.dialogThenFail", "Dialog, fail", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        engine_push_effect(en, "dialog.saveAs", Json::object());
                                        return std::unexpected(CmdError::message("no"));
                                    }});
        // Changes the last tab's document though the catalogue doesn't know it as an edit.
        e.local_commands.push_back({"test.editLast", "Edit last", "{}", [](Engine& en, const Json&) -> CmdResult {
                                        doc_mut(en.tabs.back()).name = "Changed";
                                        return Json::object();
                                    }});
    }
    PluginHostReply call(std::string_view command, std::string_view params = "{}") {
        return plugin_host_call(e, manifest, command, params);
    }
};

TEST_F(PluginHostCalls, RefusalsAndErrorsReachThePluginAndTouchNothing) {
    const fs::path target = fs::path(test::scratch_dir()) / "export.json";
    struct Case {
        std::string_view command;
        std::string params;
        std::string text;
    };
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
        EXPECT_EQ(r.text.substr(0, c.text.size()), c.text) << c.command;
        EXPECT_EQ(e.tabs.size(), 1u) << c.command;
        EXPECT_EQ(e.active, 0u) << c.command;
        EXPECT_EQ(tab().document, before) << c.command;
        EXPECT_TRUE(e.effects.empty()) << c.command;
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(call("doc.list").ok);

    manifest.permissions.commands = {"node.*"};
    EXPECT_EQ(call("node").text, "`node` isn't in the commands Shapes asked permission for");
    EXPECT_TRUE(call(kRect.first, kRect.second).ok);

    e.tabs.clear();
    EXPECT_EQ(call(kRect.first, kRect.second).text, "no open document");
    EXPECT_EQ(plugin_host_selection(e), "[]");
}

TEST_F(PluginHostCalls, ASuccessfulCallIsOneStepAndKeepsTheTabsItOpened) {
    const std::size_t depth = tab().undo.size();
    const PluginHostReply r = call(kRect.first, kRect.second);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_TRUE(json_parse(r.text).is_object());
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "node.create");
    EXPECT_EQ(tab().undo_limit, 1000u);
    EXPECT_TRUE(call("test.openTab").ok);
    EXPECT_EQ(e.tabs.size(), 2u);
    EXPECT_EQ(e.active, 1u);
}

TEST_F(PluginHostCalls, AReadOnlyPluginCannotChangeAnyTab) {
    manifest.permissions.access = PluginAccess::read;
    engine_add_tab(e, engine_tab_new(new_empty_document("Other"), std::nullopt));
    const DocPtr other = tab(1).document;
    EXPECT_EQ(call(kRect.first, kRect.second).text, "`node.create` edits the document, and Shapes may only read it");
    // The active tab stays as it was; the change is in the other one.
    EXPECT_EQ(call("test.editLast").text,
              "command `test.editLast` is not available right now: it changed the document, and this plugin may only read it");
    EXPECT_EQ(tab(1).document, other);
    EXPECT_TRUE(call("doc.list").ok);
}

TEST_F(PluginHostCalls, SelectionNoticesAndSettings) {
    const Json made = json_parse(call(kRect.first, kRect.second).text);
    EXPECT_EQ(plugin_host_selection(e), Json::array({made["id"]}).dump());
    plugin_host_notify(e, "one");
    plugin_host_notify(e, "two");
    EXPECT_EQ(e.notice, "two");
    EXPECT_EQ(plugin_host_setting_set(e, manifest, "k", R"({"a": 1})"), std::nullopt);
    EXPECT_EQ(plugin_host_setting_get(e, manifest, "k"), R"({"a":1})");
    EXPECT_EQ(e.prefs->plugin_settings.count("shapes"), 1u);
    EXPECT_EQ(plugin_host_setting_set(e, manifest, "k", std::nullopt), std::nullopt);
    EXPECT_EQ(plugin_host_setting_get(e, manifest, "k"), std::nullopt);
    EXPECT_EQ(e.prefs->plugin_settings.count("shapes"), 0u);
}

}  // namespace
}  // namespace zelto
