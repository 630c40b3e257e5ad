// The live-session pump per window: only the sessions whose documents belong to the window being
// drawn are pumped, each receive, send and after-step in order, and the stand-in pumps nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/shell/windows/live.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

// Answers from its fields and writes down every step asked of it.
struct RecordingPump final : LiveSessionPump {
    bool recovered = false;
    std::vector<PumpedSession> sessions;
    std::vector<std::uint64_t> closes_on_receive;  // sessions whose document is gone once received
    std::vector<std::string> steps;

    bool has_recovered_changes(const Engine&) const override { return recovered; }
    void recover(Engine&) override { steps.push_back("recover"); }
    bool any_session(const Engine&) const override { return !sessions.empty(); }
    void bookkeeping(Engine&) override { steps.push_back("bookkeeping"); }
    std::vector<PumpedSession> pumped_sessions(const Engine&) const override { return sessions; }
    void receive(Engine&, std::uint64_t s) override {
        steps.push_back("receive " + std::to_string(s));
        for (PumpedSession& p : sessions)
            if (p.id == s && std::ranges::find(closes_on_receive, s) != closes_on_receive.end()) p.tab.reset();
    }
    std::optional<std::uint64_t> session_tab(const Engine&, std::uint64_t s) const override {
        for (const PumpedSession& p : sessions)
            if (p.id == s) return p.tab;
        return std::nullopt;
    }
    void send_local_changes(Engine&, std::uint64_t tab, const std::optional<std::string>& label) override {
        steps.push_back("send " + std::to_string(tab) + (label ? " " + *label : ""));
    }
    void after(Engine&, std::uint64_t s) override { steps.push_back("after " + std::to_string(s)); }
};

// "Menu" and "C" in the main window, "B" in window 1.
struct LivePump : test::ShellFixture {
    std::uint64_t menu = 0, b = 0, c = 0;
    RecordingPump pump;
    void SetUp() override {
        ShellFixture::SetUp();
        menu = tab().id;
        b = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("B"), std::nullopt)).id;
        c = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("C"), std::nullopt)).id;
        SecondaryWindow w;
        w.id = 1;
        w.tabs = {b};
        ui.secondary_windows.push_back(std::move(w));
        // Sessions 1 (Menu), 2 (B), 3 (no document), 4 (a closed tab), 5 (C).
        pump.sessions = {{1, menu}, {2, b}, {3, std::nullopt}, {4, 999}, {5, c}};
    }
};

TEST_F(LivePump, EachWindowPumpsOnlyTheSessionsOfItsDocuments) {
    pump.recovered = true;
    shell_live_pump_window(ui, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"recover", "bookkeeping", "receive 1",
                                                    "send " + std::to_string(menu), "after 1", "receive 5",
                                                    "send " + std::to_string(c), "after 5"}));
    pump.steps.clear();
    pump.recovered = false;
    ui.current_window = 1;
    shell_live_pump_window(ui, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"bookkeeping", "receive 2", "send " + std::to_string(b), "after 2"}));
    // A window that holds none of the sessions' documents pumps none of them.
    ui.current_window = 7;
    EXPECT_TRUE(live_sessions_of_current_window(ui, pump.sessions).empty());
}

TEST_F(LivePump, NothingIsSentForADocumentThatReceivingEnded) {
    pump.closes_on_receive = {5};
    shell_live_pump_window(ui, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"bookkeeping", "receive 1", "send " + std::to_string(menu),
                                                    "after 1", "receive 5", "after 5"}));
}

TEST_F(LivePump, WithoutSessionsOnlyRecoveryRuns) {
    pump.sessions.clear();
    shell_live_pump_window(ui, pump);
    EXPECT_TRUE(pump.steps.empty());
    pump.recovered = true;
    shell_live_pump_window(ui, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"recover"}));
}

TEST_F(LivePump, TheStandInHasNoSessionsAndRefusesSessionSteps) {
    LiveSessionPumpStandIn& stand_in = live_session_pump_stand_in();
    EXPECT_NO_THROW(shell_live_pump_window(ui, stand_in));
    EXPECT_TRUE(stand_in.pumped_sessions(ui.engine).empty());
    EXPECT_THROW(stand_in.receive(ui.engine, 1), InternalError);
    EXPECT_THROW(stand_in.send_local_changes(ui.engine, menu, std::nullopt), InternalError);
    EXPECT_THROW(stand_in.after(ui.engine, 1), InternalError);
}

}  // namespace
}  // namespace zelto::shell
