// Starting plugin commands from the interface: the form's title and defaults, which commands open a
// form, the output toast, and where the panel windows start. The Browse tab's pieces: the local search,
// the entry summary and sizes, the confirmation's permission lines, browsing and the install's toast.
// The presentation player's clicks on a plugin widget, run by the engine's plugins on the player's copy.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_net_link.hpp"
#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/routines/widget_keys.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/plugin_widgets.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/panels/plugins/browse.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"
#include "player/widget_clicks.hpp"
#include "zelto/ui/state/plugin_form.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// Fills in the name and type alone and leaves the other fields at their defaults, so a test that
// needs a `min` or `options` sets it on the returned copy.
Param param(std::string name, ParamKind type) {
    Param p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

TEST(PluginFormTitle, DropsTrailingDotsAndEllipsesAndNamesThePluginWhenTheLabelDoesNot) {
    struct Case {
        std::string plugin, label, title;
    };
    for (const Case& c : {Case{"Resize", "Resize layers\u2026", "Resize layers"},
                          Case{"Resize", "Scale\u2026", "Resize: Scale"},
                          Case{"Resize", "Scale.\u2026. ", "Resize: Scale.\u2026."},
                          Case{"Resize", " Scale .\u2026..", "Resize: Scale"},
                          Case{"", "Go", "Go"},
                          Case{"resize", "Resize", "resize: Resize"}}) {
        Manifest m;
        m.name = c.plugin;
        PluginCommand command{"c", c.label, {}};
        EXPECT_EQ(plugin_form_title(m, command), c.title) << c.label;
    }
}

// No parameter here sets a default of its own, so the form falls back by type: a number to its
// minimum (5), a colour to black, a list to its first option, a boolean to false, and a select
// without options to null. The two parameters called "twice" share one key, where the boolean's
// false replaces the text's value.
TEST(PluginFormValues, EachParameterStartsAtItsDefaultTheLaterOfTwoNamesWinning) {
    Param n = param("n", ParamKind::number);
    n.min = 5;
    Param mode = param("mode", ParamKind::list);
    mode.options = {"fit", "fill"};
    Param first = param("twice", ParamKind::text);
    Param second = param("twice", ParamKind::boolean);
    const PluginCommand c{"scale", "Scale", {n, param("tone", ParamKind::color), mode, param("keep", ParamKind::boolean),
                                             param("kind", ParamKind::select), first, second}};
    const ParamForm form = plugin_form_new("p", "scale", c);
    EXPECT_EQ(form.values, json_parse(R"({"n": 5, "tone": "#000000", "mode": "fit", "keep": false, "kind": null,)"
                                      R"( "twice": false})"));
}

// A result that is not an object, or whose `output` is not a string, gives no toast instead of an
// error, since a plugin's result can have any shape.
TEST(PluginOutputToast, OnlyATextThatIsNotBlankCutToTwoHundredCharacters) {
    EXPECT_EQ(plugin_output_toast(Json{{"output", "done"}}), "done");
    EXPECT_EQ(plugin_output_toast(Json{{"output", " \n\t "}}), std::nullopt);
    EXPECT_EQ(plugin_output_toast(Json{{"output", 3}}), std::nullopt);
    EXPECT_EQ(plugin_output_toast(Json{{"output", Json::object()}}), std::nullopt);
    EXPECT_EQ(plugin_output_toast(Json("done")), std::nullopt);
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "\u00e9";
    // The leading space counts as one of the 200 characters, which leaves room for 199 of the
    // accented letters. Each takes two bytes in UTF-8, hence the 199 * 2 bytes expected below. A
    // cut made by bytes would end after about 100 letters.
    const auto cut = plugin_output_toast(Json{{"output", " " + long_text}});
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, " " + long_text.substr(0, 199 * 2)) << "characters are counted, not bytes, and the text is not trimmed";
}

// Positions run from right to left: window 1 stands 372 to the left of window 0, and window 3 is
// back at window 0's x but 28 lower, starting the next row. With windows 360 wide, a step of 372
// leaves a gap of 12 between neighbours.
TEST(PluginPanelWindows, ThreeARowEach372ApartAndTheFirstOnTheScreen) {
    const UiVec2 first = plugin_panel_window_pos(0, 1600), second = plugin_panel_window_pos(1, 1600),
                 fourth = plugin_panel_window_pos(3, 1600);
    EXPECT_FLOAT_EQ(first.x - second.x, 372);
    EXPECT_FLOAT_EQ(fourth.x, first.x);
    EXPECT_FLOAT_EQ(fourth.y - first.y, 28);
    EXPECT_FLOAT_EQ(first.y, 52);
    EXPECT_LE(first.x + 360, 1600) << "the window (body and padding) stays on the screen";
}

// A local command that hands its `output` argument back as the result, whatever its type, so a
// test chooses what the toast code receives. With `fail` set it returns the error before it looks
// at `output`.
CmdResult echo_output(Engine&, const Json& args) {
    if (args.value("fail", false)) return std::unexpected(CmdError::message("no luck"));
    return Json{{"output", args.value("output", Json(nullptr))}};
}

// The plugin goes straight into the preferences and not through `plugin.import`, so its manifest
// is known but it has nothing to run. That lets the tests tell the two paths apart: an opened form
// leaves `last_error` empty, and an attempted run sets it.
struct PluginStart : ShellFixture {
    void SetUp() override {
        // Overriding SetUp hides the base class's one, and GoogleTest calls just the override, so
        // the shell's own setup has to be called here by hand.
        ShellFixture::SetUp();
        ui.engine.add_local_command({"test.output", "Output", "{}", echo_output, false});
        Manifest m;
        m.id = "p";
        m.name = "Resize";
        Param n = param("n", ParamKind::number);
        n.min = 5;
        // One command without parameters and one with a single parameter: that difference decides
        // between running at once and opening the form.
        m.commands = {PluginCommand{"plain", "Plain", {}}, PluginCommand{"scale", "Scale\u2026", {n}}};
        engine_prefs(ui.engine).plugins.push_back(InstalledPlugin{m, std::nullopt, std::nullopt});
    }
};

TEST_F(PluginStart, ACommandWithParametersOpensItsFormAndRunsNothing) {
    plugin_ui_start_command(main_window_frame(ui), "p", "scale");
    ASSERT_TRUE(ui.plugin_form);
    EXPECT_EQ(ui.plugin_form->plugin, "p");
    EXPECT_EQ(ui.plugin_form->command, "scale");
    EXPECT_EQ(ui.plugin_form->values, json_parse(R"({"n": 5})"));
    // An attempted run would have left an error, because this plugin cannot run. An empty
    // `last_error` therefore shows that opening the form ran nothing.
    EXPECT_FALSE(ui.last_error);
    // A second start replaces the form with fresh defaults.
    ui.plugin_form->values["n"] = 9;
    plugin_ui_start_command(main_window_frame(ui), "p", "scale");
    EXPECT_EQ(ui.plugin_form->values["n"], 5);
}

// The form opens just for a command that is found and has parameters. A command without any, an
// empty or unknown command id and an unknown plugin all go on to the engine, which is the one
// place that words the error.
TEST_F(PluginStart, OthersRunAtOnceAndTheEngineReportsWhatIsMissing) {
    for (const auto& [plugin, command] : {std::pair{"p", "plain"}, std::pair{"p", ""}, std::pair{"p", "gone"},
                                          std::pair{"nobody", "scale"}}) {
        // Cleared on each turn, or the error left by the first case would satisfy the check for
        // the later ones.
        ui.last_error.reset();
        plugin_ui_start_command(main_window_frame(ui), plugin, command);
        EXPECT_FALSE(ui.plugin_form) << plugin << "/" << command;
        // The plugin has no module here, so every run fails through the runner.
        EXPECT_TRUE(ui.last_error) << plugin << "/" << command;
    }
}

// The return value tells whether the command succeeded, not whether a toast appeared: a blank
// output still returns true and leaves the earlier status in place. In the failing call the output
// "x" never reaches the toast, because the command returns its error first.
TEST_F(PluginStart, TheOutputBecomesTheToastUnlessTheRunAlreadyReplacedIt) {
    ASSERT_TRUE(ui_plugins_run_with_output(main_window_frame(ui), "test.output", Json{{"output", "made two"}}));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "made two");
    set_status(ui, "earlier");
    ASSERT_TRUE(ui_plugins_run_with_output(main_window_frame(ui), "test.output", Json{{"output", "   "}}));
    EXPECT_EQ(ui.status->text, "earlier") << "a blank output shows nothing";
    EXPECT_FALSE(ui_plugins_run_with_output(main_window_frame(ui), "test.output", Json{{"output", "x"}, {"fail", true}}));
    EXPECT_EQ(ui.status->text, "no luck") << "a failure keeps the runner's error";
}

// A plugin that adds a rectangle, then spins `spins` times (for ever at 0) and prints "spun".
std::string spinning_wat(int spins) {
    // `place` stores a text in the module's memory and gives back its offset and length. The
    // module passes both to the host calls, as WebAssembly has no string type of its own.
    zelto::test::PluginWatData data;
    const auto [c, cn] = data.place("node.create");
    const auto [p, pn] = data.place(R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})");
    const auto [o, on] = data.place("spun");
    const auto arg = [](auto v) { return "(i32.const " + std::to_string(v) + ")"; };
    // The counter is lowered before it is tested, so 1 spins once. At 0 the first subtraction
    // wraps to -1, and the loop would need 2^32 turns to come back to 0, which is what makes it
    // endless for a test. The result of `node.create` is dropped, so a refused rectangle does not
    // stop the run; the tests notice it by counting layers.
    return R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (memory (export "memory") 1)
  (global $left (mut i32) (i32.const )" + std::to_string(spins) + R"())
)" + data.segments + "  (func (export \"zelto_run\") (param i32) (result i32)\n    (drop (call $call " + arg(c) + " " + arg(cn) +
           " " + arg(p) + " " + arg(pn) + R"())
    (loop $again
      (global.set $left (i32.sub (global.get $left) (i32.const 1)))
      (br_if $again (i32.ne (global.get $left) (i32.const 0))))
    (call $out )" + arg(o) + " " + arg(on) + R"()
    (i32.const 0)
  )
)
)";
}

struct PluginSlicedRun : ShellFixture {
    zelto::test::TempDir scratch{"zelto-plugin-sliced"};
    // Returns false when the assembler gave no bytes, so that the caller can treat the tool as not
    // installed. A refused import is a different matter: it is recorded as a test failure and true
    // is still returned.
    bool import(const std::string& id, int spins) {
        const auto bytes = zelto::test::plugin_wat_assemble(scratch.path, id, spinning_wat(spins));
        if (bytes.empty()) return false;
        // The module calls `node.create`, so the manifest asks for write access. The command has
        // no parameters, so starting it runs at once and opens no form.
        const Json manifest = Json{{"id", id}, {"name", id}, {"version", "1"}, {"main", "p.wasm"},
                                   {"permissions", {{"access", "write"}}},
                                   {"commands", Json::array({Json{{"id", "go"}, {"label", "Go"}}})}};
        EXPECT_TRUE(ui.engine.execute("plugin.import", Json{{"manifest", manifest}, {"wasm", base64_encode(bytes)}}));
        return true;
    }
    // Counts the direct children of the first page, which is where the plugin's rectangle lands.
    // The document is fetched anew on each call, because an edit can put another one in the tab.
    std::size_t layers() {
        const Document& doc = *ui.engine.active_tab()->document;
        return doc_node(doc, doc.pages.front())->children.size();
    }
    std::size_t undo() { return ui.engine.active_tab()->undo.size(); }
};

TEST_F(PluginSlicedRun, ARunGoesOnSliceBySliceHoldingOffCommandsAndEndsAsOneStepOrCancelledAsNone) {
    // 500'000 spins must outlast the first slice and yet finish within the 1000 steps allowed
    // below. A change of the slice size may call for another number here. The layer and undo
    // counts are taken after both imports, so an import cannot shift them.
    ZELTO_REQUIRE_INSTALLED(import("counted", 500'000) && import("endless", 0), "wat2wasm is not installed");
    const std::size_t layers_before = layers(), undo_before = undo();

    // Runs longer than a slice: it goes on over steps, and ends with its output as the toast.
    plugin_ui_start_command(main_window_frame(ui), "counted", "go");
    ASSERT_TRUE(plugin_run_progress(ui.engine)) << ui.last_error.value_or("ended in its first slice");
    // Undo is a telling command to refuse: run now, it would change the document under a plugin
    // that is halfway through its own edit.
    EXPECT_FALSE(shell_run_command(main_window_frame(ui), "edit.undo", Json::object())) << "a command ran inside the plugin's run";
    ASSERT_TRUE(ui.last_error);
    EXPECT_NE(ui.last_error->find("a plugin is running"), std::string::npos) << *ui.last_error;
    // Cleared so that the toast checked after the loop can come just from the end of the run and
    // not from the refused command above.
    ui.status.reset();
    int steps = 0;
    // Each step runs one more slice. The limit of 1000 turns a run that never ends into a failed
    // check below instead of a test that hangs.
    while (plugin_run_progress(ui.engine) && steps < 1000) {
        plugin_ui_run_step(main_window_frame(ui));
        ++steps;
    }
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(plugin_run_progress(ui.engine));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "spun");
    EXPECT_EQ(layers(), layers_before + 1);
    EXPECT_EQ(undo(), undo_before + 1) << "the whole run is one undo step";

    // Cancelled: nothing of it stays, and commands run again.
    plugin_ui_start_command(main_window_frame(ui), "endless", "go");
    // The counts now build on the finished run: its rectangle makes layers_before + 1, and the
    // endless run's rectangle makes + 2 until the cancel takes it away again.
    ASSERT_TRUE(plugin_run_progress(ui.engine));
    plugin_ui_run_step(main_window_frame(ui));
    EXPECT_EQ(layers(), layers_before + 2) << "its rectangle shows while it runs";
    plugin_ui_run_cancel(main_window_frame(ui));
    EXPECT_FALSE(plugin_run_progress(ui.engine));
    EXPECT_EQ(layers(), layers_before + 1);
    EXPECT_EQ(undo(), undo_before + 1);
    // The same command that was refused during a run works now, so the cancel has lifted the hold.
    // It undoes the counted run's step, which shows that the cancelled run left no step on top of
    // it.
    EXPECT_TRUE(shell_run_command(main_window_frame(ui), "edit.undo", Json::object()));
    EXPECT_EQ(layers(), layers_before);
}

TEST(PluginInstalledSummary, VersionAccessAndOrigin) {
    struct Case {
        std::string version;
        PluginAccess access;
        std::optional<std::string> path, source;
        std::string summary;
    };
    for (const Case& c : {Case{"", PluginAccess::read, {}, {}, "reads the document \u00b7 this session only"},
                          Case{"1.2", PluginAccess::write, "/p/zelto-plugin.json", {}, "1.2 \u00b7 can edit the document \u00b7 development: /p/zelto-plugin.json"},
                          Case{"2", PluginAccess::read, "/x", "ws://dir", "2 \u00b7 reads the document \u00b7 from ws://dir"}}) {
        InstalledPlugin p;
        p.manifest.version = c.version;
        p.manifest.permissions.access = c.access;
        p.path = c.path;
        p.source = c.source;
        EXPECT_EQ(ui_plugin_installed_summary(p), c.summary);
    }
}

TEST_F(PluginStart, ImportAsksForAManifestAndACancelChangesNothing) {
    // The host answers its file dialogs from this queue and records each request, so an answer has
    // to be queued before the import asks. An empty answer stands for a cancelled dialog.
    host->answers.push_back(std::nullopt);
    ui_plugins_import(main_window_frame(ui));
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "Import plugin from manifest");
    EXPECT_EQ(host->dialogs[0].extensions, std::vector<std::string>{"json"});
    EXPECT_FALSE(ui.status);
    // A manifest that does not read is the runner's error, with no toast of its own.
    host->answers.push_back(std::filesystem::path("/no/such/zelto-plugin.json"));
    ui_plugins_import(main_window_frame(ui));
    ASSERT_TRUE(ui.last_error);
    EXPECT_EQ(ui.status->text, *ui.last_error);
}

DirectoryEntry dir_entry(std::string id, std::string name, std::string author = "", std::string description = "") {
    DirectoryEntry e;
    e.id = std::move(id);
    e.name = std::move(name);
    e.author = std::move(author);
    e.description = std::move(description);
    e.version = "1.0.0";
    e.access = "read";
    return e;
}

// The filter returns positions in the list, not copies of the entries. The search text is trimmed,
// and case is folded beyond ASCII, so "LÓPES" finds "Lópes". Accents still count: "O" finds
// entries 1, 2 and 3 but not 0, whose one such letter is "ó".
TEST(PluginBrowseFilter, MatchesNameDescriptionAuthorOrIdInAnyCaseAndKeepsTheOrder) {
    const std::vector<DirectoryEntry> list = {dir_entry("a.tidy", "Tidy", "Ana Lópes"), dir_entry("b", "Grid", "", "Lays out a GRID"),
                                              dir_entry("c", "Ünicode"), dir_entry("d", "Other", "zoe")};
    struct Case {
        std::string search;
        std::vector<std::size_t> shown;
    };
    for (const Case& c : {Case{"", {0, 1, 2, 3}}, Case{"   ", {0, 1, 2, 3}}, Case{" ANA ", {0}}, Case{"LÓPES", {0}},
                          Case{"grid", {1}}, Case{"ÜNI", {2}}, Case{"a.t", {0}}, Case{"O", {1, 2, 3}}, Case{"ó", {0}},
                          Case{"nothing", {}}})
        EXPECT_EQ(plugin_dir_filter(list, c.search), c.shown) << c.search;
}

// Kilobytes are rounded up, so 1025 bytes read as 2 KB and one byte short of a megabyte reads as
// 1024 KB. From 1'048'576 bytes on, the size is in megabytes with one decimal: 1'572'864 /
// 1'048'576 = 1.5.
TEST(PluginBrowseSummary, SizesAuthorAndAccess) {
    struct Size {
        std::uint64_t bytes;
        const char* text;
    };
    for (const Size& s : {Size{0, "0 B"}, Size{1023, "1023 B"}, Size{1024, "1 KB"}, Size{1025, "2 KB"},
                          Size{2048, "2 KB"}, Size{1'048'575, "1024 KB"}, Size{1'048'576, "1.0 MB"}, Size{1'572'864, "1.5 MB"}})
        EXPECT_EQ(plugin_dir_size_text(s.bytes), s.text) << s.bytes;
    DirectoryEntry e = dir_entry("a", "A", "Ana");
    e.bytes = 2048;
    EXPECT_EQ(ui_plugin_entry_summary(e), "1.0.0 \u00b7 by Ana \u00b7 2 KB \u00b7 reads the document");
    // An empty author drops out with its separator, while an empty version keeps its place, so the
    // summary then starts with a space and the dot.
    e.author.clear();
    e.access = "write";
    e.version.clear();
    EXPECT_EQ(ui_plugin_entry_summary(e), " \u00b7 2 KB \u00b7 can edit the document");
}

// Whole lists are compared, which fixes the order of the lines too: access, then commands, then
// the widget. An empty command list does not mean no commands; it reads as any command that the
// access allows.
TEST(PluginBrowseConfirm, PermissionLinesFollowAccessCommandsAndWidget) {
    DirectoryEntry e = dir_entry("a", "A");
    EXPECT_EQ(plugin_permission_lines(e), (std::vector<std::string>{"read the document", "call any command its access allows"}));
    e.access = "Write";  // only the exact text asks for editing
    EXPECT_EQ(plugin_permission_lines(e)[0], "read the document");
    e.access = "write";
    e.commands = {"node.create", "node.*"};
    e.widget = true;
    EXPECT_EQ(plugin_permission_lines(e), (std::vector<std::string>{"read and edit the document", "call only: node.create, node.*",
                                                                    "put a widget on the canvas"}));
}

struct PluginBrowse : test::ShellFixture {
    UiContext ctx;
};

TEST_F(PluginBrowse, ABlankServerDoesNothingAndAnInstallToastNamesThePlugin) {
    // A reference into the state kept by `ctx`, so the checks on `b` see what the later calls
    // change without fetching it again.
    PluginBrowseState& b = plugin_browse_state(ctx);
    b.confirm = "a";
    plugin_dir_browse(main_window_frame(ui), ctx, "   ");
    EXPECT_EQ(b.confirm, "a") << "nothing happens for a blank server";
    EXPECT_TRUE(ui.pending.empty());
    plugin_dir_browse(main_window_frame(ui), ctx, "  ws://a:47900/ ");
    EXPECT_FALSE(b.confirm) << "browsing closes the confirmation";

    // The last argument chooses between "Updated" and "Installed". A name that is not a string is
    // replaced by "the plugin", so an odd reply still gives a readable toast.
    plugin_dir_install_done(ui, Json{{"name", "Tidy"}}, true);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Updated Tidy");
    plugin_dir_install_done(ui, Json{{"name", 3}}, false);
    EXPECT_EQ(ui.status->text, "Installed the plugin");

    b.confirm = "a";
    plugin_dir_window_closed(ui, ctx);
    EXPECT_FALSE(b.confirm) << "closing the window drops the confirmation";
}

// The Browse tab in whole frames: Enter in the address field browses. The key arrives only as the
// interface's own event, as it does from the window and the control channel.
struct PluginBrowseFrames : test::FrameFixture {};

TEST_F(PluginBrowseFrames, EnterInTheAddressFieldBrowsesThatServer) {
    a11y = true;
    ui.main_window.plugins_window.plugins_open = true;
    ui.main_window.plugins_window.plugins_browse = true;
    started();
    // The window takes a frame to find its size and place.
    frame();
    frame();
    const std::vector<UiRect> field = test::a11y_bounds_known_as(ctx, "Server address (ws://host:47910/)");
    ASSERT_EQ(field.size(), 1u);
    // The click in the middle of the field gives it the keyboard focus; without it the typed text
    // and the Enter would not reach the address.
    click({(field[0].x0 + field[0].x1) / 2, (field[0].y0 + field[0].y1) / 2});
    type("ws://a:1/");
    EXPECT_FALSE(ui.status) << "typing alone asks nothing";
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    EXPECT_EQ(plugin_browse_state(ctx).server, "ws://a:1/");
    // This engine has no network link, so the listing is refused; the refusal shows that it was asked for.
    ASSERT_TRUE(ui.status) << "Enter asked for nothing";
    EXPECT_NE(ui.status->text.find("plugin directories"), std::string::npos) << ui.status->text;
}

// The saved address has spaces around it and the field shows it without them. The second half sets
// `plugin_directory` while the window is already open: the field follows on the next frame, so the
// address is not fixed when the window opens.
TEST_F(PluginBrowseFrames, TheAddressFieldStartsFromThePreferencesServer) {
    a11y = true;
    engine_prefs(ui.engine).publish_server = " ws://team.example:4321/ ";
    ui.main_window.plugins_window.plugins_open = true;
    ui.main_window.plugins_window.plugins_browse = true;
    started();
    frame();
    frame();
    EXPECT_EQ(test::a11y_known_as(ctx, "ws://team.example:4321/", test::A11yMatch::value).size(), 1u);
    // The server browsed last wins over it.
    engine_prefs(ui.engine).plugin_directory = "ws://last.example:1/";
    frame();
    EXPECT_EQ(test::a11y_known_as(ctx, "ws://last.example:1/", test::A11yMatch::value).size(), 1u);
}

struct PlayerWidgetClicks : ::testing::Test {
    zelto::test::TempDir scratch{"zelto-player-widget"};
    Engine e = engine_new_with_document(new_empty_document("Play"));
    // Stays 0 until `insert_counter` has put the widget on the page, so the tests call that before
    // they use the id.
    NodeId widget = 0;

    // The click counter installed and inserted; false when this machine can't build it.
    bool insert_counter() {
        const auto bytes = zelto::test::plugin_c_build(scratch.path, "counter", zelto::test::kClickCounterC);
        if (bytes.empty()) return false;
        Json manifest = Json{{"id", "counter"}, {"name", "Counter"}, {"version", "1"}, {"main", "counter.wasm"}, {"api", 3}, {"widget", true},
                             {"commands", Json::array({Json{{"id", "draw"}, {"label", "Draw"}}})}};
        EXPECT_TRUE(e.execute("plugin.import", Json{{"manifest", manifest}, {"wasm", base64_encode(bytes)}}));
        // Inserting comes after the import, as the engine finds the widget by its plugin's id. A
        // refused insert records its error and also returns false, with `widget` still 0.
        auto made = e.execute("widget.insert", Json{{"plugin", "counter"}, {"x", 0}, {"y", 0}});
        EXPECT_TRUE(made) << (made ? "" : cmd_error_fmt(made.error()));
        if (made) widget = (*made)["id"].get<NodeId>();
        return made.has_value();
    }
    // A layer that is gone, a layer without saved state and the state itself give three different
    // texts, so a failed comparison shows which one it met.
    static std::string state_of(const Document& doc, NodeId id) {
        const Node* n = doc_node(doc, id);
        if (!n) return "no layer";
        const auto found = n->plugin_data().find(kWidgetStateKey);
        return found == n->plugin_data().end() ? "none" : found->second;
    }
    // The text of the widget's count label (its last layer).
    static std::string count_of(const Document& doc, NodeId id) {
        const Node* n = doc_node(doc, id);
        const Node* label = n && !n->children.empty() ? doc_node(doc, n->children.back()) : nullptr;
        const TextData* text = label ? label->as<TextData>() : nullptr;
        return text ? text->characters : "no label";
    }
};

TEST_F(PlayerWidgetClicks, EachRunsInOrderOnThePlayersCopyAndAFailureKeepsItsText) {
    ZELTO_REQUIRE_INSTALLED(insert_counter(), "clang can't build for wasm32 here");
    // Holding the document itself and not a copy lets the test compare pointers later: the tab
    // must still have this very document, not an equal one.
    const DocPtr editor = e.active_tab()->document;
    const std::size_t undo = e.active_tab()->undo.size();
    PresentState s = present_new(widget, engine_build_services());
    present_sync_document(s, editor, 0);
    ASSERT_TRUE(s.working_document);
    const std::uint64_t g = s.generation;

    // The middle click names an action that the counter does not know. The count goes from 0 to 1
    // with the first "add", stays at 1 through "zap", and reaches 2 with the last.
    s.widget_clicks = {{widget, "add"}, {widget, "zap"}, {widget, "add"}};
    const std::optional<std::string> failure = present_run_widget_clicks(s, e);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("no `zap`"), std::string::npos) << *failure;
    EXPECT_TRUE(s.widget_clicks.empty());
    // The failed click between them stopped neither the one before nor the one after.
    EXPECT_EQ(state_of(*s.working_document, widget), R"({"n":2})");
    EXPECT_EQ(count_of(*s.working_document, widget), "2");
    ASSERT_TRUE(s.live_document);
    EXPECT_EQ(count_of(*s.live_document, widget), "2") << "the player shows what the clicks drew";
    EXPECT_GT(s.generation, g);
    // The editor's document and its undo are as they were.
    EXPECT_EQ(e.active_tab()->document, editor);
    EXPECT_EQ(state_of(*editor, widget), R"({"n":0})");
    EXPECT_EQ(e.active_tab()->undo.size(), undo);

    // The second batch goes on from the player's own copy, so 2 becomes 3. Had the clicks started
    // again from the editor's document, the count would be 1.
    s.widget_clicks = {{widget, "add"}};
    EXPECT_EQ(present_run_widget_clicks(s, e), std::nullopt) << "all ran: no text";
    EXPECT_EQ(state_of(*s.working_document, widget), R"({"n":3})");
}

TEST_F(PlayerWidgetClicks, AClickRunsASliceAFrameAndTheClicksAfterItWait) {
    ZELTO_REQUIRE_INSTALLED(insert_counter(), "clang can't build for wasm32 here");
    const DocPtr editor = e.active_tab()->document;
    PresentState s = present_new(widget, engine_build_services());
    present_sync_document(s, editor, 0);
    // Two clicks, so that one can be under way while the other waits. The first call takes one off
    // the queue and starts it, which leaves a size of 1, and the state stays at 0 until that run
    // has finished.
    s.widget_clicks = {{widget, "add"}, {widget, "add"}};
    // A slice too small for a click: it goes on in later frames, the click after it waits, nothing shows yet.
    EXPECT_EQ(present_run_widget_clicks(s, e, 200), std::nullopt);
    ASSERT_TRUE(present_widget_running(s));
    EXPECT_EQ(s.widget_clicks.size(), 1u);
    EXPECT_EQ(state_of(*s.working_document, widget), R"({"n":0})");
    int frames = 1;
    // Both conditions are needed: between two clicks nothing is running while the queue still
    // holds one. `frames` starts at 1 for the call already made above, and the upper limit keeps a
    // run that never ends from hanging the test.
    while ((present_widget_running(s) || !s.widget_clicks.empty()) && frames < 100'000) {
        EXPECT_EQ(present_run_widget_clicks(s, e, 200), std::nullopt);
        ++frames;
    }
    EXPECT_FALSE(present_widget_running(s));
    EXPECT_GT(frames, 2);
    EXPECT_EQ(state_of(*s.working_document, widget), R"({"n":2})");
    EXPECT_EQ(state_of(*editor, widget), R"({"n":0})") << "the editor's document was touched";

    // The player going without a document drops the run going on.
    s.widget_clicks = {{widget, "add"}};
    (void)present_run_widget_clicks(s, e, 200);
    ASSERT_TRUE(present_widget_running(s));
    // The run is under way when its document goes. The next call finds nothing to draw on, so it
    // drops the run and reports no failure.
    s.working_document.reset();
    EXPECT_EQ(present_run_widget_clicks(s, e), std::nullopt);
    EXPECT_FALSE(present_widget_running(s));
}

TEST_F(PlayerWidgetClicks, WithoutThePluginOrADocumentNothingChanges) {
    ZELTO_REQUIRE_INSTALLED(insert_counter(), "clang can't build for wasm32 here");
    const DocPtr editor = e.active_tab()->document;
    // An engine that never installed the counter.
    const Engine bare = engine_new_with_document(new_empty_document("Other"));
    PresentState s = present_new(widget, engine_build_services());
    present_sync_document(s, editor, 0);
    const std::uint64_t g = s.generation;
    s.widget_clicks = {{widget, "add"}};
    // The document still holds the widget, but this engine does not know its plugin, so the error
    // has to name it. The queue is emptied all the same, or the click would fail again on each
    // frame, and the unchanged generation tells that nothing new was drawn.
    const std::optional<std::string> failure = present_run_widget_clicks(s, bare);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("counter"), std::string::npos) << *failure;
    EXPECT_TRUE(s.widget_clicks.empty());
    EXPECT_EQ(state_of(*s.working_document, widget), R"({"n":0})");
    EXPECT_EQ(s.generation, g);

    // Nothing to play: the queue is dropped without a word.
    PresentState idle = present_new(widget, engine_build_services());
    idle.widget_clicks = {{widget, "add"}};
    EXPECT_EQ(present_run_widget_clicks(idle, e), std::nullopt);
    EXPECT_TRUE(idle.widget_clicks.empty());
    EXPECT_FALSE(idle.working_document);
}

// A long Browse listing scrolls inside the window and lays out only the rows in view.
struct PluginBrowseRows : test::FrameFixture {
    static constexpr int kListed = 300;
    // Shared between the fixture and the engine, so a test can queue answers on it after the
    // engine has taken it.
    std::shared_ptr<zelto::test::FakeNetworkLink> link = std::make_shared<zelto::test::FakeNetworkLink>();

    void SetUp() override {
        std::vector<DirectoryEntry> entries;
        for (int i = 0; i < kListed; ++i) {
            DirectoryEntry d;
            d.id = fmt::format("p{}", i);
            d.name = fmt::format("Plugin {}", i);
            d.version = "1.0";
            d.access = "read";
            d.sha256 = std::string(64, 'a');
            // Every third row's description wraps over several lines, so rows differ in height.
            if (i % 3 == 0) d.description = "Tidies layer names, sorts frames by where they sit and exports the selection as tokens.";
            entries.push_back(std::move(d));
        }
        ui.engine.set_live_link(link);
        // The answer must be waiting before the list command runs, because the link replies from
        // this queue. The listing is then in the engine before the first frame draws the tab.
        link->answers.push_back(response::PluginDirectory{manage::plugins::Listed{entries}});
        ASSERT_TRUE(ui.engine.execute("plugin.directory.list", Json{{"server", "ws://127.0.0.1:47900/"}}));
        ASSERT_NE(plugin_dir_listing(ui.engine), nullptr);
        a11y = true;
        ui.main_window.plugins_window.plugins_open = true;
        ui.main_window.plugins_window.plugins_browse = true;
        started();
        frame();
    }
    static ImGuiWindow* rows_area() {
        // ImGui builds a child window's full name from its parent's name and an id, so the rows'
        // area is found by a part of its name.
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string_view(w->Name).find("plugin_directory_rows") != std::string_view::npos) return w;
        return nullptr;
    }
    // A row that is laid out adds one "Install" button, and a skipped row adds none, so this count
    // stands for the rows laid out in the last frame.
    std::size_t installs() { return test::a11y_bounds_known_as(ctx, "Install").size(); }
};

TEST_F(PluginBrowseRows, ALongListingScrollsAndLaysOutOnlyTheRowsInView) {
    ImGuiWindow* area = rows_area();
    ASSERT_NE(area, nullptr) << "the rows are not in a scroll area";
    // Kept from the top of the list, to compare with the height at the end. Rows differ in height,
    // so a skipped row has to reserve its true height for the two to agree.
    const float content = area->ContentSize.y;
    EXPECT_GT(area->ScrollMax.y, 0) << "the listing fits: nothing to scroll";
    EXPECT_LE(area->Rect().Max.y, ImGui::GetIO().DisplaySize.y) << "the list runs off the screen";
    const std::size_t at_top = installs();
    EXPECT_GT(at_top, 0u);
    // A quarter of 300 is 75 rows, well above what fits in the window, so the check does not
    // depend on the exact row height.
    EXPECT_LT(at_top, static_cast<std::size_t>(kListed) / 4) << "rows out of view were laid out";
    for (const UiRect& r : test::a11y_bounds_known_as(ctx, "Install")) EXPECT_LE(r.y0, area->Rect().Max.y);

    // The wheel over the list takes it to its end: the last rows are laid out there, and the list
    // stays as tall as when every row was.
    const ImVec2 middle = area->Rect().GetCenter();
    for (int i = 0; i < 4; ++i) {
        // ImGui clears the wheel after each frame, so it is set again on each turn. The pointer is
        // passed with the frame because the wheel scrolls the window under it.
        ImGui::GetIO().MouseWheel = -1000;
        frame(UiVec2{middle.x, middle.y});
    }
    frame(UiVec2{middle.x, middle.y});
    area = rows_area();
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->Scroll.y, area->ScrollMax.y);
    EXPECT_FLOAT_EQ(area->ContentSize.y, content) << "skipped rows changed the list's height";
    EXPECT_GT(installs(), 0u) << "no row drawn at the end of the list";
    EXPECT_LT(installs(), static_cast<std::size_t>(kListed) / 4);
}

}  // namespace
}  // namespace zelto::shell
