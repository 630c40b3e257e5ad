// The headless runner as a script drives it, publishing to a real server; the app's own network link
// then joins the published file by the link the runner reports.
#include <gtest/gtest.h>

#include "server_script_runner.hpp"
#include "zelto_test_paths.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ScriptRunner;

TEST(ServerRun, AScriptPublishesAFileThatAGuestThenJoins) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    auto key = test::server_key_of(data);
    ASSERT_TRUE(key);
    auto server = test::start_configured(data, "");
    ASSERT_TRUE(server);
    ScriptRunner runner;
    ASSERT_FALSE(runner.run("file.new", Json{{"name", "Scripted"}}).contains("error"));
    const Json published = runner.run("collab.publish", Json{{"server", server->url("?key=" + *key)}, {"name", "Scripted"}});
    ASSERT_FALSE(published.contains("error")) << published.dump();
    // The runner serves its link between requests: asked again until the server has answered.
    Json peers;
    (void)testkit::wait_until(
        [&] {
            peers = runner.run("collab.peers", Json::object());
            if (peers.contains("error") || peers.value("status", "") == "failed") return true;
            return peers.contains("published") && peers["published"].is_object() && peers.value("status", "") == "live";
        },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    ASSERT_TRUE(peers.contains("published") && peers["published"].is_object()) << peers.dump();
    EXPECT_EQ(peers["published"]["name"], "Scripted");
    const std::string edit = peers["published"]["edit"].get<std::string>();
    ASSERT_FALSE(edit.empty());

    test::ServerTestApp guest;
    ASSERT_TRUE(guest.link.join(1, edit, "Ann"));
    ASSERT_TRUE(guest.settled(1));
    ASSERT_FALSE(guest.failure(1)) << *guest.failure(1);
}

// The runner's input ends while it hosts a session a guest is in: the session ends for the guest as the
// runner goes (its link stops the hub, which tells its guests), and the runner ends normally.
TEST(ServerRun, ARunnerWhoseInputEndsEndsTheSessionItHosts) {
    ScriptRunner runner;
    ASSERT_FALSE(runner.run("file.new", Json{{"name", "Hosted"}}).contains("error"));
    const Json hosted = runner.run("collab.host", Json{{"port", 0}});
    ASSERT_TRUE(hosted.contains("link") && hosted["link"].is_string()) << hosted.dump();
    test::ServerTestApp guest;
    ASSERT_TRUE(guest.link.join(1, hosted["link"].get<std::string>(), "Ann"));
    ASSERT_TRUE(guest.settled(1));
    ASSERT_FALSE(guest.failure(1)) << *guest.failure(1);

    EXPECT_EQ(runner.end_input(std::chrono::seconds(30)), std::optional<int>(0));
    ASSERT_TRUE(guest.until([&](const test::AppSeen&) { return guest.first<net_event::Ended>(1) != nullptr; }));
}
#endif

}  // namespace
}  // namespace zelto::server
