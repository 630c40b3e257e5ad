// A plugin run in the running program: `plugin.run` sent over the control channel answers as the
// headless runner answers the same lines (same plugin, same new document), and the rectangle it
// made is on the canvas. The plugin was imported from its folder, so a program started again on the
// same config folder lists it and runs it from its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui_canvas_screen.hpp"
#include "test_dir.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kStampColour = 0xFF8000;
constexpr const char* kStampManifest =
    R"({"id": "stamp", "name": "Stamp", "version": "1", "main": "stamp.wasm", "permissions": {"access": "write"},)"
    R"( "commands": [{"id": "make", "label": "Make"}]})";

// Makes an orange 200 x 100 rectangle and answers with `node.create`'s reply.
std::string stamp_wat() {
    test::PluginWatData data;
    const auto [c, cn] = data.place("node.create");
    const auto [p, pn] = data.place(
        R"({"type":"rectangle","name":"Stamped","x":100,"y":100,"width":200,"height":100,"props":{"fills":["#FF8000"]}})");
    return R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "reply_read" (func $read (param i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (memory (export "memory") 2)
)" + data.segments +
           "  (func (export \"zelto_run\") (param i32) (result i32)\n    (drop (call $call (i32.const " + std::to_string(c) +
           ") (i32.const " + std::to_string(cn) + ") (i32.const " + std::to_string(p) + ") (i32.const " +
           std::to_string(pn) + R"()))
    (call $out (i32.const 65536) (call $read (i32.const 65536) (i32.const 65536)))
    (i32.const 0)
  )
)
)";
}

class PluginRunWindow : public CanvasOnScreen {
protected:
    void SetUp() override {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        start_on_config_folder();
    }
    // The program on this test's own config folder, which outlives it for the next start.
    void start_on_config_folder() {
        program_ = std::make_unique<GuiProgram>(screen_->display(), kTermsAcceptedState, appdata_.path);
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
    }
    // The plugin's folder; empty when the assembler is missing.
    fs::path write_stamp() {
        const auto bytes = test::plugin_wat_assemble(files_.path, "stamp", stamp_wat());
        if (bytes.empty()) return {};
        const fs::path folder = files_.path / "Stamp";
        test::write(folder / "zelto-plugin.json", kStampManifest);
        test::write(folder / "stamp.wasm", std::string(bytes.begin(), bytes.end()));
        return folder;
    }

    test::TempDir appdata_;
    test::TempDir files_;
};

#ifdef ZELTO_RUN_PATH
// The replies of the headless runner to `engine.execute` of each command with its params.
std::vector<Json> runner_replies(const fs::path& dir, const std::vector<std::pair<std::string, Json>>& commands) {
    const fs::path in = dir / "runner_in.txt";
    {
        std::ofstream f(in, std::ios::binary);
        int id = 0;
        for (const auto& [command, params] : commands)
            f << Json{{"id", ++id}, {"method", "engine.execute"}, {"params", {{"command", command}, {"params", params}}}}.dump()
              << "\n";
    }
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    std::vector<Json> out;
    for (const std::string& line : testkit::text_lines(run.out))
        if (!line.empty()) out.push_back(json_parse(line));
    return out;
}
#endif

TEST_F(PluginRunWindow, ARunOverTheControlChannelMatchesTheRunnerAndSurvivesARestart) {
    if (!started()) return;
    const fs::path folder = write_stamp();
    ZELTO_REQUIRE_INSTALLED(!folder.empty(), "wat2wasm is not installed");
    ZELTO_STEP(find_canvas());
    const Json import = Json{{"path", folder.string()}};
    const Json imported = app().execute("plugin.import", import);
    EXPECT_EQ(imported["path"], (folder / "zelto-plugin.json").string());
    const Json ran = app().execute("plugin.run", Json{{"id", "stamp"}});
    ASSERT_TRUE(ran["output"].contains("id")) << ran.dump();
    EXPECT_EQ(ran["calls"], 3) << "the edit, reading its reply and the output";
    const Json made = Json{{"id", ran["output"]["id"]}};
    const Json in_app = app().execute("node.get", made);
    EXPECT_EQ(in_app["name"], "Stamped");

#ifdef ZELTO_RUN_PATH
    // The same lines given to the runner: the run's reply and the layer it made are the same.
    const std::vector<Json> replies =
        runner_replies(files_.path, {{"plugin.import", import}, {"plugin.run", Json{{"id", "stamp"}}}, {"node.get", made}});
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]["result"], imported);
    EXPECT_EQ(replies[1]["ok"], true) << replies[1].dump();
    EXPECT_EQ(replies[1]["result"], ran);
    EXPECT_EQ(replies[2]["result"], in_app);
#endif

    // Drawn on the canvas: orange inside the rectangle's middle.
    const auto [cx, cy] = page_to_window(200, 150);
    const auto shot = shot_until("plugin_run_stamped", [&](const Pixmap& s) { return color_near(s, cx, cy, kStampColour, 12); });
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, cx, cy, kStampColour, 12));
    const auto [ox, oy] = page_to_window(320, 150);
    EXPECT_FALSE(color_near(*shot, ox, oy, kStampColour, 40)) << "orange beside the rectangle too";

    // Started again on the same config folder: the plugin is listed from its file and runs.
    EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    ASSERT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    start_on_config_folder();
    if (!started()) return;
    const Json listed = app().execute("plugin.list");
    ASSERT_EQ(listed["plugins"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["plugins"][0]["id"], "stamp");
    EXPECT_EQ(listed["plugins"][0]["path"], (folder / "zelto-plugin.json").string());
    EXPECT_EQ(listed["plugins"][0]["loaded"], true);
    const Json again = app().execute("plugin.run", Json{{"id", "stamp"}});
    ASSERT_TRUE(again["output"].contains("id")) << again.dump();
    EXPECT_EQ(app().execute("node.get", Json{{"id", again["output"]["id"]}})["name"], "Stamped");
    // The forced quit left the unsaved document for the next start, so the first rectangle is back too.
    (void)app().screenshot("plugin_run_after_restart");
}

// Managing plugins from the menu opens the plugins window; the same command sent by a script lists
// the plugins and opens nothing, as the control channel never leaves a dialog waiting for a person.
TEST_F(PluginRunWindow, ManagingPluginsFromTheMenuOpensThePluginsWindow) {
    if (!started()) return;
    const fs::path folder = write_stamp();
    ZELTO_REQUIRE_INSTALLED(!folder.empty(), "wat2wasm is not installed");
    app().execute("plugin.import", Json{{"path", folder.string()}});
    const Json listed = app().execute("plugins.manage");
    ASSERT_EQ(listed["plugins"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["plugins"][0]["id"], "stamp");
    settle();
    EXPECT_EQ(app().call("ui.inspect")["pluginsWindow"], false);
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "plugins.manage"}}).value("ok", false), true);
    EXPECT_EQ(inspect_until([](const Json& s) { return s["pluginsWindow"] == true; })["pluginsWindow"], true)
        << "the window did not open";
    settle();
    EXPECT_TRUE(app().screenshot("plugins_manage_opened"));
}

}  // namespace
}  // namespace zelto::gui_test
