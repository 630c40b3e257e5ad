// The command runner: errors reach the log, the toast and the last error; effects run after failures
// too; the toast's three seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

CmdResult queue_then_fail(Engine& e, const Json&) {
    engine_push_effect(e, "panel.assets", Json::object());
    return std::unexpected(CmdError::message("refused on purpose"));
}

CmdResult queue_then_succeed(Engine& e, const Json&) {
    engine_push_effect(e, "panel.prototype", Json::object());
    return Json{{"done", true}};
}

// Refused with the reason it is given, as a script's wrong arguments are.
CmdResult refuse_with_reason(Engine&, const Json& args) {
    return std::unexpected(cmd_error_owned("test.args", args.value("reason", std::string())));
}

struct RunnerFixture : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        ui.engine.add_local_command({"test.args", "Args", "{reason}", refuse_with_reason, false});
        ui.engine.add_local_command({"test.fail", "Fail", "{}", queue_then_fail, false});
        ui.engine.add_local_command({"test.succeed", "Succeed", "{}", queue_then_succeed, false});
    }
};

TEST_F(RunnerFixture, UnknownCommandIsLoggedShownAndKept) {
    EXPECT_FALSE(shell_run_command(main_window_frame(ui), "no.suchThing", Json::object()));
    const std::string text = "unknown command `no.suchThing`";
    ASSERT_EQ(host->warnings.size(), 1u);
    EXPECT_EQ(host->warnings[0].first, "zelto_ui");
    EXPECT_EQ(host->warnings[0].second, "no.suchThing: " + text);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, text);
    EXPECT_FALSE(ui.status->shown_since);
    EXPECT_EQ(ui.last_error, text);
}

TEST_F(RunnerFixture, RefusedArgumentsReadAsSentencesAndTheLastErrorKeepsTheEngineText) {
    struct Case {
        const char* reason;
        const char* shown;
    };
    for (const Case& c : {
             Case{"only Ann can edit (acting as You; pass `author` to act as someone else)", "\"test.args\": only Ann can edit"},
             Case{"manifest: missing field `label`", "\"test.args\" didn't work: manifest: missing field \"label\""},
             Case{"the name is taken (choose another)", "\"test.args\": the name is taken (choose another)"},
         }) {
        EXPECT_FALSE(shell_run_command(main_window_frame(ui), "test.args", Json{{"reason", c.reason}}));
        ASSERT_TRUE(ui.status);
        EXPECT_EQ(ui.status->text, c.shown) << c.reason;
        EXPECT_EQ(ui.last_error, std::string("invalid parameters for `test.args`: ") + c.reason);
    }
}

TEST_F(RunnerFixture, EffectsRunAfterFailureAndSuccessAndSuccessKeepsTheLastError) {
    EXPECT_FALSE(shell_run_command(main_window_frame(ui), "test.fail", Json::object()));
    EXPECT_EQ(ui.main_window.layers->tab, LeftTab::Assets);
    EXPECT_EQ(ui.last_error, "refused on purpose");
    EXPECT_TRUE(ui.engine.effects().empty());

    auto r = shell_run_command(main_window_frame(ui), "test.succeed", Json::object());
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["done"], true);
    EXPECT_EQ(ui.main_window.panels.right_tab, RightTab::Prototype);
    EXPECT_EQ(ui.last_error, "refused on purpose");
}

TEST_F(RunnerFixture, CallbacksRunOnlyForSuccessAndANewerCallReplacesAWaitingOne) {
    int called = 0;
    shell_run_command_then(main_window_frame(ui), "test.fail", Json::object(), [&](WindowFrame, const Json&) { ++called; });
    EXPECT_EQ(called, 0);
    EXPECT_EQ(ui.last_error, "refused on purpose");
    shell_run_command_then(main_window_frame(ui), "test.succeed", Json::object(), [&](WindowFrame, const Json& v) {
        EXPECT_EQ(v["done"], true);
        ++called;
    });
    EXPECT_EQ(called, 1);

    // A callback still waiting for an id is dropped uncalled by a newer call and by a cancel.
    int stale = 0;
    ui.pending.push_back(PendingAnswer{"test.succeed", 0, 0, [&](UiState&, const Json&) { ++stale; }});
    ui.pending.push_back(PendingAnswer{"other.cmd", 0, 0, [&](UiState&, const Json&) { ++stale; }});
    shell_run_command_then(main_window_frame(ui), "test.succeed", Json::object(), nullptr);
    ASSERT_EQ(ui.pending.size(), 1u);
    EXPECT_EQ(ui.pending[0].id, "other.cmd");
    shell_cancel_pending(ui, "other.cmd");
    EXPECT_TRUE(ui.pending.empty());
    EXPECT_EQ(stale, 0);
}

TEST_F(ShellFixture, ToastShowsThreeSecondsFromItsFirstFrameAndTheNewestWins) {
    EXPECT_FALSE(status_toast_tick(ui, 10.0));  // nothing to show
    set_status(ui, "first");
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 100.0), 3.0);  // first drawn now
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 101.5), 1.5);
    set_status(ui, "second");  // replaces the first and starts afresh
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 102.0), 3.0);
    EXPECT_EQ(ui.status->text, "second");
    EXPECT_TRUE(status_toast_tick(ui, 104.9));
    // Three seconds after its first frame it is gone, even when frames came rarely.
    EXPECT_FALSE(status_toast_tick(ui, 105.0));
    EXPECT_FALSE(ui.status);
}

// A controller holds the toast with a Details button until it has reached the button, however slow the frames;
// let go, the toast has its full time again from the next frame.
TEST_F(ShellFixture, AHeldToastStaysUntilLetGo) {
    set_status_line(ui, StatusLine{"Opened x.json; 1 kind of content was left out", std::nullopt, true});
    ui.toasts.held = true;
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 100.0), 8.0);
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 160.0), 8.0);
    EXPECT_EQ(ui.status->text, "Opened x.json; 1 kind of content was left out");
    ui.toasts.held = false;
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 161.0), 7.0);
    EXPECT_FALSE(status_toast_tick(ui, 168.0));
    // Held again with nothing shown, and a plain toast set while held: it waits too.
    ui.toasts.held = true;
    EXPECT_FALSE(status_toast_tick(ui, 170.0));
    set_status(ui, "plain");
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 200.0), 3.0);
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 300.0), 3.0);
}

// A notice of a page of text is cut to a few lines: it never covers the canvas.
TEST_F(ShellFixture, AVeryLongToastIsCut) {
    for (const std::size_t n : {std::size_t{10'000}, std::size_t{70'000}}) {
        set_status(ui, std::string(n, 'a'));
        ASSERT_TRUE(ui.status);
        EXPECT_EQ(ui.status->text, std::string(399, 'a') + "…") << n;
    }
    set_status(ui, "short");
    EXPECT_EQ(ui.status->text, "short");
}

// A controller that looks after a toast has gone, or after a slow frame, still reads what it said.
TEST_F(ShellFixture, EveryToastSetIsLoggedAndOutlivesItsShowing) {
    set_status(ui, "first");
    ASSERT_TRUE(status_toast_tick(ui, 100.0));
    EXPECT_FALSE(status_toast_tick(ui, 103.0));  // gone from the window
    EXPECT_EQ(ui.toasts.count, 1u);
    EXPECT_EQ(ui.toasts.recent, std::vector<std::string>{"first"});
    // A line with its Details button and a refused command go through the same log.
    set_status_line(ui, StatusLine{"Opened x.json; 1 kind of content was left out", std::nullopt, true});
    set_status(ui, "first");  // the same text again is a new toast: the count tells them apart
    EXPECT_EQ(ui.toasts.count, 3u);
    EXPECT_EQ(ui.toasts.recent.back(), "first");
    // Only the newest are kept, oldest first.
    for (int i = 0; i < 40; ++i) set_status(ui, "t" + std::to_string(i));
    EXPECT_EQ(ui.toasts.count, 43u);
    ASSERT_EQ(ui.toasts.recent.size(), ToastLog::kKept);
    EXPECT_EQ(ui.toasts.recent.front(), "t24");
    EXPECT_EQ(ui.toasts.recent.back(), "t39");
}

}  // namespace
}  // namespace zelto::shell
