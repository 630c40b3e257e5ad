// A request that waits for a server, asked from a secondary window: its answer comes at the start of a
// later main-window frame and belongs to the window that asked.
#include <gtest/gtest.h>

#include <imgui.h>

#include <utility>
#include <vector>

#include "fake_net_link.hpp"
#include "fixtures/answering_link.hpp"
#include "shell/server_result.hpp"
#include "windows/three_documents.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/shell/window_frame.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// A window asks a server for its terms (a fake link holds the request); the answer comes in the main
// window's frame, as the network step hands it on.
struct Answers : test::Windows {
    void ask_from_window_then_answer() {
        started();
        ui.engine.set_live_link(std::make_shared<zelto::test::FakeNetworkLink>());
        open_index(1);
        ImGui::NewFrame();
        shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) { share_ask_server_info(wf, "ws://127.0.0.1:9/"); });
        ImGui::EndFrame();
        ASSERT_EQ(ui.pending.size(), 1u) << "the request waits for its server";
        std::vector<ServerResult> results;
        results.push_back({"collab.serverInfo", Json{{"open", true}}, ui.pending[0].run, nullptr});
        shell_take_server_results(ui, std::move(results));
    }

    // The main window asks with a callback, the second window runs the same command without one.
    void callback_and_plain_runs(bool plain_first) {
        started();
        auto link = std::make_shared<test::AnsweringLink>();
        ui.engine.set_live_link(link);
        const std::uint64_t window = open_index(1);
        const auto plain = [&] {
            ImGui::NewFrame();
            shell_window_frame(ui, ctx, window, [&](WindowFrame wf) {
                EXPECT_FALSE(shell_run_command(wf, "collab.serverInfo", Json{{"server", "ws://b.example:2/"}}));
            });
            ImGui::EndFrame();
        };
        if (plain_first) plain();
        share_ask_server_info(main_window_frame(ui), "ws://a.example:1/");
        if (!plain_first) plain();
        ASSERT_EQ(link->asked.size(), 2u) << "each window's question goes out";
        ASSERT_EQ(ui.pending.size(), 2u) << "one window's run dropped the other's wait";
        for (std::size_t i = 0; i < 2; ++i) {
            manage::HostInfo info;
            info.operator_name = "Operator";
            link->answers.emplace_back(0, net_event::Answer{link->asked[i].first,
                                                            response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}}});
        }
        frame();
        EXPECT_TRUE(ui.pending.empty()) << "a wait was left unanswered";
        const auto& main_answer = ui.main_window.live.server_info_answer;
        ASSERT_TRUE(main_answer.has_value()) << "the main window's answer was dropped";
        EXPECT_EQ(main_answer->server, "ws://a.example:1/");
        EXPECT_EQ((*main_answer->answer)["operator"], "Operator");
    }
};

TEST_F(Answers, AServersAnswerGoesToTheWindowThatAskedForIt) {
    ASSERT_NO_FATAL_FAILURE(ask_from_window_then_answer());
    EXPECT_FALSE(ui.main_window.live.server_info_answer.has_value()) << "the main window took the answer";
    // The asking window takes it when it next draws.
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) { show_main_layout(wf, ctx); });
    ImGui::EndFrame();
    const auto& asked = ui.secondary_windows[0].ui->live.server_info_answer;
    ASSERT_TRUE(asked.has_value()) << "the asking window has no answer";
    EXPECT_EQ(asked->server, "ws://127.0.0.1:9/");
    EXPECT_FALSE(ui.main_window.live.server_info_answer.has_value()) << "the main window took the answer";
}

// The main window and a second one ask the same server question for different servers before either is
// answered: each window gets the answer to its own question, whatever order the answers come in.
TEST_F(Answers, TwoWindowsAskingTheSameCommandEachGetTheirOwnAnswer) {
    started();
    auto link = std::make_shared<test::AnsweringLink>();
    ui.engine.set_live_link(link);
    const std::uint64_t window = open_index(1);
    share_ask_server_info(main_window_frame(ui), "ws://a.example:1/");
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, window, [&](WindowFrame wf) { share_ask_server_info(wf, "ws://b.example:2/"); });
    ImGui::EndFrame();
    ASSERT_EQ(link->asked.size(), 2u) << "each window's question goes out";
    ASSERT_EQ(ui.pending.size(), 2u) << "the second window's question dropped the first one's wait";
    const auto answer_with = [&](std::size_t asked, const char* name) {
        manage::HostInfo info;
        info.operator_name = name;
        link->answers.emplace_back(0, net_event::Answer{link->asked[asked].first,
                                                        response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}}});
    };
    answer_with(1, "Operator B");
    answer_with(0, "Operator A");
    frame();
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, window, [&](WindowFrame wf) { show_main_layout(wf, ctx); });
    ImGui::EndFrame();
    EXPECT_TRUE(ui.pending.empty());
    const auto& main_answer = ui.main_window.live.server_info_answer;
    const auto& window_answer = ui.secondary_windows[0].ui->live.server_info_answer;
    ASSERT_TRUE(main_answer.has_value()) << "the main window's answer was dropped";
    ASSERT_TRUE(window_answer.has_value()) << "the second window's answer was dropped";
    EXPECT_EQ(main_answer->server, "ws://a.example:1/");
    EXPECT_EQ((*main_answer->answer)["operator"], "Operator A");
    EXPECT_EQ(window_answer->server, "ws://b.example:2/");
    EXPECT_EQ((*window_answer->answer)["operator"], "Operator B");
}

// One window asks with a callback and another runs the same command without one (as a menu item does),
// in either order: the run without a callback leaves the other window's wait standing, and each is answered.
TEST_F(Answers, ARunWithoutACallbackAfterAnotherWindowsLeavesItsWaitStanding) { callback_and_plain_runs(false); }
TEST_F(Answers, ARunWithACallbackAfterAnotherWindowsPlainRunLeavesThatWaitStanding) { callback_and_plain_runs(true); }

// The command door hands a callback the frame it was asked with, whatever window is being drawn: an
// answer at once goes to it straight away, one from a server at the start of that window's next frame.
// Asked with a second window's frame while no window frame runs, neither lands in the main window.
TEST_F(Answers, ACallbackRunsInTheFrameOfTheWindowThatAsked) {
    started();
    ui.engine.set_live_link(std::make_shared<zelto::test::FakeNetworkLink>());
    const std::uint64_t window = open_index(1);
    WindowFrame asking = *frame_of_window(ui, window);
    struct Seen {
        std::uint64_t window = 0;
        const WindowUi* block = nullptr;
    };
    std::vector<Seen> seen;
    const auto note = [&](WindowFrame f, const Json&) { seen.push_back({f.window, &f.win}); };

    shell_run_command_then(asking, "view.assets", Json::object(), note);
    ASSERT_EQ(seen.size(), 1u) << "a command that answers at once called nothing";
    EXPECT_EQ(seen[0].window, window);
    EXPECT_EQ(seen[0].block, &asking.win) << "the answer at once went to another window's block";

    shell_run_command_then(asking, "collab.serverInfo", Json{{"server", "ws://127.0.0.1:9/"}}, note);
    ASSERT_EQ(ui.pending.size(), 1u) << "the request waits for its server";
    std::vector<ServerResult> results;
    results.push_back({"collab.serverInfo", Json{{"open", true}}, ui.pending[0].run, nullptr});
    shell_take_server_results(ui, std::move(results));
    ASSERT_EQ(seen.size(), 1u) << "the server's answer ran in the main window's frame";
    shell_take_window_answers(main_window_frame(ui));
    ASSERT_EQ(seen.size(), 1u) << "the main window's frame took the second window's answer";
    shell_take_window_answers(asking);
    ASSERT_EQ(seen.size(), 2u) << "the asking window's frame got no answer";
    EXPECT_EQ(seen[1].window, window);
    EXPECT_EQ(seen[1].block, &asking.win);
}

// A window closed before its answer came takes nothing with it: the answer is dropped, no other window
// gets it, and a window opened later under another id never sees it.
TEST_F(Answers, AnAnswerForAClosedWindowIsDropped) {
    ASSERT_NO_FATAL_FAILURE(ask_from_window_then_answer());
    ui.pending_window_closes.push_back(1);
    shell_close_windows(main_window_frame(ui));
    ASSERT_TRUE(ui.secondary_windows.empty());
    open_index(1);
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, ui.secondary_windows[0].id, [&](WindowFrame wf) { show_main_layout(wf, ctx); });
    ImGui::EndFrame();
    EXPECT_FALSE(ui.secondary_windows[0].ui->live.server_info_answer.has_value());
    // The main window's next layout lets it go.
    shell_take_window_answers(main_window_frame(ui));
    EXPECT_TRUE(ui.window_answers.empty());
    EXPECT_FALSE(ui.main_window.live.server_info_answer.has_value());
}

}  // namespace
}  // namespace zelto::shell
