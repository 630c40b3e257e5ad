// The headless host: `zelto-run --host FILE` serves the file after its input ends, and a SIGTERM
// or SIGINT stops the session and saves the guests' edits back into the file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "live/tests/live_runner.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ask_until;
using test::Runner;

std::function<bool(const Json&)> named(const std::string& name) {
    return [name](const Json& j) { return j.is_object() && j.value("name", "") == name; };
}

// A guest inside the test: unlike a runner's, its notices can be read, so the stop reason is seen.
struct InProcessGuest {
    Engine engine = engine_new_with_document(new_empty_document("Untitled"));
    InProcessGuest() { engine.live_state.link = std::make_shared<NetLink>([] {}); }
    ~InProcessGuest() { engine.live_state.link.reset(); }  // its threads end before the engine goes
    // Pumps the network as a frame would until `done` holds; the two minutes only bound a failing run.
    bool pump_until(const std::function<bool(Engine&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;) {
            live_background_step(engine);
            live_sync_now(engine);
            if (done(engine)) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Json peers() {
        auto r = engine.execute("collab.peers", Json::object());
        return r ? *r : Json{{"error", cmd_error_fmt(r.error())}};
    }
};

struct StopSignal {
    int number;
    const char* name;
};

class LiveHostRunnerStop : public ::testing::TestWithParam<StopSignal> {};

TEST_P(LiveHostRunnerStop, ServesWithoutItsInputAndSavesTheGuestsEditsWhenStopped) {
    test::TempDir dir("zelto-live-host");
    const std::string path = (dir.path / "team.zelto").string();
    Json rect;
    {
        Runner maker;
        rect = maker.run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
        ASSERT_TRUE(rect.contains("id")) << rect.dump();
        ASSERT_TRUE(maker.run("file.saveAs", Json{{"path", path}}).contains("bytes"));
    }
    Runner host({"--host", path, "--port", "0"});
    const Json status = json_parse(host.read_line());
    ASSERT_EQ(status.value("status", ""), "live") << status.dump();
    EXPECT_EQ(status["role"], "host");
    const std::string link = status.value("link", "");
    ASSERT_FALSE(link.empty());

    Runner guest;
    ASSERT_EQ(guest.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    ASSERT_TRUE(guest.run("node.set", Json{{"id", rect["id"]}, {"name", "From guest"}}).is_object());
    EXPECT_EQ(ask_until(host, "node.get", Json{{"id", rect["id"]}}, named("From guest")).value("name", ""), "From guest");

    // The end of its input doesn't end the host: a second guest still joins and gets the edit.
    host.close_input();
    Runner late;
    ASSERT_EQ(late.run("collab.join", Json{{"link", link}}).value("status", ""), "connecting");
    ASSERT_TRUE(ask_until(late, "collab.peers", Json::object(), [](const Json& j) { return j.value("syncing", false); })
                    .value("syncing", false));
    EXPECT_EQ(ask_until(late, "node.get", Json{{"id", rect["id"]}}, named("From guest")).value("name", ""), "From guest");
    InProcessGuest watcher;
    ASSERT_TRUE(watcher.engine.execute("collab.join", Json{{"link", link}}));
    ASSERT_TRUE(watcher.pump_until([&](Engine&) { return watcher.peers().value("syncing", false); })) << watcher.peers().dump();
    // Its own edit reaches the others (the host reads no more requests) and, below, the file.
    ASSERT_TRUE(watcher.engine.execute("node.set", Json{{"id", rect["id"]}, {"opacity", 0.5}}));
    ASSERT_TRUE(watcher.pump_until([](Engine&) { return true; }));
    const auto half = [](const Json& j) { return j.is_object() && j.value("opacity", 1.0) == 0.5; };
    EXPECT_TRUE(half(ask_until(guest, "node.get", Json{{"id", rect["id"]}}, half)));

    host.signal(GetParam().number);
    EXPECT_EQ(host.wait(), 0);
    // The guests see the session end, with the host's reason, and keep their copy.
    EXPECT_EQ(ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("status", "") == "off"; })
                  .value("status", ""),
              "off");
    EXPECT_EQ(guest.run("node.get", Json{{"id", rect["id"]}}).value("name", ""), "From guest");
    ASSERT_TRUE(watcher.pump_until([&](Engine&) { return watcher.peers().value("status", "") == "off"; })) << watcher.peers().dump();
    EXPECT_NE(watcher.engine.notice.value_or("").find("The host ended the session"), std::string::npos)
        << watcher.engine.notice.value_or("(no notice)");
    auto kept = watcher.engine.execute("node.get", Json{{"id", rect["id"]}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value("name", ""), "From guest");
    Runner reread;
    ASSERT_TRUE(reread.run("file.open", Json{{"path", path}}).is_object());
    const Json saved = reread.run("node.get", Json{{"id", rect["id"]}});
    EXPECT_TRUE(named("From guest")(saved)) << saved.dump();
    EXPECT_TRUE(half(saved)) << saved.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, LiveHostRunnerStop,
                         ::testing::Values(StopSignal{SIGTERM, "Sigterm"}, StopSignal{SIGINT, "Sigint"}),
                         [](const ::testing::TestParamInfo<StopSignal>& p) { return std::string(p.param.name); });

TEST(LiveHostRunner, RefusesArgumentsItDoesNotKnowAndAFileItCannotOpen) {
    test::TempDir dir("zelto-live-host");
    Runner missing({"--host", (dir.path / "none.zelto").string()});
    EXPECT_EQ(missing.read_line(), "null");
    EXPECT_EQ(missing.wait(), 1);
    Runner wrong({"--host", (dir.path / "none.zelto").string(), "--colour", "red"});
    EXPECT_EQ(wrong.wait(), 2);
}
#endif

}  // namespace
}  // namespace zelto
