// The live-session pump per window: only the sessions whose documents belong to the window being
// drawn are pumped, each receive, send and after-step in order, over the engine's own sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tabs.hpp"
#include "windows/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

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
        b = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("B"), std::nullopt, *ui.engine.context().services())).id;
        c = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("C"), std::nullopt, *ui.engine.context().services())).id;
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
    shell_live_pump_window(ui, 0, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"recover", "bookkeeping", "receive 1",
                                                    "send " + std::to_string(menu), "after 1", "receive 5",
                                                    "send " + std::to_string(c), "after 5"}));
    pump.steps.clear();
    pump.recovered = false;
    shell_live_pump_window(ui, 1, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"bookkeeping", "receive 2", "send " + std::to_string(b), "after 2"}));
    // A window that holds none of the sessions' documents pumps none of them.
    EXPECT_TRUE(live_sessions_of_window(ui, 7, pump.sessions).empty());
}

TEST_F(LivePump, NothingIsSentForADocumentThatReceivingEnded) {
    pump.closes_on_receive = {5};
    shell_live_pump_window(ui, 0, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"bookkeeping", "receive 1", "send " + std::to_string(menu),
                                                    "after 1", "receive 5", "after 5"}));
}

TEST_F(LivePump, WithoutSessionsOnlyRecoveryRuns) {
    pump.sessions.clear();
    shell_live_pump_window(ui, 0, pump);
    EXPECT_TRUE(pump.steps.empty());
    pump.recovered = true;
    shell_live_pump_window(ui, 0, pump);
    EXPECT_EQ(pump.steps, (std::vector<std::string>{"recover"}));
}

TEST_F(LivePump, TheEnginesPumpListsItsSessionsInIdOrderWithTheirShownTabs) {
    EngineLiveSessionPump& engine_pump = engine_live_session_pump();
    EXPECT_FALSE(engine_pump.any_session(ui.engine));
    EXPECT_NO_THROW(shell_live_pump_window(ui, 0, engine_pump));
    LiveSession shown;
    shown.id = 7;
    shown.origin_tab = c;
    shown.tab = c;
    LiveSession joining;
    joining.id = 3;
    joining.origin_tab = menu;
    engine_live(ui.engine).sessions.emplace(7, std::move(shown));
    engine_live(ui.engine).sessions.emplace(3, std::move(joining));
    EXPECT_TRUE(engine_pump.any_session(ui.engine));
    const auto listed = engine_pump.pumped_sessions(ui.engine);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, 3u);
    EXPECT_FALSE(listed[0].tab);
    EXPECT_EQ(listed[1].id, 7u);
    EXPECT_EQ(listed[1].tab, c);
    EXPECT_EQ(engine_pump.session_tab(ui.engine, 7), c);
    EXPECT_FALSE(engine_pump.session_tab(ui.engine, 99));
    // Without a link or a replica the steps change nothing and throw nothing.
    EXPECT_NO_THROW(shell_live_pump_window(ui, 0, engine_pump));
    EXPECT_EQ(ui.engine.live_state().sessions.size(), 2u);
}

// The interface's frames pump a live session over real links on loopback: a guest that only runs
// frames gets the host's file and edits, and its own edits and view reach the host.

// Counts the links' wake-ups, so a test waits for the network instead of for a time.
struct Wakes {
    std::mutex m;
    std::condition_variable cv;
    std::uint64_t count = 0;
    void wake() {
        {
            std::lock_guard lock(m);
            ++count;
        }
        cv.notify_all();
    }
    std::uint64_t seen() {
        std::lock_guard lock(m);
        return count;
    }
    // Returns at the next wake-up after `seen`; the bound only keeps a broken link from hanging the test.
    void wait_past(std::uint64_t seen) {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::milliseconds(250), [&] { return count > seen; });
    }
};

struct LiveLinkFrames : test::FrameFixture {
    std::shared_ptr<Wakes> wakes = std::make_shared<Wakes>();
    Engine host = engine_new_with_document(new_empty_document("Team"));
    std::uint64_t host_frames = 0;

    void SetUp() override {
        FrameFixture::SetUp();
        auto waker = [w = wakes] { w->wake(); };
        host.set_live_link(std::make_shared<NetLink>(waker));
        ui.engine.set_live_link(std::make_shared<NetLink>(waker));
        started();
    }
    void TearDown() override {
        // The links' threads end with them, before the fixture's state goes.
        engine_live(host).link.reset();
        engine_live(ui.engine).link.reset();
    }
    // The host pumps as the command runner does; the guest only runs frames.
    bool until(const std::function<bool()>& done) {
        for (int round = 0; round < 400; ++round) {
            const std::uint64_t seen = wakes->seen();
            live_background_step(host);
            live_sync_now(host);
            ++host_frames;
            frame();
            if (done()) return true;
            wakes->wait_past(seen);
        }
        return false;
    }
    std::string guest_name(NodeId id) {
        auto r = ui.engine.execute("node.get", Json{{"id", id}});
        return r ? r->value("name", "") : "";
    }
    std::string host_name(NodeId id) {
        auto r = host.execute("node.get", Json{{"id", id}});
        return r ? r->value("name", "") : "";
    }
};

TEST_F(LiveLinkFrames, AGuestRunningOnlyFramesSharesEditsAndItsViewWithTheHost) {
    auto rect = host.execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    ASSERT_TRUE(rect) << cmd_error_fmt(rect.error());
    const NodeId id = (*rect)["id"].get<NodeId>();
    auto hosted = host.execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    ASSERT_TRUE(hosted) << cmd_error_fmt(hosted.error());
    const std::string link = hosted->value("link", "");
    ASSERT_FALSE(link.empty()) << hosted->dump();

    const std::size_t tabs_before = ui.engine.tabs().size();
    auto joined = ui.engine.execute("collab.join", Json{{"link", link}});
    ASSERT_TRUE(joined) << cmd_error_fmt(joined.error());
    // The snapshot opens the host's file in a tab of its own, through the frame's network step.
    ASSERT_TRUE(until([&] { return ui.engine.tabs().size() > tabs_before && !guest_name(id).empty(); }));
    EXPECT_EQ(guest_name(id), host_name(id));

    ASSERT_TRUE(host.execute("node.set", Json{{"id", id}, {"name", "From host"}}));
    EXPECT_TRUE(until([&] { return guest_name(id) == "From host"; })) << guest_name(id);

    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"id", id}, {"name", "From guest"}}));
    EXPECT_TRUE(until([&] { return host_name(id) == "From guest"; })) << host_name(id);

    // The guest's view travels as its presence, sent by the frames' after-step.
    ui.engine.active_tab()->viewport.cx = 4321;
    const auto host_sees_view = [&] {
        for (const auto& [sid, s] : host.live_state().sessions)
            for (const auto& [client, p] : s.presences)
                if (p && p->viewport && std::abs(p->viewport->x + p->viewport->width / 2 - 4321) < 1e-6) return true;
        return false;
    };
    EXPECT_TRUE(until(host_sees_view));
}

}  // namespace
}  // namespace zelto::shell
