// Plugin windows in a real window: a plugin started from the main menu's "Plugins" menu shows a panel
// whose button, clicked by a hand, calls the plugin back (it adds a layer and shows the panel anew);
// closing the window closes the panel. A command with parameters opens its form with the defaults,
// a hand changes a check box and a radio, and "Run" runs it with the form's values. A long run leaves
// the window drawing under its progress window, and its Cancel leaves nothing of it in the document; one
// started from a second window does so in that window, on its document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_panel_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

constexpr const char* kFirstPanel =
    R"({"title": "Counter", "controls": [{"name": "go", "type": "button", "label": "Add one"},)"
    R"( {"name": "state", "type": "note", "label": "Nothing added"}]})";
constexpr const char* kLaterPanel =
    R"({"title": "Counter", "controls": [{"name": "go", "type": "button", "label": "Add one"},)"
    R"( {"name": "state", "type": "note", "label": "One added"}]})";

// Its first run shows the panel; every later call (the panel's events) adds a rectangle and shows the
// panel with its note changed. The input is echoed as the output, after a ">".
std::string counter_wat() {
    test::PluginWatData data;
    auto place = [&](std::string_view text) {
        const auto [where, size] = data.place(text);
        return "(i32.const " + std::to_string(where) + ") (i32.const " + std::to_string(size) + ")";
    };
    const std::string first = place(kFirstPanel), later = place(kLaterPanel), create = place("node.create"),
                      rect = place(R"({"type":"rectangle","x":0,"y":300,"width":40,"height":40})");
    return R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "reply_read" (func $read (param i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (import "zelto" "ui_show" (func $show (param i32 i32) (result i32)))
  (memory (export "memory") 4)
  (global $n (mut i32) (i32.const 0))
)" + data.segments +
           R"(  (func (export "zelto_run") (param i32) (result i32)
    ;; the output is the input after a ">", so it is text rather than JSON
    (i32.store8 (i32.const 65535) (i32.const 62))
    (call $out (i32.const 65535) (i32.add (i32.const 1) (call $read (i32.const 65536) (i32.const 65536))))
    (global.set $n (i32.add (global.get $n) (i32.const 1)))
    (if (i32.eq (global.get $n) (i32.const 1)) (then (drop (call $show )" +
           first + R"())) (else (drop (call $call )" + create + " " + rect + R"()) (drop (call $show )" + later + R"())))
    (i32.const 0)
  )
)
)";
}

// Adds a rectangle, then loops until its fuel or time runs out.
std::string endless_wat() {
    test::PluginWatData data;
    const auto [c, cn] = data.place("node.create");
    const auto [p, pn] = data.place(R"({"type":"rectangle","x":0,"y":300,"width":40,"height":40})");
    return R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (memory (export "memory") 1)
)" + data.segments +
           "  (func (export \"zelto_run\") (param i32) (result i32)\n    (drop (call $call (i32.const " + std::to_string(c) +
           ") (i32.const " + std::to_string(cn) + ") (i32.const " + std::to_string(p) + ") (i32.const " +
           std::to_string(pn) + R"()))
    (loop $again (br $again))
    (i32.const 0)
  )
)
)";
}

// A run a hand ends gets a limit no busy machine reaches first (its slices are wall time, which a shared core
// stretches); a run its limit ends, a short one.
constexpr int kHandEndedRunMs = 600'000;
constexpr int kLimitEndedRunMs = 300;

class PluginWindows : public PanelWindow {
protected:
    test::TempDir scratch;

    // Imports the module under the manifest; false (the test skips) without the assembler.
    bool import(const std::string& manifest, const std::string& wat = counter_wat()) {
        const auto bytes = test::plugin_wat_assemble(scratch.path, "plugin", wat);
        if (bytes.empty()) return false;
        app().execute("plugin.import", Json{{"manifest", json_parse(manifest)}, {"wasm", base64_encode(bytes)}});
        return true;
    }
    // Imports the endless module as a plugin with one command; false without the assembler.
    bool import_endless(const std::string& id, const std::string& name) {
        return import(R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "version": "1", "main": "p.wasm",)"
                                                                           R"( "permissions": {"access": "write"},)"
                                                                           R"( "commands": [{"id": "go", "label": "Go"}]})",
                      endless_wat());
    }
    // The run-time limit of the program's runs from now on.
    void run_limit(int ms) { (void)app().call("ui.set", Json{{"pluginRunLimit", ms}}); }
    // A hand's click at a point of window `w` (its top left at `origin`), with frames of that window
    // between the move and the press (a busy machine may hand the move to the same frame as a request
    // sent after it) and one with the button held, and no settling after it: the window asks for every
    // frame while a run goes on. A request naming the window is answered in one of its frames.
    void hand_click(std::uint64_t w, std::pair<int, int> origin, const Box& b) {
        input_->move(origin.first + static_cast<int>(b.cx()), origin.second + static_cast<int>(b.cy()));
        input_->flush();
        frames_of(w, 2);
        input_->button(1, true);
        input_->flush();
        frames_of(w, 1);
        input_->button(1, false);
        input_->flush();
    }
    void frames_of(std::uint64_t w, int n) {
        if (w == 0) app().await_frames(static_cast<std::uint64_t>(n));
        else
            for (int i = 0; i < n; ++i) (void)app().call("ui.inspect", Json{{"window", w}});
    }
    // The progress window of a run in window `w` where it stands: the toolkit measures a new window in a
    // frame of its own, at a place of its own, and the tree shows it there in that frame.
    Box progress_window(std::uint64_t w, const std::string& name) {
        (void)widget(Role::Dialog, "Running " + name);
        frames_of(w, 2);
        return widget(Role::Dialog, "Running " + name);
    }
    // A hand's click on Cancel of the run of `name` in window `w` (at `origin`), shown at `cancel`: the run
    // ends, not by its limit (whose error starts with the plugin's name).
    void cancel_run(std::uint64_t w, std::pair<int, int> origin, const std::string& name, const Box& cancel) {
        hand_click(w, origin, cancel);
        EXPECT_TRUE(frames_until([&] { return unpublished(Role::Dialog, "Running " + name); })) << "the run never ended";
        EXPECT_FALSE(last_error(w).starts_with(name + ": ")) << "its limit ended it: " << last_error(w);
    }
    // A run of `name`, started by `start`, that its short limit ends, leaving its limit's error in window `w`.
    // Its end is read from that error: the click reaches the program some time after it was sent, so a look
    // for its progress window made before then finds none, as one made after the run ended does.
    void run_to_its_limit(std::uint64_t w, const std::string& name, const std::function<void(const std::string&)>& start) {
        run_limit(kLimitEndedRunMs);
        ZELTO_STEP(start(name));
        const auto ended_by_limit = [&] {
            const std::string e = last_error(w);
            return e.starts_with(name + ": ") && e.find("longer than 300 ms") != std::string::npos;
        };
        app().inspect_until([&](const Json&) { return ended_by_limit(); });
        ASSERT_TRUE(ended_by_limit()) << "the run never ended by its limit: " << last_error(w);
        EXPECT_TRUE(unpublished(Role::Dialog, "Running " + name)) << "the run's window stayed";
    }
    // A new document "Second" moved into window 1, which is put in front with the keyboard: the window's
    // top left on the screen, none when it never showed. The main window showed "Second" in its title until
    // the document moved: only window 1 holds it then.
    std::optional<std::pair<int, int>> second_window_in_front() {
        app().execute("file.new", Json{{"name", "Second"}});
        if (app().call("window.new", Json{{"index", 1}}) != Json{{"window", 1}}) return std::nullopt;
        std::optional<std::pair<int, int>> origin;
        inspect_until([&](const Json&) {
            const Json main_title = app().call("app.title");
            if (!main_title.is_string() || main_title.get<std::string>().find("Second") != std::string::npos)
                return false;
            if (input_->windows_titled("Second").size() != 1) return false;
            origin = input_->window_origin("Second");
            return origin.has_value();
        });
        const std::optional<unsigned long> second = input_->window_titled("Second");
        if (!origin || !second || !input_->raise(*second) || !input_->focus(*second)) return std::nullopt;
        return origin;
    }
    // A hand's click on the plugin's entry in window 1's Plugins menu.
    void start_in_second(std::pair<int, int> origin, const std::string& name) {
        ASSERT_TRUE(app().call("ui.set", Json{{"mainMenu", "Plugins"}, {"window", 1}}).is_object());
        settle();
        hand_click(1, origin, widget(Role::MenuItem, name));
    }
    std::size_t layers_in(std::uint64_t w) {
        const Json doc = app().call("document.inspect", Json{{"depth", 1}, {"window", w}});
        return doc["pages"][0].value("children", Json::array()).size();
    }
    std::string last_error(std::uint64_t window = 0) {
        const Json e = app().call("ui.inspect", Json{{"window", window}})["lastError"];
        return e.is_string() ? e.get<std::string>() : std::string();
    }
    Json panel() { return app().execute("plugin.ui"); }
    bool frames_until(const std::function<bool()>& ok) { return app().frames_until(ok, std::chrono::seconds(30), 120); }
};

#define PLUGIN_OR_SKIP(manifest) \
    ZELTO_REQUIRE_INSTALLED(import(manifest), "wat2wasm is not installed")

TEST_F(PluginWindows, APanelsButtonCallsThePluginBackAndClosingTheWindowClosesIt) {
    if (!started()) return;
    PLUGIN_OR_SKIP(R"({"id": "counter", "name": "Counter", "version": "1", "main": "p.wasm",)"
                   R"( "permissions": {"access": "write"}, "commands": [{"id": "open", "label": "Open counter"}]})");
    // The menu lists the plugin by its name; choosing it runs the command, which shows its panel.
    ASSERT_TRUE(app().call("ui.set", Json{{"mainMenu", "Plugins"}}).is_object());
    settle();
    press(widget(Role::MenuItem, "Counter"));
    ASSERT_TRUE(frames_until([&] { return panel().is_object(); })) << "no panel after choosing the plugin";
    const Box window = widget(Role::Dialog, "Counter");
    const Box add = widget(Role::PushButton, "Add one");
    EXPECT_GT(add.x0, window.x0);
    EXPECT_LT(add.x1, window.x1);
    EXPECT_LE(window.x1, kScreenW) << "the first panel starts at the top right, on the screen";
    const auto before = app().screenshot("plugin_panel_shown");
    ASSERT_TRUE(before);
    // The only button of the panel is its primary one: filled with the accent colour.
    EXPECT_TRUE(any_near(*before, add.x0 + 2, add.y0 + 4, add.x0 + 8, add.y1 - 4, 0x0D99FF)) << "the button is not primary";

    const std::uint64_t depth = undo_depth();
    press(add);
    ASSERT_TRUE(frames_until([&] { return panel()["controls"][1].value("label", "") == "One added"; }))
        << "the click did not reach the plugin: " << panel().dump();
    inspect_until([&](const Json&) { return undo_depth() == depth + 1; });
    EXPECT_EQ(undo_depth(), depth + 1) << "the event is one undo step";
    (void)widget(Role::Dialog, "Counter");
    (void)app().screenshot("plugin_panel_clicked");

    // The window's close control (the title bar's right end) closes the panel in the engine.
    press(Box{window.x1 - 24, window.y0 + 2, window.x1 - 4, window.y0 + 20});
    EXPECT_TRUE(frames_until([&] { return panel().is_null(); })) << "the panel stayed open";
    EXPECT_TRUE(unpublished(Role::Dialog, "Counter"));
}

TEST_F(PluginWindows, AFormStartsWithTheDefaultsAndRunsWithTheValuesChanged) {
    if (!started()) return;
    PLUGIN_OR_SKIP(R"({"id": "resizer", "name": "Resize", "version": "1", "main": "p.wasm",)"
                   R"( "commands": [{"id": "scale", "label": "Scale…", "params": [)"
                   R"({"name": "n", "type": "number", "min": 5}, {"name": "keep", "type": "boolean", "label": "Keep ratio"},)"
                   R"( {"name": "mode", "type": "list", "options": ["fit", "fill"]}, {"name": "tone", "type": "color"},)"
                   R"( {"name": "label", "type": "text"}, {"name": "kind", "type": "select", "options": ["a", "b"]}]}]})");
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginForm", Json{{"id", "resizer"}}}}).is_object());
    settle();
    const Json form = app().call("ui.inspect")["pluginForm"];
    ASSERT_TRUE(form.is_object()) << "no form";
    EXPECT_EQ(form["values"], json_parse(R"({"n": 5, "keep": false, "mode": "fit", "tone": "#000000", "label": "", "kind": "a"})"));
    // Its title names the plugin before the command's label, whose "…" is dropped.
    const Box window = widget(Role::Dialog, "Resize: Scale");
    (void)app().screenshot("plugin_form_shown");

    press(widget(Role::CheckBox, "Keep ratio"));
    press(widget(Role::RadioButton, "fill"));
    EXPECT_EQ(app().call("ui.inspect")["pluginForm"]["values"]["keep"], true);
    EXPECT_EQ(app().call("ui.inspect")["pluginForm"]["values"]["mode"], "fill");
    EXPECT_TRUE(app().execute("plugin.list")["last"].is_null()) << "nothing runs before Run";

    const std::uint64_t toasts = app().toasts_set();
    press(widget_from(Role::PushButton, "Run", window.x0));
    // The plugin echoes its input: the toast shows it, with the form's values.
    const Json after = app().call("ui.inspect");
    EXPECT_TRUE(after["pluginForm"].is_null()) << "the form stayed";
    const std::vector<std::string> said = toasts_since(after, toasts);
    ASSERT_FALSE(said.empty()) << after["lastError"];
    const std::string toast = said.back();
    EXPECT_EQ(app().execute("plugin.list")["last"], (Json{{"id", "resizer"}, {"command", "scale"}}));
    EXPECT_NE(toast.find(R"("keep":true)"), std::string::npos) << toast;
    EXPECT_NE(toast.find(R"("mode":"fill")"), std::string::npos) << toast;
}

TEST_F(PluginWindows, ALongRunKeepsTheWindowDrawingAndCancelLeavesNothingOfIt) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(import_endless("spin", "Spinner") && import_endless("stop", "Stopper"),
                            "wat2wasm is not installed");
    const std::uint64_t depth = undo_depth();
    const std::size_t layers = page_children();
    const auto start_run = [&](const std::string& name) {
        ASSERT_TRUE(app().call("ui.set", Json{{"mainMenu", "Plugins"}}).is_object());
        settle();
        hand_click(0, origin_, widget(Role::MenuItem, name));
    };

    // A run goes on while the window draws frames, its progress window with Cancel showing in them, and
    // the menu's commands are held off; Cancel ends it and leaves nothing of it.
    run_limit(kHandEndedRunMs);
    ZELTO_STEP(start_run("Spinner"));
    const Box running = widget(Role::Dialog, "Running Spinner");
    const std::uint64_t first_seen = app().frames_drawn();
    const Json refused = app().call("ui.menu.invoke", Json{{"id", "edit.undo"}});
    EXPECT_NE(refused.value("lastError", std::string()).find("a plugin is running"), std::string::npos) << refused.dump();
    (void)app().screenshot("plugin_run_progress");
    const Box cancel = widget_from(Role::PushButton, "Cancel", running.x0);
    EXPECT_GT(app().frames_drawn(), first_seen) << "no frame drawn while the run went on";
    cancel_run(0, origin_, "Spinner", cancel);
    EXPECT_EQ(page_children(), layers) << "the rectangle the run made stayed";
    EXPECT_EQ(undo_depth(), depth) << "a cancelled run is no undo step";
    (void)app().screenshot("plugin_run_cancelled");

    // One that its time limit ends leaves nothing either.
    ZELTO_STEP(run_to_its_limit(0, "Stopper", start_run));
    EXPECT_EQ(page_children(), layers) << "a failed run left its rectangle";
    EXPECT_EQ(undo_depth(), depth);
}

// Started by a click in a second window's Plugins menu, a long run works on that window's document and
// goes on in that window's frames under its progress window there (nothing else advances it); one its
// time limit ends shows its error there; the main window's document stays as it was throughout.
TEST_F(PluginWindows, ALongRunFromASecondWindowActsOnItsDocumentInItsFrames) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(import_endless("spin", "Spinner") && import_endless("stop", "Stopper"),
                            "wat2wasm is not installed");
    const std::optional<std::pair<int, int>> origin = second_window_in_front();
    ASSERT_TRUE(origin) << "window 1 never showed";
    const std::size_t main_layers = layers_in(0), second_layers = layers_in(1);
    const auto start_run = [&](const std::string& name) { start_in_second(*origin, name); };
    run_limit(kHandEndedRunMs);
    ZELTO_STEP(start_run("Spinner"));

    // Its first slice made its rectangle in window 1's document, none in the main window's.
    const Box running = progress_window(1, "Spinner");
    EXPECT_EQ(layers_in(1), second_layers + 1) << "the run's edit is not in window 1's document";
    EXPECT_EQ(layers_in(0), main_layers);
    const std::filesystem::path shot = app().dir() / "plugin_run_second_window.png";
    (void)app().call("ui.screenshot", Json{{"path", shot.string()}, {"window", 1}});
    if (const char* keep = std::getenv("ZELTO_GUI_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    cancel_run(1, *origin, "Spinner", widget_from(Role::PushButton, "Cancel", running.x0));

    ZELTO_STEP(run_to_its_limit(1, "Stopper", start_run));
    EXPECT_EQ(layers_in(1), second_layers) << "a failed run left its rectangle";
    EXPECT_EQ(layers_in(0), main_layers);
}

// A hand's click on Cancel in a second window's progress window ends the run there and leaves nothing of
// it.
TEST_F(PluginWindows, CancelInASecondWindowsProgressWindowEndsTheRun) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(import_endless("spin", "Spinner"), "wat2wasm is not installed");
    const std::optional<std::pair<int, int>> origin = second_window_in_front();
    ASSERT_TRUE(origin) << "window 1 never showed";
    const std::size_t before = layers_in(1);
    run_limit(kHandEndedRunMs);
    ZELTO_STEP(start_in_second(*origin, "Spinner"));
    const Box running = progress_window(1, "Spinner");
    EXPECT_EQ(layers_in(1), before + 1) << "the run's edit is not in window 1's document";
    cancel_run(1, *origin, "Spinner", widget_from(Role::PushButton, "Cancel", running.x0));
    EXPECT_EQ(layers_in(1), before) << "the rectangle the cancelled run made stayed";
}

TEST_F(PluginWindows, ThePluginsWindowListsTheInstalledPluginsAndRemovesOne) {
    if (!started()) return;
    PLUGIN_OR_SKIP(R"({"id": "first", "name": "First plugin", "version": "1.2", "main": "p.wasm",)"
                   R"( "permissions": {"access": "write"}, "commands": [{"id": "go", "label": "Go"}]})");
    PLUGIN_OR_SKIP(R"({"id": "second", "name": "Second plugin", "main": "p.wasm", "commands": [{"id": "go", "label": "Go"}]})");
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}}).is_object());
    settle();
    const Box window = widget(Role::Dialog, "Plugins");
    const auto removes_in = [&] {
        std::vector<Box> in;
        for (const Box& b : widgets(Role::PushButton, "Remove"))
            if (b.x0 >= window.x0 && b.x1 <= window.x1 && b.y0 >= window.y0 && b.y1 <= window.y1) in.push_back(b);
        return in;
    };
    const std::vector<Box> removes = removes_in();
    ASSERT_EQ(removes.size(), 2u) << "one Remove button a row";
    EXPECT_LT(removes[0].y1, removes[1].y0) << "the rows are in the engine's order, top to bottom";
    EXPECT_GT(removes[0].x0, window.cx()) << "at the right end of its row";
    (void)widget(Role::PushButton, "Import plugin from manifest\u2026");
    (void)app().screenshot("plugins_window_installed");

    press(removes[0]);
    ASSERT_TRUE(frames_until([&] { return app().execute("plugin.list")["plugins"].size() == 1; }));
    EXPECT_EQ(app().execute("plugin.list")["plugins"][0]["id"], "second");
    EXPECT_EQ(removes_in().size(), 1u);
    // Its close control closes it, the tab kept.
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsTab", "browse"}}).is_object());
    settle();
    (void)app().screenshot("plugins_window_browse");
    // Centred, the window moved as it got shorter.
    const Box browse = widget(Role::Dialog, "Plugins");
    press(Box{browse.x1 - 24, browse.y0 + 2, browse.x1 - 4, browse.y0 + 20});
    EXPECT_TRUE(frames_until([&] { return app().call("ui.inspect")["pluginsWindow"] == false; }));
    EXPECT_EQ(app().call("ui.inspect")["pluginsTab"], "browse");
}

}  // namespace
}  // namespace zelto::gui_test
