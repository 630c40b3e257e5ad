// The main window's frame: its order, the autosave timer, results that waited for a server,
// preferences and the title.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/frame_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "shell/server_result.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::FrameFixture;
using test::ShellFixture;

TEST_F(FrameFixture, TheFirstFrameInstallsFontsDrawsNothingAndAsksForAnother) {
    frame();
    EXPECT_TRUE(ui.repaint.now);
    EXPECT_TRUE(ui.fonts_installed);
    ASSERT_TRUE(ui.fonts_pending.has_value());
    EXPECT_FALSE(ui.fonts_pending->with_scripts);
    EXPECT_FALSE(drawn("left_rail"));
    EXPECT_FALSE(drawn("central_panel"));
    EXPECT_EQ(ui.main_window.layout.frame_ms, 0);  // not written on the first frame
    EXPECT_EQ(ui.frames_drawn, 1u);

    ui.fonts_pending.reset();
    frame();
    EXPECT_FALSE(ui.repaint.now);
    EXPECT_TRUE(drawn("left_rail"));
    EXPECT_TRUE(drawn("central_panel"));
    EXPECT_GT(ui.main_window.layout.frame_ms, 0);
    EXPECT_EQ(ui.frames_drawn, 2u);
}

TEST_F(FrameFixture, TheAutosaveTimerArmsFirstThenRunsEveryHalfHour) {
    // A pass runs the autosave command once for the one open document.
    struct Case {
        double at;
        bool pass;             // a pass runs in this frame
        double repaint_after;  // seconds
    };
    const Case cases[] = {
        {0, false, 1800},     // the first frame only arms the timer
        {100, false, 1700},   // waiting: a repaint when it is due
        {1800, true, 1800},   // due: a pass, armed again
        {1801, false, 1799},
        {3600, true, 1800},
    };
    const auto autosaves = [&] {
        std::size_t n = 0;
        for (const LogEntry& l : engine_command_log(ui.engine)) n += l.id == "version.autosave";
        return n;
    };
    std::size_t passes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        time = c.at;
        frame();
        if (c.pass) ++passes;
        EXPECT_EQ(autosaves(), passes);
        ASSERT_TRUE(ui.repaint.after.has_value());
        EXPECT_NEAR(*ui.repaint.after, c.repaint_after, 1e-6);
    }
    EXPECT_NEAR(ui.main_window.layout.next_autosave, 3600 + kAutosaveSeconds, 1e-6);
    // The canvas may log its own lines meanwhile (a headless frame has no textures); none is the autosave's.
    for (const auto& [target, line] : host->warnings) EXPECT_FALSE(line.starts_with("autosave")) << line;
    EXPECT_TRUE(ui.status == std::nullopt);  // an autosave shows no toast
    EXPECT_FALSE(ui.last_error.has_value());
}

struct AutosaveFixture : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        ui.engine.add_local_command(
            {"test.autosave", "Autosave", "{}", [](Engine& e, const Json&) -> CmdResult {
                 // Notes which document was active when it ran.
                 engine_log_command(e, {"seen", Json(static_cast<std::uint64_t>(engine_current_index(e)))});
                 if (e.tabs()[engine_current_index(e)].document->name == "Broken")
                     return std::unexpected(CmdError::message("disk full"));
                 return Json::object();
             }, false});
    }
    void open(std::string name) {
        engine_add_tab(ui.engine, engine_tab_new(new_empty_document(std::move(name)), std::nullopt, *ui.engine.context().services()));
    }
};

TEST_F(AutosaveFixture, APassVisitsEveryDocumentInTabOrderAndLeavesTheActiveOne) {
    open("Broken");
    open("Third");
    engine_show_tab(ui.engine, 1);
    engine_command_log_trim(ui.engine, 0);
    autosave_pass(ui, "test.autosave");
    std::vector<std::uint64_t> seen;
    for (const LogEntry& l : engine_command_log(ui.engine))
        if (l.id == "seen") seen.push_back(l.args->get<std::uint64_t>());
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(engine_current_index(ui.engine), 1u);
    ASSERT_EQ(host->warnings.size(), 1u);  // only the failing document
    EXPECT_EQ(host->warnings[0].first, "zelto_ui");
    EXPECT_NE(host->warnings[0].second.find("Broken"), std::string::npos);
    EXPECT_NE(host->warnings[0].second.find("disk full"), std::string::npos);
    EXPECT_FALSE(ui.status.has_value());

    // With no documents the pass runs nothing and changes nothing.
    engine_drop_tabs(ui.engine);
    engine_show_tab(ui.engine, 0);
    engine_command_log_trim(ui.engine, 0);
    autosave_pass(ui, "test.autosave");
    EXPECT_TRUE(engine_command_log(ui.engine).empty());
    EXPECT_EQ(host->warnings.size(), 1u);
}

TEST_F(ShellFixture, ServerResultsGoToTheFirstWaitingCallbackOfTheirId) {
    std::vector<std::string> called;
    auto note = [&](std::string tag) {
        return [&called, tag](UiState&, const Json& v) { called.push_back(tag + "=" + v.dump()); };
    };
    ui.pending.push_back(PendingAnswer{"a", 0, 0, note("first a")});
    ui.pending.push_back(PendingAnswer{"b", 0, 0, note("b")});
    ui.pending.push_back(PendingAnswer{"a", 0, 0, note("second a")});
    std::vector<ServerResult> results;
    results.push_back({"a", Json(1), 0, nullptr});
    results.push_back({"c", Json(2), 0, nullptr});                                  // nobody waits: dropped
    results.push_back({"b", std::unexpected(CmdError::message("offline")), 0, nullptr});  // reported, callback dropped
    shell_take_server_results(ui, std::move(results));
    EXPECT_EQ(called, (std::vector<std::string>{"first a=1"}));
    ASSERT_EQ(ui.pending.size(), 1u);
    EXPECT_EQ(ui.pending[0].id, "a");  // the second callback of "a" keeps waiting
    EXPECT_EQ(ui.last_error, "offline");
    ASSERT_EQ(host->warnings.size(), 1u);
    EXPECT_EQ(host->warnings[0].second, "b: offline");
}

TEST_F(FrameFixture, ChangedPreferencesRepaintOtherWindowsAndAreSavedOnce) {
    frame();
    // A change between the first frame and the second (a control request) is seen too.
    engine_prefs(ui.engine).nudge_big = 20;
    frame();
    ASSERT_EQ(host->saved.size(), 1u);
    EXPECT_EQ(host->saved[0].nudge_big, 20);
    frame();
    EXPECT_FALSE(ui.repaint.other_windows);
    host->saved.clear();

    // A theme change: every window repaints, the record is saved, the theme is in force.
    engine_prefs(ui.engine).theme = "dark";
    frame();
    EXPECT_TRUE(ui.repaint.other_windows);
    ASSERT_EQ(host->saved.size(), 1u);
    EXPECT_EQ(host->saved[0].theme, "dark");
    EXPECT_TRUE(ui.dark);
    EXPECT_EQ(ui_tokens(ctx), ui_tokens_dark());
    frame();
    EXPECT_FALSE(ui.repaint.other_windows);
    EXPECT_EQ(host->saved.size(), 1u);

    // Widths alone repaint the others; the panel edge saves them when its drag ends.
    engine_prefs(ui.engine).panel_widths = {300, 240};
    frame();
    EXPECT_TRUE(ui.repaint.other_windows);
    EXPECT_EQ(host->saved.size(), 1u);
}

TEST(MainWindowTitle, NameUnsavedMarkAndNoDocument) {
    struct Case {
        const char* name;  // none: no document
        bool unsaved;
        bool active_past_end;
        const char* title;
    };
    const Case cases[] = {
        {"Menu", false, false, "Menu – Zelto"},
        {"Menu", true, false, "Menu • – Zelto"},
        {"Menu", false, true, "Zelto"},
        {nullptr, false, false, "Zelto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Engine e = c.name ? engine_new_with_document(new_empty_document(c.name)) : Engine();
        if (c.unsaved) engine_tab_mark_unsaved(e.tabs()[0]);
        if (c.active_past_end) engine_show_tab(e, e.tabs().size());
        UiState ui = new_ui_state(std::move(e), nullptr);
        EXPECT_EQ(main_window_title(ui), c.title);
    }
}

}  // namespace
}  // namespace zelto::shell
