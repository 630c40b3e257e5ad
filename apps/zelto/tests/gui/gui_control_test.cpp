// The control channel driving a real window: ui.set opens the main menu and ui.input's pointer and
// key events reach the toolkit as a mouse and a keyboard would, one press or release a frame; the
// window's title on the X server names the document; reading the title draws no frame. A wait for a state
// looks again after a frame that took longer than the wait's time. Each call gets its own answer, never the
// late one of a call that gave up before it, and a call that fails ends its test with what it asked.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kPageGrey = 0xF5F5F5;

class ControlDriven : public Window {
protected:
    Pixmap shot(const char* name) {
        settle();
        auto s = app().screenshot(name);
        EXPECT_TRUE(s);
        return s ? *s : Pixmap{};
    }
    // Sends the events and waits for the frames they need: one per press or release, and two more.
    void send(const Json& events) {
        const std::uint64_t n = events.size();
        EXPECT_EQ(app().call("ui.input", Json{{"events", events}}), (Json{{"queued", n}}));
        app().await_frames(n + 2);
        settle();
    }
};

TEST_F(ControlDriven, UiSetOpensTheMainMenuAndAKeyFromUiInputClosesIt) {
    const Json set = app().call("ui.set", Json{{"mainMenu", "File"}});
    EXPECT_EQ(set["mainMenu"], true);
    // The menu's Edit row, on the dark fill right of its label.
    const Box edit = widget(Role::MenuItem, "Edit");
    const double fill_x = edit.x1 - 60;
    const Pixmap open = shot("control_main_menu");
    ASSERT_GT(open.width, 0u);
    EXPECT_TRUE(color_near(open, fill_x, edit.cy(), kMenuFill, 4)) << "no main menu drawn";
    // The menu opens with its File submenu: the first Escape closes the submenu, the second the menu.
    send(Json::array({Json{{"key", "Escape"}}, Json{{"key", "Escape"}}}));
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    EXPECT_TRUE(unpublished(Role::MenuItem, "Edit"));
    const Pixmap closed = shot("control_main_menu_closed");
    EXPECT_FALSE(color_near(closed, fill_x, edit.cy(), kMenuFill, 4)) << "the menu stayed open";
}

TEST_F(ControlDriven, PointerEventsDragALayer) {
    app().execute("view.zoom100");
    app().execute("select.none");
    settle();
    const View v = view();
    const auto [sx, sy] = page_to_screen(v, 100, 50);
    // A press, a drag and a release, each in a frame of its own: the move tool moves the rectangle.
    send(Json::array({Json{{"move", {sx, sy}}}, Json{{"down", {sx, sy}}}, Json{{"move", {sx + 40, sy + 30}}},
                      Json{{"move", {sx + 80, sy + 60}}}, Json{{"up", {sx + 80, sy + 60}}}}));
    Json moved;
    inspect_until([&](const Json&) {
        moved = app().execute("node.get", Json{{"id", fixture_["rect"]}});
        return moved["x"].get<double>() != 0;
    });
    EXPECT_DOUBLE_EQ(moved["x"].get<double>(), 80 / v.zoom);
    EXPECT_DOUBLE_EQ(moved["y"].get<double>(), 60 / v.zoom);
    const auto shot_moved = shot_until("control_dragged", [&](const Pixmap& s) {
        const auto [nx, ny] = page_to_screen(v, 100 + 80 / v.zoom, 50 + 60 / v.zoom);
        return bool(color_near(s, nx, ny, kRed));
    });
    ASSERT_TRUE(shot_moved);
    const auto [ox, oy] = page_to_screen(v, 10, 10);
    EXPECT_TRUE(color_near(*shot_moved, ox, oy, kPageGrey)) << "the rectangle's old place still red";
}

TEST_F(ControlDriven, TheWindowTitleNamesTheDocument) {
    // The fixture's layers are unsaved changes: the bullet shows, in the title the X server holds.
    std::string title;
    inspect_until([&](const Json&) {
        title = input_->window_title("Zelto");
        return title.find("\xE2\x80\xA2") != std::string::npos;
    });
    EXPECT_EQ(title, app().call("window.list")[0]["title"].get<std::string>());
    EXPECT_NE(title.find(" \xE2\x80\xA2 \xE2\x80\x93 Zelto"), std::string::npos) << title;
}

// A request that reads what no frame makes is answered between frames: asking for the title many
// times draws no frame of its own (each would draw two in a frame's turn).
TEST_F(ControlDriven, ReadingTheTitleDrawsNoFrame) {
    settle();
    const std::uint64_t before = app().frames_drawn();
    const Json title = app().call("app.title");
    ASSERT_TRUE(title.is_string());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(app().call("app.title"), title);
    EXPECT_EQ(app().call("window.list")[0]["title"], title);
    EXPECT_LT(app().frames_drawn() - before, 20U);
}

// A script's commands are answered as they come, not a frame each: a stream of them shares the window's
// frames, and a frame after the last shows it.
TEST_F(ControlDriven, AStreamOfEditsIsAnsweredWithoutAFrameEachAndDrawnAfter) {
    app().execute("view.zoom100");
    app().execute("select.none");
    settle();
    constexpr std::uint32_t kLast = 0x2255CC;
    constexpr int kEdits = 60;
    std::string lines;
    for (int i = 0; i < kEdits; ++i) {
        const char* colour = i + 1 == kEdits ? "#2255CC" : i % 2 ? "#FF0000" : "#00AA00";
        const Json edit = {{"command", "fill.set"}, {"params", {{"ids", {fixture_["rect"]}}, {"color", colour}}}};
        lines += Json{{"id", i + 1}, {"method", "engine.execute"}, {"token", kToken}, {"params", edit}}.dump() + "\n";
    }
    const std::uint64_t before = app().frames_drawn();
    // All sent at once on a connection of the script's own, which the program reads one request at a time.
    testkit::LineConnection script(app().port(), 1, std::chrono::milliseconds(0), std::chrono::seconds(240));
    ASSERT_TRUE(script.send(lines));
    for (int i = 0; i < kEdits; ++i) {
        const std::optional<std::string> line = script.read_line();
        ASSERT_TRUE(line) << "no answer to edit " << i + 1;
        EXPECT_EQ(json_parse_or_discarded(*line).value("ok", false), true) << *line;
    }
    // A frame for each would be as many frames as edits.
    EXPECT_LT(app().frames_drawn() - before, static_cast<std::uint64_t>(kEdits / 2));
    const View v = view();
    const auto [sx, sy] = page_to_screen(v, 20, 20);
    const auto drawn = shot_until("control_edit_stream", [&](const Pixmap& s) { return bool(color_near(s, sx, sy, kLast)); });
    EXPECT_TRUE(drawn) << "the last edit is not on screen";
}

class ControlPaced : public ProgramOnScreen {
protected:
    void SetUp() override { start_program(); }
};

TEST_F(ControlPaced, AWaitLooksAgainAfterAFrameLongerThanItsTime) {
    if (!started()) return;
    const std::uint64_t before = app().frames_drawn();
    // A frame as long as on a loaded machine, longer than the whole wait: the program stopped for twice the
    // wait's time from when the wait began (the length of that frame is the case itself).
    static constexpr std::chrono::milliseconds kWait{300};
    const int pid = app().pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    std::atomic<bool> looking{false};
    std::jthread resume([pid, &looking] {
        testkit::wait_until([&] { return looking.load(); }, std::chrono::seconds(30), std::chrono::milliseconds(1));
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + 2 * kWait);
        ::kill(pid, SIGCONT);
    });
    const Json s = app().inspect_until(
        [&](const Json& j) { return j["framesDrawn"].get<std::uint64_t>() >= before + 3; }, kWait, &looking);
    resume.join();
    ASSERT_TRUE(s.is_object());
    EXPECT_GE(s["framesDrawn"].get<std::uint64_t>(), before + 3);
}

// The program stopped past a call's wait, as a memory stall stops it: the call gives up, and the answer
// the program writes once it runs again answers no later call.
TEST_F(ControlPaced, AnAnswerThatCameAfterItsCallGaveUpAnswersNoLaterCall) {
    if (!started()) return;
    settle();
    const int pid = app().pid();
    app().set_reply_wait(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const Json gave_up = app().reply("app.title");
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    app().set_reply_wait(kReplyWait);
    EXPECT_TRUE(gave_up.is_null()) << "answered while stopped: " << gave_up.dump();
    const Json windows = app().call("window.list");
    EXPECT_TRUE(windows.is_array()) << "not the window list's own answer: " << windows.dump();
    const Json look = app().call("ui.inspect");
    EXPECT_TRUE(look.is_object() && look.contains("framesDrawn")) << look.dump();
}

// A call that fails reports the request and the answer and goes no further: its test ends there rather
// than reading into an answer that never came.
TEST_F(ControlPaced, AFailedCallReportsWhatItAskedAndEndsTheTest) {
    if (!started()) return;
    bool ended = false;
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                (void)app().call("no.such.method", Json{{"planted", true}});
            } catch (const CallFailed&) {
                ended = true;
            }
        },
        "no.such.method {\"planted\":true} -> {\"error\":\"unknown method `no.such.method`\"");
    EXPECT_TRUE(ended) << "the call went on after its failure";
    // The program is as sound as before: the next call gets its answer.
    EXPECT_TRUE(app().call("app.title").is_string());
}

// A call that got no answer in time says what kept it: the program alive but stopped, its frame counter
// standing still, and the machine's memory.
TEST_F(ControlPaced, ACallWithoutAnAnswerNamesWhatKeptIt) {
    if (!started()) return;
    (void)app().frames_drawn();
    const int pid = app().pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resume {
        int pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    // A stop signal lands a moment after it is sent.
    ASSERT_TRUE(testkit::wait_until([pid] { return testkit::process_state(pid) == 'T'; }, std::chrono::seconds(30)));
    const std::string report = app().stall_report();
    EXPECT_NE(report.find("lives, state T (stopped)"), std::string::npos) << report;
    EXPECT_NE(report.find("(still)"), std::string::npos) << report;
    EXPECT_NE(report.find("memory available"), std::string::npos) << report;
    app().set_reply_wait(std::chrono::milliseconds(300));
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                (void)app().call("app.title");
            } catch (const CallFailed&) {
            }
        },
        "app.title {} -> no answer\nthe program (pid");
    app().set_reply_wait(kReplyWait);
}

}  // namespace
}  // namespace zelto::gui_test
